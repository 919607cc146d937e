// A box of texels stretched to another size with SDL 2.26's linear filter, texel for texel.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

// Texels a copy reads: `box` of an RGBA32 picture whose rows are `pitch` bytes apart.
struct TexelBox {
    const uint8_t* pixels = nullptr;  // the picture's top row
    int pitch = 0;
    SDL_Rect box{};
};

// `src` stretched to `width` x `height` into `out` (RGBA32, rows packed), with the values SDL's
// software renderer gives a linearly scaled copy before blending: each output pixel's centre mapped
// onto the box, the two nearest rows and columns weighed in 1/128ths, the box's edges held beyond it.
void stretchLinear(const TexelBox& src, int width, int height, std::vector<uint8_t>& out);

}  // namespace engine
