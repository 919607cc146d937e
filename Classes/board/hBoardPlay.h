// The board's standard driver: the items and the computer player joined to the turn cycle.
#pragma once

#include "board/hBoard.h"
#include "board/hBoardDriver.h"

// Stateless, so one serves every board: the match screen and headless matches install it with
// `board->setDriver(hBoardPlay::get())`.
class hBoardPlay : public hBoardDriver {
public:
    static hBoardPlay* get() {
        static hBoardPlay play;
        return &play;
    }

    // A new game: every item effect ends, and the player's buttons show the items it brought.
    void GameSet(hBoard& board) override {
        board.ResetSkill();
        board.RePositionButton();
    }
    void PairReleased(hBoard& board) override { board.AiChoose(); }
    void Falling(hBoard& board, float dt) override { board.AiMoveVeryEasy(dt); }
    void ItemEvent(hBoard& board, int item) override { board.UseItem(item); }
};
