// Boards for the computer's tests: the board fixture with the computer on the opponent's board, and a
// pair held where the steering can act on it.
#pragma once

#include "BoardFixture.h"

class AiTest : public BoardTest {
protected:
    // Both boards built and set up; the opponent's board is the computer's at `level`.
    void computer(int level, hBoardItems items = {}) {
        host.items = items;
        build();
        opponent->aiEnabled = true;
        opponent->aiLevel = level;
    }
    // The next pair's kinds, for the selection routines.
    void pair(int first, int second) {
        opponent->firstType = first;
        opponent->secondType = second;
    }
    // Runs selection routine 1-4 on the opponent's board.
    void select(int strategy) {
        opponent->aiStrategy = strategy;
        opponent->AiChoose();
    }
    // A pair in play on the computer's board at column `column`, the steering's timer run out.
    void heldAt(int column, int orientation) {
        pairAt(opponent, engine::Vec2(board::kColumnWidth * column, 600), orientation);
        opponent->aiThinkTimer = 0;
        opponent->aiDropTried = false;
        opponent->hardDrop = false;
    }
};
