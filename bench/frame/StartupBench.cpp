// bench_startup: start-up and headless runs of the program, timed from outside in wall time, each
// case run in turn so that all see the same machine; medians and peak memory (resident set).
//
//   bench_startup [--runs 5] [--base OLD_KELO]
//
// Cases: a plain SDL program's first frame (bench_plain_first_frame), the program's first frame
// (--frames 1: run, not drawn, as every headless frame without a picture), the same drawn and
// written as a PNG file against the plain program doing the same, its first title frame drawn and
// written (--frames 92: the title first shows in the second half of the intro's fade), and 600
// frames of the title (10 s of game time) for the real-time factor. With --base, the same program
// cases of another build (the one before a change) are run beside them. Every run of the program
// starts with a settings folder of its own, as a first start; pictures go to /dev/null.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FrameComparison.h"

namespace {

// The frame that first shows the title: the passage starts one second after the sheets arrive and
// the title appears halfway through its one-second fade.
constexpr int kFirstTitleFrame = 92;
constexpr int kTitleRunFrames = 600;

struct Case {
    std::string name;
    size_t plain;  // the plain program's case it is measured against
    std::vector<std::string> argv;
    std::vector<double> seconds;
    std::vector<double> peakMb;
};

// Runs `argv` with its output thrown away; wall seconds and the peak resident set in MB.
bool runOnce(const std::vector<std::string>& argv, double& seconds, double& peakMb) {
    char folder[] = "/tmp/kelo-bench-startup-XXXXXX";
    if (!mkdtemp(folder)) return false;
    timespec t0{}, t1{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("KELO_CONFIG_DIR", folder, 1);
        std::freopen("/dev/null", "w", stdout);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    const bool ok = pid > 0 && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    clock_gettime(CLOCK_MONOTONIC, &t1);
    std::filesystem::remove_all(folder);
    seconds = double(t1.tv_sec - t0.tv_sec) + double(t1.tv_nsec - t0.tv_nsec) / 1e9;
    peakMb = double(usage.ru_maxrss) / 1024;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string base;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--base" && i + 1 < argc) base = argv[++i];
        else {
            std::fputs("usage: bench_startup [--runs N] [--base OLD_KELO]\n", stderr);
            return 2;
        }
    }
    const std::string kelo = KELO_PROGRAM;
    const std::string logo = KELO_RESOURCES_DIR "/brellin.png";
    std::vector<Case> cases{{"plain SDL first frame", 0, {BENCH_PLAIN_FIRST_FRAME, logo}, {}, {}},
                            {"plain, written", 1, {BENCH_PLAIN_FIRST_FRAME, logo, "/dev/null"}, {}, {}}};
    auto programCases = [&](const std::string& who, const std::string& program) {
        const std::vector<std::string> run{program, "--headless", "--frames"};
        auto with = [&](std::vector<std::string> more) {
            std::vector<std::string> args = run;
            args.insert(args.end(), more.begin(), more.end());
            return args;
        };
        cases.push_back({who + " first frame", 0, with({"1"}), {}, {}});
        cases.push_back({who + " first frame, written", 1, with({"1", "--screenshot", "/dev/null"}), {}, {}});
        cases.push_back({who + " first title frame", 1,
                         with({std::to_string(kFirstTitleFrame), "--screenshot", "/dev/null"}), {}, {}});
        cases.push_back({who + " title, 600 frames", 0, with({std::to_string(kTitleRunFrames)}), {}, {}});
    };
    programCases("kelo", kelo);
    if (!base.empty()) programCases("base", base);

    for (int run = 0; run < runs; ++run)
        for (Case& c : cases) {
            double seconds = 0, peak = 0;
            if (!runOnce(c.argv, seconds, peak)) {
                std::fprintf(stderr, "bench_startup: %s failed\n", c.argv[0].c_str());
                return 1;
            }
            c.seconds.push_back(seconds);
            c.peakMb.push_back(peak);
        }

    std::printf("%d alternating runs, wall time; x plain: against the plain program's case of the same kind\n", runs);
    std::printf("%-28s %9s %14s %9s %9s\n", "case", "median s", "range s", "x plain", "peak MB");
    for (const Case& c : cases) {
        const auto [lo, hi] = std::minmax_element(c.seconds.begin(), c.seconds.end());
        std::printf("%-28s %9.3f %6.3f-%-7.3f %9.2f %9.1f\n", c.name.c_str(), framebench::median(c.seconds), *lo, *hi,
                    framebench::median(c.seconds) / framebench::median(cases[c.plain].seconds),
                    framebench::median(c.peakMb));
    }
    const double gameSeconds = kTitleRunFrames * 1.0 / 60;
    for (const Case& c : cases)
        if (c.name.find("600") != std::string::npos)
            std::printf("%s: %.2fx real time\n", c.name.c_str(), gameSeconds / framebench::median(c.seconds));
    return 0;
}
