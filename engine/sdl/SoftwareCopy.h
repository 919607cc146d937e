// Copies of texel boxes written straight into an RGBA32 picture: the pixels SDL 2.26's software
// renderer gives for the same SDL_RenderCopy, blended four pixels at a time instead of one.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "LinearStretch.h"

namespace engine {

class StretchCache;

// A copy's picture: its texels, and the number that names it in the stretch cache (0: never kept).
struct CopySource {
    TexelBox texels;
    int width = 0, height = 0;  // the whole picture's, in texels
    uint64_t picture = 0;
};

// Draws `src` onto `dst` (frame pixels) of `surface` (RGBA32) inside `clip`, as SDL_RenderCopyEx does
// with a linearly scaled texture of that blend mode (none, blend or add) and that colour and alpha
// modulation, unturned, mirrored as `flip` says: stretched when the sizes differ (through `cache`
// when given), clipped as SDL clips.
void copyTexels(SDL_Surface* surface, const SDL_Rect& clip, const CopySource& src, const SDL_Rect& dst,
                SDL_BlendMode blend, SDL_Color tint, SDL_RendererFlip flip, StretchCache* cache);

}  // namespace engine
