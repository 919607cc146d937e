// The single-play HUD beside the board: time, chains and garbage of the game and of its last chain.
#pragma once

#include "engine/ControlButton.h"
#include "engine/Scene.h"

class hMsgbox;

class hSingle : public engine::Layer {
public:
    // Children: the captions picture and the nine digit labels.
    static constexpr int kBack = 1, kMinutes = 2, kSeconds = 3, kMaxChain = 4, kChainSteps = 5, kAttackTotal = 6,
                         kLastMinutes = 7, kLastSeconds = 8, kLastChain = 9, kLastAttack = 10;
    // Under the match screen: the HUD, the pause menu and the pause button; in the menu's panel
    // the resume, retry and exit buttons.
    static constexpr int kTagHud = 2500, kTagPause = 2502;
    static constexpr int kTagResume = 2412, kTagRetry = 2413, kTagExit = 2403;
    static constexpr float kWidth = 301, kHeight = 627;

    // The HUD of 301 x 627 (placed by its lower-left corner), its labels at the positions of the
    // player's language, showing its zero fields.
    static hSingle* create();

    // Counts a second of `elapsed` every 1.0 s from now; pausing the board does not stop it.
    void Start();
    // Stops the clock.
    void Stop();
    // Sets the seven fields to 0 (the labels keep their text until Refresh).
    void Reset();
    // Writes the seven fields into the labels.
    void Refresh();
    // The clock's tick: `elapsed` + 1, then Refresh.
    void Step(float dt);
    // A turn of the player's board has ended with the board's counters; a turn without a chain
    // (`chain` < 1) changes nothing, one with a chain becomes the last chain shown.
    void ReportTurn(int chain, int boardAttackTotal, int boardChainSteps, int boardMaxChain);

    // The pause menu with resume, retry and exit in its panel, hidden; the screen wires the buttons.
    static hMsgbox* CreateMenu();
    // The pause button at the window's upper right, disabled until the game starts.
    static engine::ControlButton* CreatePauseButton();

    int elapsed = 0;
    int maxChain = 0;
    int chainSteps = 0;
    int attackTotal = 0;
    int lastChainTime = 0;
    int lastChain = 0;
    int lastAttack = 0;

protected:
    hSingle() = default;
    bool init();
};
