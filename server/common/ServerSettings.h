// What both servers do alike at start: read kelo.conf, take ports from the command line, log a line.
#pragma once

#include "engine/ConfigFile.h"

#include <functional>
#include <string>

namespace web {

using LogLine = std::function<void(const std::string& line)>;

// A port given on the command line: plain decimal 0..65535 (0: any free port).
bool parsePort(const std::string& text, int& port);

// Writes "<program>: <line>" to standard error, one whole line at a time from any thread.
class ServerLog {
public:
    explicit ServerLog(std::string program) : program_(std::move(program)) {}
    void operator()(const std::string& line) const;

private:
    std::string program_;
};

// Reads the settings file at `path` with its environment overrides. Logs a missing file, a path that
// is no regular file (read as none), and each malformed line by its number only: such a line may
// hold a signature text.
engine::ConfigFile loadServerSettings(const std::string& path, const LogLine& log);

}  // namespace web
