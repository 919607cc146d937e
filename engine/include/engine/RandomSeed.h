// The seed the game's random draws start from: the clock's by default, a fixed one for repeatable runs.
#pragma once

#include <optional>

namespace engine {

// Makes every later drawSeed() return `seed`; nothing goes back to the clock. Called by the program
// before the game starts, and by tests.
void fixDrawSeed(std::optional<long> seed);

// The seed a screen hands srand48 when it (re)starts its draws: the fixed one, else the clock's.
long drawSeed();

}  // namespace engine
