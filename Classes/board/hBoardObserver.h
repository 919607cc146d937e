// Who watches a board's turns from outside the game: each change of its grid that a turn is made of.
#pragma once

class hBoard;

// A board works without one; a trace of a match (kelo --trace) plugs in here. Main thread, from inside
// the board's cycle or replay; the board's fields are current when the call comes.
class hBoardObserver {
public:
    enum class Change {
        NewGame,  // SetGame has emptied the board
        Lock,     // a pair was written into the grid (the board's own or a replayed lock)
        Clear,    // a clearing step removed pieces, and they have left the grid
        Garbage,  // garbage was written above the well and has fallen onto the stack
    };

    virtual ~hBoardObserver() = default;

    virtual void BoardChanged(const hBoard& board, Change change) = 0;
};
