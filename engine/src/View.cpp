// Fitting the design screen into the frame under the two policies.
#include "engine/View.h"

#include <algorithm>

namespace engine {

// Places the design screen in the frame and maps frame points back through the same viewport,
// worked out anew on each call. A size that is not positive keeps the previous design, though the
// policy still changes.
void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width > 0 && height > 0) design_ = Size(width, height);
    policy_ = policy;
}

Viewport View::viewport() const {
    Viewport v;
    if (design_.width <= 0 || design_.height <= 0) return v;
    v.scaleX = frame_.width / design_.width;
    v.scaleY = frame_.height / design_.height;
    if (policy_ == ResolutionPolicy::ShowAll) {
        // The smaller scale fits both axes: a 320x480 design in a 640x1136 frame gets 2, leaving
        // 88 above and below.
        const float s = std::min(v.scaleX, v.scaleY);
        v.scaleX = v.scaleY = s;
        v.offsetX = (frame_.width - design_.width * s) / 2;
        v.offsetY = (frame_.height - design_.height * s) / 2;
    }
    return v;
}

Vec2 View::frameToDesign(Vec2 p) const {
    const Viewport v = viewport();
    const float yUp = frame_.height - p.y;
    return Vec2((p.x - v.offsetX) / v.scaleX, (yUp - v.offsetY) / v.scaleY);
}

}  // namespace engine
