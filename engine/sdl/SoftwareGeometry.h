// Triangles through SDL's software renderer, kept clear of its faults with large and paired triangles.
#pragma once

#include <SDL.h>

#include <functional>
#include <vector>

namespace engine {

class StretchCache;

// Where the software road draws: the renderer, and its pixels when the program owns them.
struct SoftwareTarget {
    SDL_Renderer* renderer = nullptr;
    // The off-screen picture the renderer draws on (RGBA32), written directly for plain translucent
    // rectangles; null for a window, where SDL fills them.
    SDL_Surface* surface = nullptr;
    SDL_Rect clip{};  // the clip box set on the renderer
    // Stretched boxes kept between frames, for the copies written directly; null: none kept.
    StretchCache* stretches = nullptr;
};

// A texture as the software road sees it.
struct SoftwareTexture {
    SDL_Texture* texture = nullptr;  // null: plain colour
    int width = 0, height = 0;       // texels
    bool opaque = false;             // no texel below full alpha
    // The texels (RGBA32, rows `width` texels long) and a number no other picture has had, for
    // copies written directly into `surface`; null when there are none to read.
    const uint8_t* texels = nullptr;
    uint64_t picture = 0;
    // Whether every texel of a box (texels, inside the texture) has one and the same value, and
    // which; none when that cannot be told.
    std::function<bool(const SDL_Rect& box, SDL_Color& value)> uniform;
};

// Draws the triangles `indices` of `vertices` (frame pixels), in order, with SDL's software
// renderer: axis-aligned quads as scaled copies (as plain rectangles when their texels are all
// one colour; written directly into `surface` when there is one, with SDL's own pixels), everything
// else one triangle at a time, large triangles in pieces. Draws that hide
// what lies under them (an opaque source at full alpha) go without blending: the same pixels, sooner.
void drawSoftwareGeometry(const SoftwareTarget& target, const SoftwareTexture& texture, SDL_BlendMode blend,
                          const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);

}  // namespace engine
