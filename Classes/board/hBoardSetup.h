// The two boards of a match and their set-up, as the match screen must do it (and tests, the board
// demo and kelo-sim with it): host, driver, sides, the reporting board, item levels, a new game.
#pragma once

#include "board/hBoard.h"

namespace engine {
class Node;
}

// Holds the two boards; neither is owned (the parent node they were added to keeps them).
class hBoardSetup {
public:
    hBoard* player = nullptr;    // child 1001, on the left
    hBoard* opponent = nullptr;  // child 1002, on the right

    // True for the play modes that run over the game server: quick match and room match.
    static bool IsOnline(int gameMode);

    // Creates both boards and adds them to `parent` as children 1001 and 1002 (z-order = tag); no side yet.
    static hBoardSetup Add(engine::Node* parent);
    // Lays both out as the match screen shows them: scale 0.95, anchor (0, 0), 120 in from the edges of a
    // screen `screenWidth` wide, 50 up.
    void Place(float screenWidth) const;
    // Once, after Add: both get `host` and the standard driver, then their sides; in the online modes the
    // player's board reports (`sender`) and both run networked, in the others neither.
    void Join(hBoardHost* host, int gameMode) const;
    // The upgrade levels of `board`'s player, as its player panel holds them; read by each item use.
    static void SetItemLevels(hBoard* board, int cloud, int bubble, int magnet);
    // The computer plays `board` at `stage` (0-11), its three items at level 4 x stage + 2.
    static void SeatComputer(hBoard* board, int stage);
    // A new game on both from sequence positions (seqA, seqB); both stay idle until Start.
    void NewGame(int seqA, int seqB) const;
    // Both boards release their first pair at their next cycle.
    void Start() const;
};
