// Reading a PNG's chunks: checksums, the header's values, and what the image data can hold.
#include "engine/PngHeader.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

constexpr char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};

uint32_t bigEndian32(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}

// The checksum PNG chunks carry (ISO 3309 / ITU-T V.42), eight bytes a step through eight tables:
// a sheet's megabytes are checked on the main thread before its picture is handed over.
uint32_t crc32(std::string_view b) {
    using Tables = std::array<std::array<uint32_t, 256>, 8>;
    static const Tables tables = [] {
        Tables t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[0][n] = c;
        }
        for (uint32_t n = 0; n < 256; ++n)
            for (size_t k = 1; k < 8; ++k) t[k][n] = t[0][t[k - 1][n] & 0xff] ^ (t[k - 1][n] >> 8);
        return t;
    }();
    uint32_t c = 0xffffffffu;
    size_t at = 0;
    auto byte = [&](size_t i) { return uint32_t(uint8_t(b[i])); };
    for (; at + 8 <= b.size(); at += 8) {
        const uint32_t low = c ^ (byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24);
        c = tables[7][low & 0xff] ^ tables[6][(low >> 8) & 0xff] ^ tables[5][(low >> 16) & 0xff] ^ tables[4][low >> 24] ^
            tables[3][byte(at + 4)] ^ tables[2][byte(at + 5)] ^ tables[1][byte(at + 6)] ^ tables[0][byte(at + 7)];
    }
    for (; at < b.size(); ++at) c = tables[0][(c ^ byte(at)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Channels of a colour type with the bit depths it allows; 0 channels for a type PNG lacks.
int channels(int colourType, int bitDepth) {
    const bool anyDepth = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    const bool wide = bitDepth == 8 || bitDepth == 16;
    switch (colourType) {
        case 0: return anyDepth ? 1 : 0;                    // grey
        case 2: return wide ? 3 : 0;                        // RGB
        case 3: return anyDepth && bitDepth != 16 ? 1 : 0;  // palette
        case 4: return wide ? 2 : 0;                        // grey and alpha
        case 6: return wide ? 4 : 0;                        // RGBA
        default: return 0;
    }
}

}  // namespace

bool PngHeader::hasSignature(std::string_view bytes) {
    return bytes.size() >= 8 && std::equal(kSignature, kSignature + 8, bytes.begin());
}

uint64_t PngHeader::inflatedBytes() const {
    const uint64_t bitsPerPixel = uint64_t(channels(colourType, bitDepth)) * uint64_t(bitDepth);
    const auto passBytes = [&](uint64_t w, uint64_t h) { return w && h ? h * (1 + (w * bitsPerPixel + 7) / 8) : 0; };
    if (!interlaced) return passBytes(width, height);
    // Adam7: each pass takes every n-th pixel from an offset, across and down.
    static constexpr int kPass[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                        {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& [x0, dx, y0, dy] : kPass)
        total += passBytes((uint64_t(width) + dx - 1 - x0) / dx, (uint64_t(height) + dy - 1 - y0) / dy);
    return total;
}

bool PngHeader::read(std::string_view bytes, PngHeader& out) {
    out = PngHeader{};
    if (!hasSignature(bytes)) return false;
    bool header = false;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = bigEndian32(bytes, at);
        if (length > bytes.size() - at - 12) return false;  // cut short
        const std::string_view type = bytes.substr(at + 4, 4);
        const std::string_view data = bytes.substr(at + 8, length);
        if (crc32(bytes.substr(at + 4, 4 + length)) != bigEndian32(bytes, at + 8 + length)) return false;
        if (!header) {
            if (type != "IHDR" || length != 13) return false;
            out.width = bigEndian32(data, 0);
            out.height = bigEndian32(data, 4);
            out.bitDepth = uint8_t(data[8]);
            out.colourType = uint8_t(data[9]);
            const int compression = uint8_t(data[10]), filter = uint8_t(data[11]), interlace = uint8_t(data[12]);
            out.interlaced = interlace == 1;
            if (out.width == 0 || out.height == 0 || out.width > kMaxSide || out.height > kMaxSide) return false;
            if (channels(out.colourType, out.bitDepth) == 0 || compression != 0 || filter != 0 || interlace > 1)
                return false;
            header = true;
        } else if (type == "IDAT") {
            out.compressedBytes += length;
        } else if (type == "IEND") {
            // A small file cannot hold a large picture: refuse before anyone allocates for it.
            return out.compressedBytes * kMaxInflateRatio >= out.inflatedBytes();
        }
        at += 12 + length;
    }
    return false;  // no end chunk: the file was cut
}

}  // namespace engine
