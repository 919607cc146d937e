// Settings and logging shared by kelo-web and kelo-game.
#include "ServerSettings.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <mutex>

namespace web {

// The whole text must be used up, so "80x", " 80" and an empty string fail. The port may have been
// written even when the result is false, as with 70000, so callers must look at the result first.
bool parsePort(const std::string& text, int& port) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    return ec == std::errc() && ptr == text.data() + text.size() && port >= 0 && port <= 65535;
}

void ServerLog::operator()(const std::string& line) const {
    // The mutex is static and so shared by all ServerLog objects and their copies; lines from
    // different instances cannot mix either.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::cerr << program_ << ": " << line << std::endl;
}

engine::ConfigFile loadServerSettings(const std::string& path, const LogLine& log) {
    std::error_code ec;
    // The error_code overload reports problems without throwing. A missing path does not count as
    // existing, so it passes the check below and is reported through fileFound().
    auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        log(path + " is not a regular file; using the environment only");
        return engine::ConfigFile::parse("");
    }
    engine::ConfigFile config = engine::ConfigFile::load(path);
    if (!config.fileFound()) log("no settings file at " + path + "; using the environment only");
    for (const std::string& problem : config.problems()) {
        // The problem reads "line N: <the line>"; only "line N" goes to the log.
        log(path + " " + problem.substr(0, problem.find(':')) + " is malformed and ignored");
    }
    return config;
}

}  // namespace web
