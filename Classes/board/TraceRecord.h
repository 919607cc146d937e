// One line of a board trace (kelo --trace): which board, what changed, its turn, counters and grid.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "board/hBoardObserver.h"

class hBoard;

// A record as the trace writes it, one line of text:
//   BOARD CHANGE TURN PENDING INCOMING REMAINDER GRID
// e.g. "1001 lock 3 0 2 40 120000/100000/000000/...": the board's tag, one of game|lock|clear|garbage,
// the pairs released in this game, `pendingGarbage`, `incomingGarbage`, `attackRemainder`, then the
// grid's 24 rows from the bottom, each its six cells' kinds from the left, rows parted by '/'.
struct TraceRecord {
    int board = 0;
    hBoardObserver::Change change = hBoardObserver::Change::NewGame;
    int turn = 0;
    int pending = 0;
    int incoming = 0;
    int remainder = 0;
    std::string grid;

    // The record of `board` as it is now, just after `change`.
    static TraceRecord Of(const hBoard& board, hBoardObserver::Change change);
    // The line without its line break.
    std::string Line() const;
    // The record of one line (its line break already taken off); nothing when the line is not one.
    static std::optional<TraceRecord> Parse(std::string_view line);
    // The word a change is written as.
    static const char* ChangeName(hBoardObserver::Change change);

    bool operator==(const TraceRecord&) const = default;
};
