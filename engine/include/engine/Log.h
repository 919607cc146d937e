// The one log function of the game, the engine and the tools: a whole line with its subsystem's name.
#pragma once

#include <functional>
#include <string>

namespace engine {

// Info lines (what a run did: the language chosen) go to standard output; warnings and errors (what
// went wrong and what the program does instead) go to standard error.
enum class LogLevel { Info, Warning, Error };

// Writes "<subsystem>: <printf-formatted text>" and a line break as one write, from any thread.
void logLine(LogLevel level, const char* subsystem, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Receives every line (without its line break) instead of the standard streams; an empty function
// gives them back. For tests that check what was logged.
using LogSink = std::function<void(LogLevel, const std::string&)>;
void setLogSink(LogSink sink);

}  // namespace engine
