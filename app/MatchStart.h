// `kelo --match MODE`: an account first (the stored one checked, or a new one registered, as the
// title would), then the match screen in that play mode instead of the intro and the title.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Scene;
}
class hBoardTrace;

struct MatchStartOptions {
    int mode = 0;          // a PlayMode
    int stage = -1;        // mode 3: stage card to choose (opened in memory for this run); -1 none
    int autoplay = -1;     // the computer stage that steers the player's board; -1 the player does
    std::string nickname;  // registered when no account is stored; generated when empty
    // Another screen to open once the account is had, instead of the match screen (kelo --scene).
    std::function<engine::Scene*()> screen;
    bool makeRoom = false;  // mode 2 with autoplay: the screen makes a friend room
    std::string join;       // mode 2 with autoplay: the screen joins this player's room
    hBoardTrace* trace = nullptr;  // watches both boards of the match screen; not owned
    int matches = 0;               // online autoplay: the run ends after this many matches; 0 plays on
};

class MatchStart {
public:
    // Runs a waiting scene and sends the account's request; the match screen follows its reply. A
    // refused or failed account ends the run with a message on stderr (see failed()).
    static void Begin(const MatchStartOptions& options);
    // Runs zero-length frames (game time stands still) until the screen is open or the account
    // failed, at most `seconds` of real time, so that timed pictures count from the screen's opening.
    static void WaitForAccount(double seconds);
    // True once the account could not be had; the run then ends.
    static bool failed();
};
