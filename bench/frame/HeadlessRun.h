// What a frame benchmark runs in: a settings folder of its own (so the title is a first start and
// the player's settings are left alone) and SDL's headless backend, for as long as it is kept.
#pragma once

#include <memory>
#include <string>

#include "engine_sdl/SdlBackend.h"

namespace framebench {

class HeadlessRun {
public:
    // KELO_CONFIG_DIR set to a new folder named after `program`, and the backend open; null with the
    // reason in `error` when either cannot be had.
    static std::unique_ptr<HeadlessRun> open(const std::string& program, std::string& error);
    // Closes the backend, then removes the folder.
    ~HeadlessRun();

private:
    HeadlessRun() = default;
    std::string folder_;
    std::unique_ptr<engine::SdlBackend> backend_;
};

}  // namespace framebench
