// Triangles through SDL's software renderer, kept clear of its faults with large and paired triangles.
#pragma once

#include <SDL.h>

#include <vector>

namespace engine {

// Draws the triangles `indices` of `vertices` (frame pixels), in order, with SDL's software
// renderer: axis-aligned quads as scaled copies, everything else one triangle at a time, large
// triangles in pieces. `texture` (null for plain colour) is `texW` x `texH` texels; its blend mode
// (or the renderer's draw blend mode) is already set.
void drawSoftwareGeometry(SDL_Renderer* renderer, SDL_Texture* texture, int texW, int texH,
                          const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);

}  // namespace engine
