// SDL's linear stretch (fixed point 16.16 positions, 7-bit weights, one rounding at the end),
// written row by row: the two source rows weighed first for the whole box, then each output pixel
// from two neighbouring columns of that.
#include "LinearStretch.h"

#include <algorithm>
#include <cstring>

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

using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Wide16 = uint16_t __attribute__((vector_size(32)));
using Words8 = uint16_t __attribute__((vector_size(16)));
using Wide8 = uint32_t __attribute__((vector_size(32)));

// The two rows weighed, channel by channel, unrounded: r0 * (128 - w) + r1 * w.
void weighRows(const uint8_t* r0, const uint8_t* r1, int w, size_t channels, uint16_t* out) {
    const uint16_t w0 = uint16_t(kOne - w), w1 = uint16_t(w);
    size_t i = 0;
    for (; i + 16 <= channels; i += 16) {
        Bytes16 a, b;
        std::memcpy(&a, r0 + i, 16);
        std::memcpy(&b, r1 + i, 16);
        const Wide16 v = __builtin_convertvector(a, Wide16) * w0 + __builtin_convertvector(b, Wide16) * w1;
        std::memcpy(out + i, &v, sizeof v);
    }
    for (; i < channels; ++i) out[i] = uint16_t(r0[i] * w0 + r1[i] * w1);
}

}  // namespace

void stretchLinear(const TexelBox& src, int width, int height, std::vector<uint8_t>& out) {
    out.resize(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4);
    if (width <= 0 || height <= 0 || src.box.w <= 0 || src.box.h <= 0) return;
    // Kept between calls (drawing is on one thread at a time), so a frame allocates nothing here.
    static thread_local std::vector<Tap> across, down;
    static thread_local std::vector<uint16_t> weighed;
    tapsOf(src.box.w, width, across);
    tapsOf(src.box.h, height, down);
    const size_t channels = size_t(src.box.w) * 4;
    // One texel more than the box, a copy of its last: a pixel held at the edge reads it at weight 0.
    weighed.resize(channels + 4);
    const uint8_t* first = src.pixels + size_t(src.box.y) * size_t(src.pitch) + size_t(src.box.x) * 4;
    uint8_t* o = out.data();
    for (int y = 0; y < height; ++y) {
        const Tap& row = down[size_t(y)];
        const uint8_t* r0 = first + size_t(row.index) * size_t(src.pitch);
        weighRows(r0, row.weight ? r0 + src.pitch : r0, row.weight, channels, weighed.data());
        std::memcpy(weighed.data() + channels, weighed.data() + channels - 4, 4 * sizeof(uint16_t));
        for (int x = 0; x < width; ++x, o += 4) {
            const Tap& col = across[size_t(x)];
            Words8 pair;
            std::memcpy(&pair, weighed.data() + size_t(col.index) * 4, sizeof pair);
            const uint32_t w1 = uint32_t(col.weight), w0 = uint32_t(kOne) - w1;
            const Wide8 v = __builtin_convertvector(pair, Wide8) * Wide8{w0, w0, w0, w0, w1, w1, w1, w1};
            for (int k = 0; k < 4; ++k) o[k] = uint8_t((v[k] + v[k + 4]) >> (2 * kPrecision));
        }
    }
}

}  // namespace engine
