// SDL's linear stretch (fixed point 16.16 positions, 7-bit weights, one rounding at the end). The
// weighing is the same whichever axis goes first, so each source row is weighed across once, for
// every output column, and output rows mix two of those: a sprite stretched to twice its height
// weighs each of its rows once instead of twice.
#include "LinearStretch.h"

#include <algorithm>
#include <cstring>

#include "PixelLanes.h"

namespace engine {
namespace {

constexpr int kPrecision = 7;
constexpr int kOne = 1 << kPrecision;

// Where output pixel i of n reads from a box of `size` texels: the texel and the weight of the next.
struct Tap {
    int index = 0;
    int weight = 0;  // of texel index + 1, in 1/128ths
};

// The taps along one axis. Output centres map to (i + 0.5) * size / n - 0.5 in 16.16 fixed point,
// rounded as SDL rounds them; those before the first texel or past the last but one are held at
// the edge.
void tapsOf(int size, int n, std::vector<Tap>& taps) {
    taps.resize(size_t(n));
    const int step = int((uint32_t(size) << 16) / uint32_t(n));
    const int64_t half = 1 << 15;
    int fp = int((int64_t(step) * half + 0x8000) >> 16) - (1 << 15);
    for (int i = 0; i < n; ++i, fp += step) {
        Tap& t = taps[size_t(i)];
        if (fp < 0) t = {0, 0};
        else if ((fp >> 16) > size - 2) t = {size - 1, 0};
        else t = {fp >> 16, (fp >> (16 - kPrecision)) & (kOne - 1)};
    }
}

using Bytes8 = uint8_t __attribute__((vector_size(8)));
using lanes::Words8;

// Weights of a column's two texels, each in the four channels of its texel.
struct ColumnTap {
    int index = 0;
    Words8 weights{};
};

// One source row weighed across for every output column, unrounded: t[i] * (128 - w) + t[i+1] * w
// per channel (at most 255 * 128, so 16 bits hold it).
void weighAcross(const uint8_t* row, int boxWidth, const std::vector<ColumnTap>& columns, uint16_t* out) {
    const uint8_t* last = row + size_t(boxWidth - 1) * 4;
    for (const ColumnTap& c : columns) {
        // A column held at the last texel reads it twice (at weight 0) rather than one past it.
        const uint8_t* t = row + size_t(c.index) * 4;
        Bytes8 pair;
        std::memcpy(&pair, t, 4);
        std::memcpy(reinterpret_cast<uint8_t*>(&pair) + 4, t == last ? t : t + 4, 4);
        const Words8 v = __builtin_convertvector(pair, Words8) * c.weights;
        const Words8 sum = v + __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
        std::memcpy(out, &sum, 4 * sizeof(uint16_t));
        out += 4;
    }
}

// Two weighed rows mixed down and rounded once: (a * (128 - w) + b * w) / 2^14. The sum needs more
// than 16 bits, so each value is split at its seventh bit, a = 128 ah + al: the sum is 128 H + L with
// H and L the high and low parts mixed alike, and dividing it by 2^14 is (H + L / 128) / 128, each
// division rounded down, all of it in 16-bit lanes.
void weighDown(const uint16_t* a, const uint16_t* b, int w, size_t channels, uint8_t* out) {
    const uint16_t w0 = uint16_t(kOne - w), w1 = uint16_t(w);
    auto mix = [&](size_t i) {
        Words8 x, y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        const Words8 high = (x >> kPrecision) * w0 + (y >> kPrecision) * w1;
        const Words8 low = (x & (kOne - 1)) * w0 + (y & (kOne - 1)) * w1;
        return (high + (low >> kPrecision)) >> kPrecision;
    };
    size_t i = 0;
    for (; i + 16 <= channels; i += 16) {
        const lanes::Bytes16 o = lanes::narrow(mix(i), mix(i + 8));
        std::memcpy(out + i, &o, sizeof o);
    }
    for (; i < channels; ++i) out[i] = uint8_t((uint32_t(a[i]) * w0 + uint32_t(b[i]) * w1) >> (2 * kPrecision));
}

}  // namespace

void stretchLinear(const TexelBox& src, int width, int height, std::vector<uint8_t>& out) {
    out.resize(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4);
    if (width <= 0 || height <= 0 || src.box.w <= 0 || src.box.h <= 0) return;
    // Kept between calls (drawing is on one thread at a time), so a frame allocates nothing here.
    static thread_local std::vector<Tap> across, down;
    static thread_local std::vector<ColumnTap> columns;
    static thread_local std::vector<uint16_t> weighed[2];
    tapsOf(src.box.w, width, across);
    tapsOf(src.box.h, height, down);
    columns.resize(across.size());
    for (size_t i = 0; i < across.size(); ++i) {
        const uint16_t w1 = uint16_t(across[i].weight), w0 = uint16_t(kOne - across[i].weight);
        columns[i] = {across[i].index, Words8{w0, w0, w0, w0, w1, w1, w1, w1}};
    }
    const size_t channels = size_t(width) * 4;
    for (auto& w : weighed) w.resize(channels);
    const uint8_t* first = src.pixels + size_t(src.box.y) * size_t(src.pitch) + size_t(src.box.x) * 4;
    // The source rows held weighed, by index; -1: none.
    int held[2] = {-1, -1};
    auto weighedRow = [&](int index, int keep) -> const uint16_t* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == index) return weighed[k].data();
        const int slot = held[0] == keep ? 1 : 0;
        held[slot] = index;
        weighAcross(first + size_t(index) * size_t(src.pitch), src.box.w, columns, weighed[slot].data());
        return weighed[slot].data();
    };
    uint8_t* o = out.data();
    for (int y = 0; y < height; ++y, o += channels) {
        const Tap& row = down[size_t(y)];
        const uint16_t* a = weighedRow(row.index, row.index + 1);
        const uint16_t* b = row.weight ? weighedRow(row.index + 1, row.index) : a;
        weighDown(a, b, row.weight, channels, o);
    }
}

}  // namespace engine
