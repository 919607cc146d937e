// Texture coordinates and world-placed quads for the drawing nodes.
#include "QuadDrawing.h"

namespace engine::drawing {

UVBox uvOf(const Texture2D& texture, const Rect& pixels) {
    const float w = float(texture.pixelsWide()), h = float(texture.pixelsHigh());
    if (w <= 0 || h <= 0) return {};
    return {pixels.getMinX() / w, pixels.getMinY() / h, pixels.getMaxX() / w, pixels.getMaxY() / h};
}

UVBox subUV(const UVBox& uv, const Size& whole, const Rect& part) {
    if (whole.width <= 0 || whole.height <= 0) return uv;
    const float du = uv.u1 - uv.u0, dv = uv.v1 - uv.v0;
    const float x0 = part.getMinX() / whole.width, x1 = part.getMaxX() / whole.width;
    // y runs up in node space, v runs down in the image.
    const float top = 1 - part.getMaxY() / whole.height, bottom = 1 - part.getMinY() / whole.height;
    return {uv.u0 + du * x0, uv.v0 + dv * top, uv.u0 + du * x1, uv.v0 + dv * bottom};
}

AffineTransform drawingTransform(const DrawContext& ctx, const Node& node) {
    if (!node.isFlippedX() && !node.isFlippedY()) return ctx.world;
    const Size& s = node.getContentSize();
    AffineTransform mirror;
    // Negating x and adding the width maps x to width - x: at width 100, 10 lands on 90.
    if (node.isFlippedX()) {
        mirror.a = -1;
        mirror.tx = s.width;
    }
    if (node.isFlippedY()) {
        mirror.d = -1;
        mirror.ty = s.height;
    }
    // The mirror works in node space, so it has to act before the world transform.
    return ctx.world.after(mirror);
}

Color4B vertexColor(const DrawContext& ctx) { return {ctx.color.r, ctx.color.g, ctx.color.b, ctx.opacity}; }

void addBox(DrawList& list, const AffineTransform& world, Texture2D* texture, BlendMode blend, const Rect& box,
            const UVBox& uv, Color4B color) {
    // Counter-clockwise from the bottom left in node space; the lower corners take v1 because v
    // runs down.
    const Vertex corners[4] = {
        {world.apply({box.getMinX(), box.getMinY()}), color, uv.u0, uv.v1},
        {world.apply({box.getMaxX(), box.getMinY()}), color, uv.u1, uv.v1},
        {world.apply({box.getMaxX(), box.getMaxY()}), color, uv.u1, uv.v0},
        {world.apply({box.getMinX(), box.getMaxY()}), color, uv.u0, uv.v0},
    };
    list.addQuad(texture, blend, corners);
}

}  // namespace engine::drawing
