// Counts every allocation made through operator new in this program, so a benchmark can report how
// many a stretch of game code made.
#pragma once

#include <cstdint>

namespace bench {
// Allocations since the program started.
uint64_t allocations();
}  // namespace bench
