// Headless pictures for the demo programs: SDL's dummy drivers with the software renderer, the
// game pointed at a resources folder, and numbered PNG shots of the next frame.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/SettingsStore.h"
#include "engine_sdl/SdlBackend.h"

namespace kelo_test {

class HeadlessShots {
public:
    // Opens the off-screen backend, reads resources from `resources` and keeps settings under
    // `out`/settings. False, with the reason printed, when no backend opens.
    bool open(const std::string& out, const std::string& resources) {
        out_ = out;
        std::filesystem::create_directories(out);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        engine::SdlBackendOptions options;
        options.headless = true;
        backend_ = engine::SdlBackend::open(options, error);
        if (!backend_) {
            std::fprintf(stderr, "no headless backend: %s\n", error.c_str());
            return false;
        }
        engine::FileUtils::getInstance()->setSearchPaths({resources});
        engine::SettingsStore::getInstance()->setDirectory((std::filesystem::path(out) / "settings").string());
        return true;
    }

    // Runs one frame and writes what it drew to `out`/NN-`name`.png, printing the path.
    void shoot(const char* name) {
        engine::Image frame;
        backend_->renderer().captureNextFrame([&frame](const engine::Image& img) { frame = img; });
        engine::Director::getInstance()->stepFrame();
        char file[96];
        std::snprintf(file, sizeof(file), "/%02d-%s.png", ++shots, name);
        const std::string path = out_ + file;
        std::string error;
        if (frame.width == 0 || !engine::savePng(frame, path, error)) {
            std::fprintf(stderr, "could not write %s: %s\n", path.c_str(), error.c_str());
            ++failures;
            return;
        }
        std::printf("%s\n", path.c_str());
    }

    int shots = 0;
    int failures = 0;

private:
    std::unique_ptr<engine::SdlBackend> backend_;
    std::string out_;
};

}  // namespace kelo_test
