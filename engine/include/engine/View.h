// The view: the window's frame size and how the 1280 x 800 design screen is fitted into it.
#pragma once

#include <string>

#include "engine/Geometry.h"

namespace engine {

enum class ResolutionPolicy {
    ShowAll,   // one scale for both axes; borders on the spare axis
    ExactFit,  // stretched to the frame on each axis
};

// Where the design screen lands in the frame: scale per axis and the offset of its lower-left corner.
struct Viewport {
    float scaleX = 1, scaleY = 1;
    float offsetX = 0, offsetY = 0;  // frame pixels from the frame's lower-left corner
};

// The view's geometry. Backends with a window subclass it to resize and retitle that window.
class View {
public:
    virtual ~View() = default;
    virtual void setFrameSize(Size frame) { frame_ = frame; }
    Size getFrameSize() const { return frame_; }
    virtual void setViewName(const std::string& title) { title_ = title; }
    const std::string& getViewName() const { return title_; }
    // May be changed while running; the next frame uses it.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    Viewport viewport() const;
    // A frame position (pixels, origin top left, as windows report them) in design units, y up.
    Vec2 frameToDesign(Vec2 framePoint) const;

private:
    Size frame_{1280, 800};
    Size design_{1280, 800};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    std::string title_;
};

}  // namespace engine
