// Private helpers shared by the drawing nodes: texture coordinates of sheet rectangles and
// quads placed through a node's world transform.
#pragma once

#include "engine/DrawList.h"
#include "engine/Node.h"
#include "engine/Texture2D.h"

namespace engine::drawing {

// Texture coordinates of a box: (u0, v0) its top-left, (u1, v1) its bottom-right; v = 0 is the
// image's top row.
struct UVBox {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// The coordinates of `pixels` (x, y, w, h in sheet pixels, y from the top) in `texture`.
UVBox uvOf(const Texture2D& texture, const Rect& pixels);
// The part of `uv` that a sub-box of a box of size `whole` covers; `part` is in the box's own
// space, y up from its bottom edge.
UVBox subUV(const UVBox& uv, const Size& whole, const Rect& part);
// The node's world transform with its flips applied: they mirror its own drawing about its centre.
AffineTransform drawingTransform(const DrawContext& ctx, const Node& node);
// The displayed colour and opacity as a vertex colour.
Color4B vertexColor(const DrawContext& ctx);
// Adds `box` (node space) with texture coordinates `uv` through `world`.
void addBox(DrawList& list, const AffineTransform& world, Texture2D* texture, BlendMode blend, const Rect& box,
            const UVBox& uv, Color4B color);

}  // namespace engine::drawing
