// The log line: formatted once, written whole under a lock so threads never interleave within a line.
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex logMutex;
LogSink logSink;
}  // namespace

void logLine(LogLevel level, const char* subsystem, const char* format, ...) {
    std::va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string line = std::string(subsystem) + ": ";
    const size_t start = line.size();
    line.resize(start + size_t(length > 0 ? length : 0) + 1);
    std::vsnprintf(line.data() + start, line.size() - start, format, again);
    va_end(again);
    line.pop_back();  // the terminating zero

    std::lock_guard<std::mutex> lock(logMutex);
    if (logSink) {
        logSink(level, line);
        return;
    }
    line += '\n';
    FILE* stream = level == LogLevel::Info ? stdout : stderr;
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(logMutex);
    logSink = std::move(sink);
}

}  // namespace engine
