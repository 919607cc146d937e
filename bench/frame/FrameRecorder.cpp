// Recording the Director's frame and counting what it draws.
#include "FrameRecorder.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace framebench {

// Captures the Director's pending draw list with the view's sizes and fit policy, so the frame can
// be replayed without the Director. applyView restores that fit on another view, and censusOf uses
// it on a temporary view to turn triangle areas from design units into output pixels.
RecordedFrame recordFrame(engine::Director& director, const std::string& name) {
    RecordedFrame frame;
    frame.name = name;
    director.buildDrawList(frame.list);
    const engine::View* view = director.getOpenGLView();
    frame.frameSize = view->getFrameSize();
    frame.designSize = view->getDesignResolutionSize();
    frame.policy = view->getResolutionPolicy();
    return frame;
}

void applyView(const RecordedFrame& frame, engine::View& view) {
    view.setFrameSize(frame.frameSize);
    view.setDesignResolutionSize(frame.designSize.width, frame.designSize.height, frame.policy);
}

FrameCensus censusOf(const RecordedFrame& frame) {
    engine::View view;
    applyView(frame, view);
    const engine::Viewport vp = view.viewport();
    FrameCensus c;
    std::set<const engine::Texture2D*> textures;
    for (const engine::DrawCommand& cmd : frame.list.commands()) {
        ++c.commands;
        if (cmd.texture) textures.insert(cmd.texture.get());
        // Leftover indices that make no full triangle are ignored, and the i + 2 form stays right
        // for an empty list.
        for (size_t i = 0; i + 2 < cmd.indices.size(); i += 3) {
            if (std::max({cmd.indices[i], cmd.indices[i + 1], cmd.indices[i + 2]}) >= cmd.vertices.size()) continue;
            const engine::Vec2 a = cmd.vertices[cmd.indices[i]].position, b = cmd.vertices[cmd.indices[i + 1]].position,
                               p = cmd.vertices[cmd.indices[i + 2]].position;
            // Half the cross product, whatever the winding: (0,0), (10,0), (0,10) gives 50, or 200
            // pixels at scale 2 by 2.
            c.pixels += std::fabs(double(b.x - a.x) * (p.y - a.y) - double(p.x - a.x) * (b.y - a.y)) / 2 *
                        vp.scaleX * vp.scaleY;
            ++c.triangles;
        }
    }
    c.textures = textures.size();
    return c;
}

}  // namespace framebench
