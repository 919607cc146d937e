// A benchmark's own settings folder and the headless backend.
#include "HeadlessRun.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace framebench {

// Makes the folder, points KELO_CONFIG_DIR at it, then opens the backend; the returned object owns
// both.
std::unique_ptr<HeadlessRun> HeadlessRun::open(const std::string& program, std::string& error) {
    std::string pattern = "/tmp/kelo-" + program + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp fills in the X's in place, so it needs a writable, terminated buffer.
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        error = std::string("settings folder: ") + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<HeadlessRun> run(new HeadlessRun());
    run->folder_ = name.data();
    setenv("KELO_CONFIG_DIR", run->folder_.c_str(), 1);
    engine::SdlBackendOptions options;
    options.headless = true;
    run->backend_ = engine::SdlBackend::open(options, error);
    // Dropping `run` here runs the destructor, which removes the folder.
    if (!run->backend_) return nullptr;
    return run;
}

HeadlessRun::~HeadlessRun() {
    // Members outlive the destructor's body, so the backend is closed explicitly first.
    backend_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace framebench
