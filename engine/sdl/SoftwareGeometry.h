// Triangles through SDL's software renderer, kept clear of its faults with large and paired triangles.
#pragma once

#include <SDL.h>

#include <functional>
#include <vector>

namespace engine {

// Where the software road draws: the renderer, and its pixels when the program owns them.
struct SoftwareTarget {
    SDL_Renderer* renderer = nullptr;
    // The off-screen picture the renderer draws on (RGBA32), written directly for plain translucent
    // rectangles; null for a window, where SDL fills them.
    SDL_Surface* surface = nullptr;
    SDL_Rect clip{};  // the clip box set on the renderer
};

// A texture as the software road sees it.
struct SoftwareTexture {
    SDL_Texture* texture = nullptr;  // null: plain colour
    int width = 0, height = 0;       // texels
    bool opaque = false;             // no texel below full alpha
    // Whether every texel of a box (texels, inside the texture) has one and the same value, and
    // which; none when that cannot be told.
    std::function<bool(const SDL_Rect& box, SDL_Color& value)> uniform;
};

// Draws the triangles `indices` of `vertices` (frame pixels), in order, with SDL's software
// renderer: axis-aligned quads as scaled copies (as plain rectangles when their texels are all
// one colour), everything else one triangle at a time, large triangles in pieces. Draws that hide
// what lies under them (an opaque source at full alpha) go without blending: the same pixels, sooner.
void drawSoftwareGeometry(const SoftwareTarget& target, const SoftwareTexture& texture, SDL_BlendMode blend,
                          const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);

}  // namespace engine
