// The screens the frame benchmark records, each brought up on the Director the way `kelo --headless`
// would show it.
//
// To add a screen, append a HeadlessScreen to the list in HeadlessScreens.cpp: a name for the table
// and a bringUp that starts from a reset Director with the headless backend open (launch the game
// with launchGame() or run a scene of your own), then advances the clock with runFrames() to the
// moment worth measuring. The benchmark records the frame the Director would draw next, so whatever
// bringUp leaves on the screen is what is measured. Recording needs no renderer; bringUp runs
// without one so that reaching the moment costs no drawing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"

namespace framebench {

struct HeadlessScreen {
    std::string name;
    std::function<void(engine::Director&)> bringUp;
};

const std::vector<HeadlessScreen>& headlessScreens();

// The game's launch: settings, language, screen fit and the intro, as the program starts it.
void launchGame();
// Fixed-step frames with every picture asked for delivered at the start of the next frame, as a
// headless run of the program does.
void runFrames(engine::Director& director, int frames);
// The frames of `seconds` of game time.
int framesOf(double seconds);

}  // namespace framebench
