// What a PNG file says about its picture, read from its chunks without inflating anything.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

struct PngHeader {
    // Larger sides are refused: no picture of the game comes near, and a decoder would allocate for
    // the promise before it found out the file cannot keep it.
    static constexpr uint32_t kMaxSide = 8192;
    // Deflate turns one compressed byte into at most 1032 bytes (a 258-byte match in two bits).
    static constexpr uint64_t kMaxInflateRatio = 1032;

    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    bool interlaced = false;
    uint64_t compressedBytes = 0;  // of all IDAT chunks together

    // True when `bytes` begin with the PNG signature.
    static bool hasSignature(std::string_view bytes);
    // Reads a whole PNG's header and walks its chunks up to the end chunk. False for anything else:
    // a bad signature, a chunk cut short or with a wrong checksum, a header out of the format's
    // values or beyond kMaxSide, no end chunk, or image data too short to inflate to the picture
    // the header promises.
    static bool read(std::string_view bytes, PngHeader& out);

    // The bytes the image data inflates to: each row of each interlace pass, its filter byte first.
    uint64_t inflatedBytes() const;
};

}  // namespace engine
