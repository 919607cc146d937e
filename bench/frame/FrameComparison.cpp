// Timing a recorded frame both ways, alternately, so that both see the same machine.
#include "FrameComparison.h"

#include <algorithm>
#include <chrono>

#include "FrameDrawers.h"
#include "engine_sdl/SdlImageIO.h"

namespace framebench {
namespace {

// Times a recorded frame through two FrameDrawers and reduces the runs to medians and ratios.
// compareFrame creates both drawers, warms them up, saves pictures if asked, and only then times
// them in turn, so set-up cost stays out of the figures.
double msPerFrame(FrameDrawer& drawer, int frames) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) drawer.draw();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count() / frames;
}

bool writePicture(FrameDrawer& drawer, const std::string& path, std::string& error) {
    return engine::savePng(drawer.picture(), path, error);
}

}  // namespace

// Takes a copy, so sorting leaves the caller's run order alone; compareFrame still pairs
// engineMs[i] with rawMs[i] afterwards. 1, 2, 3, 4 gives 2.5.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool compareFrame(const RecordedFrame& frame, const ComparisonOptions& options, Comparison& out, std::string& error) {
    auto engineWay = EngineDrawer::create(frame, error);
    if (!engineWay) return false;
    auto rawWay = RawBatchDrawer::create(frame, error);
    if (!rawWay) return false;
    // The first frame of each uploads its textures; neither run counts it.
    engineWay->draw();
    rawWay->draw();
    // Pictures are taken before the timed runs, which keeps pixel read-back and PNG writing out of
    // them.
    if (!options.picturesFolder.empty()) {
        const std::string base = options.picturesFolder + "/" + frame.name;
        if (!writePicture(*engineWay, base + "-engine.png", error) || !writePicture(*rawWay, base + "-raw.png", error))
            return false;
    }
    out = Comparison{};
    for (int run = 0; run < options.runs; ++run) {
        out.engineMs.push_back(msPerFrame(*engineWay, options.framesPerRun));
        out.rawMs.push_back(msPerFrame(*rawWay, options.framesPerRun));
    }
    out.engineMedian = median(out.engineMs);
    out.rawMedian = median(out.rawMs);
    out.ratio = out.rawMedian > 0 ? out.engineMedian / out.rawMedian : 0;
    // Engine 4 and 3 ms against raw 2 and 3 ms give run ratios 2 and 1, while the medians give 3.5
    // / 2.5 = 1.4. The first run seeds both bounds; starting from 0, the lowest would never rise.
    for (size_t i = 0; i < out.engineMs.size(); ++i) {
        const double r = out.rawMs[i] > 0 ? out.engineMs[i] / out.rawMs[i] : 0;
        out.lowestRatio = i == 0 ? r : std::min(out.lowestRatio, r);
        out.highestRatio = i == 0 ? r : std::max(out.highestRatio, r);
    }
    return true;
}

}  // namespace framebench
