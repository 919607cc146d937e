// The draw list the core builds each frame: textured triangles with a blend mode and a clip box.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"

namespace engine {

enum class BlendMode { Alpha, Additive };

struct Vertex {
    Vec2 position;  // design units, origin lower left
    Color4B color;  // tint and opacity, multiplied with the texture
    float u = 0, v = 0;  // texture coordinates 0..1, v = 0 at the top row of the image
};

// One batch of triangles sharing a texture (null: plain colour), blend mode and clip box.
struct DrawCommand {
    RefPtr<Texture2D> texture;
    BlendMode blend = BlendMode::Alpha;
    bool clipped = false;
    Rect clip;  // design units; only when `clipped`
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles, three per triangle, into `vertices`
};

class DrawList {
public:
    // Adds triangles; joins the previous command when texture, blend and clip agree.
    void addTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices, size_t vertexCount,
                      const uint32_t* indices, size_t indexCount);
    // Adds a quad from four corners in order bottom-left, bottom-right, top-right, top-left.
    void addQuad(Texture2D* texture, BlendMode blend, const Vertex corners[4]);

    // Clipping nests: a pushed box is intersected with the current one.
    void pushClip(const Rect& box);
    void popClip();

    // The commands of this frame, in drawing order; valid until the next clear() or add.
    std::span<const DrawCommand> commands() const { return {commands_.data(), used_}; }
    // Empties the list for the next frame. The commands keep their buffers, so a frame like the
    // last one allocates nothing.
    void clear();

private:
    // The command to add to: a kept one from an earlier frame when there is one.
    DrawCommand& nextCommand();

    std::vector<DrawCommand> commands_;  // the first `used_` are this frame's
    size_t used_ = 0;
    std::vector<Rect> clipStack_;
};

// What a node needs while it adds its drawing: the list, its world transform and displayed colour.
struct DrawContext {
    DrawList& list;
    AffineTransform world;  // node space to design space
    uint8_t opacity = 255;  // displayed opacity, after cascading
    Color3B color;          // displayed colour
};

}  // namespace engine
