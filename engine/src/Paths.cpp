// Settings and resource folders from the environment, with the build's defaults.
#include "engine/Paths.h"

#include <cstdlib>
#include <filesystem>

#ifndef KELO_RESOURCES_DIR
// A relative path, so it depends on the working directory.
#define KELO_RESOURCES_DIR "resources"
#endif

namespace engine {
namespace {

// An unset variable and an empty one both give an empty string.
std::string fromEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

// A lone "/" is kept, since it names the root.
std::string withoutTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

}  // namespace

// KELO_CONFIG_DIR is used as given; the other bases get a subfolder, so HOME=/home/u gives
// /home/u/.config/kelo-kelo.
std::string configDirectory() {
    std::string dir = fromEnv("KELO_CONFIG_DIR");
    if (dir.empty()) {
        std::string base = fromEnv("XDG_CONFIG_HOME");
        if (base.empty()) {
            std::string home = fromEnv("HOME");
            base = (home.empty() ? std::string(".") : home) + "/.config";
        }
        dir = withoutTrailingSlash(base) + "/kelo-kelo";
    }
    dir = withoutTrailingSlash(dir);
    std::error_code ec;
    // With the error code this does not throw; the path is returned even if creation failed.
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::string resourcesDirectory() {
    std::string dir = fromEnv("KELO_RESOURCES");
    return withoutTrailingSlash(dir.empty() ? std::string(KELO_RESOURCES_DIR) : dir);
}

}  // namespace engine
