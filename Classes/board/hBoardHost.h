// What a board asks of the screen that hosts it: the other board, the judge, effects, panels, reports.
#pragma once

#include "board/PacketData.h"
#include "engine/Geometry.h"

class hBoard;

// The three item flags of a board's player panel.
struct hBoardItems {
    bool cloud = false;
    bool bubble = false;
    bool magnet = false;
};

// Implemented by the match screen (and by anything else that hosts two boards, such as a test or a
// headless match). All calls come on the main thread from inside the board's cycle or operations.
class hBoardHost {
public:
    virtual ~hBoardHost() = default;

    // The opponent of `board` (tag 1002 for 1001 and the reverse); null when there is none.
    virtual hBoard* OtherBoard(const hBoard& board) = 0;
    // `board` found its top-out cell occupied when a new pair was due; the host ends the match.
    virtual void Judge(hBoard& board) = 0;
    // One cleared colour of a clearing step: `position` in board units, `attack` the step's units.
    virtual void AttackEffect(hBoard& board, engine::Vec2 position, int attack, int colour) = 0;
    // The chain counter at the first cleared colour of a step.
    virtual void ShowCombo(hBoard& board, engine::Vec2 position) = 0;
    // The item flags of the player panel that belongs to `board`, read by `SetGame`.
    virtual hBoardItems PanelItems(const hBoard& board) = 0;
    // Single play: board 1001 releases a pair after a turn with a chain; its counters are current.
    virtual void SingleTurnReport(const hBoard& board) = 0;
    // A decision or move of a reporting (`sender`) board, in the order it was taken.
    virtual void BoardReport(hBoard& board, const PacketData& event) = 0;
};
