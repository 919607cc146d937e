// The end of a programmer error: one clear line, then abort so a debugger or the sanitizer shows where.
#include "engine/Assert.h"

#include <cstdlib>

#include "engine/Log.h"

namespace engine {

void programmerError(const char* condition, const char* message, const char* file, int line) {
    logLine(LogLevel::Error, "programmer error", "%s (%s at %s:%d)", message, condition, file, line);
    std::abort();
}

}  // namespace engine
