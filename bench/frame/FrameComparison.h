// A recorded frame drawn both ways in one run: alternating runs of the engine and the raw batch,
// their medians and the ratio.
#pragma once

#include <string>
#include <vector>

#include "FrameRecorder.h"

namespace framebench {

struct ComparisonOptions {
    int runs = 5;               // runs of each way, alternating engine, raw, engine, raw, ...
    int framesPerRun = 20;      // frames drawn in a run; its time is their mean
    std::string picturesFolder; // when set, the frame as each way draws it: NAME-engine.png, NAME-raw.png
};

struct Comparison {
    std::vector<double> engineMs, rawMs;  // a frame's cost in each run, in run order
    double engineMedian = 0, rawMedian = 0;
    double ratio = 0;                     // engineMedian / rawMedian
    double lowestRatio = 0, highestRatio = 0;  // over the runs taken pairwise
};

// False with `error` set when SDL gives no renderer for either way.
bool compareFrame(const RecordedFrame& frame, const ComparisonOptions& options, Comparison& out, std::string& error);

double median(std::vector<double> values);

}  // namespace framebench
