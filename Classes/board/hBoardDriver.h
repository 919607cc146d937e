// The seams through which the computer and the items join a board's cycle.
#pragma once

class hBoard;

// A board works without one; the computer player and the item effects plug in here. Main thread.
class hBoardDriver {
public:
    virtual ~hBoardDriver() = default;

    // `SetGame` has copied the panel's item flags: lay out item buttons and reset timers.
    virtual void GameSet(hBoard& board) = 0;
    // A pair was just released on a board with `aiEnabled`: choose where it goes.
    virtual void PairReleased(hBoard& board) = 0;
    // Every run of the falling state on a board with `aiEnabled` while the pair can still fall.
    virtual void Falling(hBoard& board, float dt) = 0;
    // A replayed item event (1 cloud, 2 bubble, 3 magnet; any other number is passed on too).
    virtual void ItemEvent(hBoard& board, int item) = 0;
};
