// The draw seed: a fixed value when one was given, the wall clock's seconds otherwise.
#include "engine/RandomSeed.h"

#include <ctime>

namespace engine {

namespace {
std::optional<long> fixedSeed;
}

void fixDrawSeed(std::optional<long> seed) { fixedSeed = seed; }

long drawSeed() { return fixedSeed ? *fixedSeed : long(std::time(nullptr)); }

}  // namespace engine
