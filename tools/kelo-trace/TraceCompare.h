// Two programs' board traces side by side: what each program's own board did (1001) against what the
// other program replayed of it (its 1002), game by game and record by record.
#pragma once

#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "board/TraceRecord.h"

// One program's trace: for each board tag, its games in order, each the records from its "game"
// record (included) to the next.
struct BoardTrace {
    std::map<int, std::vector<std::vector<TraceRecord>>> games;

    // Reads a trace; nothing, with the line that is not a record in `error`, when it cannot.
    static std::optional<BoardTrace> Read(std::istream& in, std::string& error);
    static std::optional<BoardTrace> ReadFile(const std::string& path, std::string& error);
};

// One board of one game and its replay. The replay runs later than the board it follows and either
// side may stop first when the match ends, so the records are compared in order over the length both
// have; time plays no part.
struct ReplayComparison {
    size_t played = 0;    // records of the board itself
    size_t replayed = 0;  // records of its replay
    // The turns of the last record of each: how far the replay got.
    int playedTurns = 0;
    int replayedTurns = 0;
    // The first record whose change, turn or grid differ, and the two records there.
    std::optional<size_t> firstDifference;
    TraceRecord playedRecord, replayedRecord;
    // Records both have whose `attackRemainder` differ, and whether the last of them does.
    size_t remainderDifferences = 0;
    bool remainderDiffersAtEnd = false;
    // Records both have whose pending or incoming garbage differ. Expected: each side commits the
    // other's garbage at its own moment (a release there), so these counters follow the clock.
    size_t garbageCounterDifferences = 0;
    // All-clear bonuses each side gave (a lock with 2100 or more points not yet turned into garbage).
    int playedAllClears = 0;
    int replayedAllClears = 0;

    bool agrees() const { return !firstDifference; }
};

struct GameComparison {
    int game = 0;                // from 1
    ReplayComparison firstOwn;   // the first trace's board 1001, replayed as the second's 1002
    ReplayComparison secondOwn;  // the second trace's board 1001, replayed as the first's 1002

    bool agrees() const { return firstOwn.agrees() && secondOwn.agrees(); }
    bool remainderDiffersAtEnd() const { return firstOwn.remainderDiffersAtEnd || secondOwn.remainderDiffersAtEnd; }
};

struct TraceComparison {
    size_t firstGames = 0, secondGames = 0;  // games each trace holds; the common ones are compared
    std::vector<GameComparison> games;

    bool agrees() const;
    // A paragraph per game and a summary line (see the README's board trace).
    std::string Describe() const;
};

TraceComparison CompareTraces(const BoardTrace& first, const BoardTrace& second);
