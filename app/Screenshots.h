// Which frames of a run are written as pictures, and where.
#pragma once

#include <string>
#include <vector>

#include "CommandLine.h"

class Screenshots {
public:
    explicit Screenshots(const CommandLine& cl);

    // The files frame `frame` (counted from 1) is to be written to, given the game time once it is drawn.
    std::vector<std::string> forFrame(long frame, double timeAfter);
    // The file the last frame goes to (empty for none): a plain --screenshot file.
    const std::string& atEnd() const { return endFile_; }

private:
    std::string folder_;  // pictures every `every_` frames
    long every_ = 30;
    std::string endFile_;
    std::vector<TimedScreenshot> timed_;  // not yet taken
};
