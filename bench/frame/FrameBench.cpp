// bench_frame: every headless screen's frame drawn through the engine's SDL software-renderer road
// and as a raw batch of the same triangles, in alternating runs; the medians and their ratio.
//
//   bench_frame [--runs 5] [--frames 20] [--screen NAME]... [--lang en|ko|ja] [--pictures DIR] [--list]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FrameComparison.h"
#include "FrameRecorder.h"
#include "HeadlessRun.h"
#include "HeadlessScreens.h"
#include "engine/Language.h"

namespace {

// Checks the command line, then brings up the chosen screens one at a time, records one frame of
// each and prints what compareFrame measured. Bad options or an unknown screen name end with
// status 2 before the headless run is opened, and a run that cannot open ends with 1. The director
// is reset before a screen comes up and again once its frame is recorded, so the comparison works
// from the RecordedFrame alone. A screen that fails is reported and skipped while the rest still
// run.
struct Options {
    framebench::ComparisonOptions comparison;
    std::vector<std::string> screens;
    bool list = false;
};

const char* const kUsage =
    "usage: bench_frame [--runs N] [--frames N] [--screen NAME]... [--lang en|ko|ja] [--pictures DIR] [--list]\n";

// Returns false for anything it does not know. A value option given last also ends there, because
// hasValue is then false and no branch takes it. atoi turns text that is no number into 0, which
// max raises to 1, so the runs and frames that are later divided by cannot be zero.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--list") o.list = true;
        else if (arg == "--runs" && hasValue) o.comparison.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--frames" && hasValue) o.comparison.framesPerRun = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--screen" && hasValue) o.screens.push_back(argv[++i]);
        else if (arg == "--pictures" && hasValue) o.comparison.picturesFolder = argv[++i];
        else if (arg == "--lang" && hasValue) {
            const auto language = engine::languageFromCode(argv[++i]);
            if (!language) return false;
            // The override is set while parsing, so it is in place before any screen is brought
            // up.
            engine::overrideDeviceLanguage(language);
        } else return false;
    }
    return true;
}

bool wanted(const Options& o, const std::string& name) {
    // Without --screen every screen is wanted; otherwise a name must match exactly, case included.
    if (o.screens.empty()) return true;
    for (const std::string& s : o.screens)
        if (s == name) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Names are checked before the slow work, since the main loop would pass over a misspelt one
    // without a word.
    for (const std::string& name : options.screens) {
        const auto& all = framebench::headlessScreens();
        if (std::none_of(all.begin(), all.end(), [&](const auto& s) { return s.name == name; })) {
            std::fprintf(stderr, "bench_frame: no screen '%s' (--list names them)\n", name.c_str());
            return 2;
        }
    }
    if (options.list) {
        for (const auto& screen : framebench::headlessScreens()) std::printf("%s\n", screen.name.c_str());
        return 0;
    }
    if (!options.comparison.picturesFolder.empty()) std::filesystem::create_directories(options.comparison.picturesFolder);
    std::string error;
    auto run = framebench::HeadlessRun::open("bench-frame", error);
    if (!run) {
        std::fprintf(stderr, "bench_frame: %s\n", error.c_str());
        return 1;
    }
    engine::Director* director = engine::Director::getInstance();
    std::printf("%d alternating runs of %d frames each way; a frame's cost in ms\n", options.comparison.runs,
                options.comparison.framesPerRun);
    std::printf("%-18s %5s %6s %8s %9s %9s %7s %13s\n", "screen", "cmds", "tris", "Mpx", "engine", "raw", "ratio",
                "ratio range");
    // Becomes 1 when a screen fails and stays so, whatever later screens give.
    int status = 0;
    for (const auto& screen : framebench::headlessScreens()) {
        if (!wanted(options, screen.name)) continue;
        director->reset();
        screen.bringUp(*director);
        const framebench::RecordedFrame frame = framebench::recordFrame(*director, screen.name);
        director->reset();
        framebench::Comparison c;
        if (!framebench::compareFrame(frame, options.comparison, c, error)) {
            std::fprintf(stderr, "bench_frame: %s: %s\n", screen.name.c_str(), error.c_str());
            status = 1;
            continue;
        }
        const framebench::FrameCensus n = framebench::censusOf(frame);
        std::printf("%-18s %5zu %6zu %8.2f %9.3f %9.3f %7.2f %6.2f-%-6.2f\n", screen.name.c_str(), n.commands,
                    n.triangles, n.pixels / 1e6, c.engineMedian, c.rawMedian, c.ratio, c.lowestRatio, c.highestRatio);
        // Piped output is buffered in blocks; the flush shows a row as soon as its screen is
        // measured.
        std::fflush(stdout);
    }
    run.reset();
    return status;
}
