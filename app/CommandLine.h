// The options of the kelo program and their parsing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Language.h"

struct TimedScreenshot {
    double seconds = 0;  // of game time; the first frame drawn at or after it is written
    std::string path;
};

struct CommandLine {
    bool help = false;
    bool headless = false;
    long frames = -1;               // -1: until the window closes (or the game ends)
    std::string screenshot;         // a file written at the end, or a folder of pictures every `every` frames
    long every = 30;                // frames between pictures when `screenshot` is a folder
    std::vector<TimedScreenshot> screenshotsAt;
    std::optional<engine::Language> language;
    engine::Size window{1280, 800};
    // Overrides the stored screen fit for this run.
    enum class Fit { Stored, ShowAll, ExactFit } fit = Fit::Stored;
    // A gallery page to show instead of the intro (a message box or the button kinds).
    std::string gallery;
    // The seed of the game's random draws; without it a window run takes the clock's, a headless run
    // kHeadlessSeed, so headless runs repeat.
    std::optional<long> seed;
    static constexpr long kHeadlessSeed = 1;
    // Opens the match screen in this play mode (1-4) instead of the intro, after the account.
    int match = 0;
    // Mode 3: the stage card (0-11) to choose; -1 none.
    int stage = -1;
    // The computer stage (0-11) that steers the player's board; -1 none.
    int autoplay = -1;
    // The nickname to register when no account is stored; generated when empty.
    std::string nickname;
    // Opens this screen (a name of DirectScenes) instead of the intro, after the account when it needs one.
    std::string scene;
    // Chooses this control type (1-4) as the controls panel does; 0 keeps the stored one.
    int controls = 0;
    // Mode 2: make a room, or join the room of the player with this nickname.
    bool makeRoom = false;
    std::string join;
    // With --scene tutorial: the step position to start at (0-10); -1 the beginning.
    int step = -1;
    // With --match: a line per new game, lock, clearing step and garbage fall of both boards goes here.
    std::string trace;
    // Online autoplay: the run ends after this many matches; 0 plays on.
    int matches = 0;
};

// Parses argv; on a mistake returns nothing and says what was wrong in `error`.
std::optional<CommandLine> parseCommandLine(int argc, char** argv, std::string& error);

// The text of --help.
std::string usageText();
