// A frame's drawing taken from a running Director, kept to be drawn again as often as a benchmark asks.
#pragma once

#include <string>

#include "engine/Director.h"
#include "engine/DrawList.h"
#include "engine/View.h"

namespace framebench {

// What the Director would draw now: the draw list (which holds its textures) and the view's fit.
struct RecordedFrame {
    std::string name;
    engine::DrawList list;
    engine::Size frameSize{1280, 800};  // output pixels
    engine::Size designSize{1280, 800};
    engine::ResolutionPolicy policy = engine::ResolutionPolicy::ShowAll;
};

// Records the Director's current frame: the drawing its next frame would show, nothing advanced.
RecordedFrame recordFrame(engine::Director& director, const std::string& name);

// A view that fits the design screen into the frame exactly as the recording's did.
void applyView(const RecordedFrame& frame, engine::View& view);

// How much the frame asks for: draw commands, triangles, distinct textures, and the area its
// triangles cover in output pixels (overlaps counted each time), for the table.
struct FrameCensus {
    size_t commands = 0, triangles = 0, textures = 0;
    double pixels = 0;
};
FrameCensus censusOf(const RecordedFrame& frame);

}  // namespace framebench
