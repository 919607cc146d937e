// Pixels as vectors for the software road's own blending: sixteen bytes (four RGBA pixels) widened
// to two vectors of eight 16-bit lanes, wide enough for a channel times 255, and narrowed back.
// GCC and clang turn these into the processor's unpack, multiply and pack instructions.
#pragma once

#include <cstdint>

namespace engine::lanes {

using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Words8 = uint16_t __attribute__((vector_size(16)));

// x / 255 rounded down, for x up to 255 * 255.
inline Words8 div255(Words8 x) { return (x + 1 + (x >> 8)) >> 8; }

// The first and the last eight bytes, each in a lane of its own.
inline Words8 widenLow(Bytes16 v) {
    return Words8(__builtin_shufflevector(v, Bytes16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}
inline Words8 widenHigh(Bytes16 v) {
    return Words8(__builtin_shufflevector(v, Bytes16{}, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
}
// Lanes holding values up to 255 back to bytes, `low` first.
inline Bytes16 narrow(Words8 low, Words8 high) {
    return __builtin_shufflevector(Bytes16(low), Bytes16(high), 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28,
                                   30);
}

}  // namespace engine::lanes
