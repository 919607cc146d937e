// The screenshot plan: a folder of pictures at a fixed frame spacing, timed pictures, a last one.
#include "Screenshots.h"

#include <cstdio>
#include <filesystem>

Screenshots::Screenshots(const CommandLine& cl) : every_(cl.every), timed_(cl.screenshotsAt) {
    if (cl.screenshot.empty()) return;
    std::error_code ec;
    if (cl.screenshot.back() == '/' || std::filesystem::is_directory(cl.screenshot, ec)) {
        folder_ = cl.screenshot;
        while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
        std::filesystem::create_directories(folder_, ec);
    } else {
        endFile_ = cl.screenshot;
    }
}

std::vector<std::string> Screenshots::forFrame(long frame, double timeAfter) {
    std::vector<std::string> paths;
    if (!folder_.empty() && frame % every_ == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06ld.png", frame);
        paths.push_back(folder_ + name);
    }
    // Half a microsecond of slack: 0.5 s is frame 30 even when 30 sixtieths add up to a hair less.
    for (auto it = timed_.begin(); it != timed_.end();) {
        if (timeAfter + 5e-7 >= it->seconds) {
            paths.push_back(it->path);
            it = timed_.erase(it);
        } else {
            ++it;
        }
    }
    return paths;
}
