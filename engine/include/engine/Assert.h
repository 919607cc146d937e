// Programmer errors: loud (a log line saying what the caller did wrong, then abort) in debug and
// sanitizer builds, ignored in release builds where the engine carries on as if the call were not made.
#pragma once

namespace engine {

#if !defined(NDEBUG) || defined(KELO_CHECKS)
inline constexpr bool kProgrammerChecks = true;
#else
inline constexpr bool kProgrammerChecks = false;
#endif

// Logs "programmer error: <message> (<condition> at file:line)" and aborts.
[[noreturn]] void programmerError(const char* condition, const char* message, const char* file, int line);

}  // namespace engine

// KELO_ASSERT(condition, "what the caller did wrong"): the condition must hold.
#define KELO_ASSERT(condition, message)                                                              \
    do {                                                                                             \
        if (::engine::kProgrammerChecks && !(condition))                                             \
            ::engine::programmerError(#condition, message, __FILE__, __LINE__);                      \
    } while (false)
