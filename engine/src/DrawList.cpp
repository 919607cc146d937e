// Draw-list batching and the clip stack.
#include "engine/DrawList.h"

#include <algorithm>

#include "engine/Texture2D.h"

namespace engine {

// Collects geometry into draw commands, joining consecutive triangles that share texture, blend
// mode and clip. Only the last command is ever extended, so things are drawn in the order they
// were added. Quads pass through addTriangles as two triangles, and the top of the clip stack
// applies to whatever is added next. Commands below used_ are live; clear empties those but keeps
// them for nextCommand to hand out again.
void DrawList::addTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices, size_t vertexCount,
                            const uint32_t* indices, size_t indexCount) {
    const bool clipped = !clipStack_.empty();
    const Rect clip = clipped ? clipStack_.back() : Rect();
    DrawCommand* last = used_ ? &commands_[used_ - 1] : nullptr;
    if (!last || last->texture.get() != texture || last->blend != blend || last->clipped != clipped ||
        !(last->clip == clip)) {
        last = &nextCommand();
        last->texture = texture;
        last->blend = blend;
        last->clipped = clipped;
        last->clip = clip;
    }
    DrawCommand& cmd = *last;
    const auto base = static_cast<uint32_t>(cmd.vertices.size());
    cmd.vertices.insert(cmd.vertices.end(), vertices, vertices + vertexCount);
    // Indices arrive counted from this call's first vertex: with 4 vertices already in the
    // command, index 2 is stored as 6.
    for (size_t i = 0; i < indexCount; ++i) cmd.indices.push_back(base + indices[i]);
}

void DrawList::addQuad(Texture2D* texture, BlendMode blend, const Vertex corners[4]) {
    static const uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    addTriangles(texture, blend, corners, 4, kQuad, 6);
}

void DrawList::pushClip(const Rect& box) {
    Rect r = box;
    if (!clipStack_.empty()) {
        const Rect& outer = clipStack_.back();
        const float x0 = std::max(r.getMinX(), outer.getMinX()), y0 = std::max(r.getMinY(), outer.getMinY());
        const float x1 = std::min(r.getMaxX(), outer.getMaxX()), y1 = std::min(r.getMaxY(), outer.getMaxY());
        // A nested clip can only shrink. Without overlap, say 50 to 80 inside 0 to 30, the width
        // is max(0, 30 - 50) = 0, not negative.
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clipStack_.push_back(r);
}

void DrawList::popClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
}

DrawCommand& DrawList::nextCommand() {
    if (used_ == commands_.size()) commands_.emplace_back();
    return commands_[used_++];
}

void DrawList::clear() {
    for (size_t i = 0; i < used_; ++i) {
        DrawCommand& cmd = commands_[i];
        cmd.texture = nullptr;  // a texture no longer drawn may go
        cmd.vertices.clear();
        cmd.indices.clear();
    }
    used_ = 0;
    clipStack_.clear();
}

}  // namespace engine
