// Watches boards as the trace does, keeping each board's records in memory instead of writing them.
#pragma once

#include <map>
#include <vector>

#include "board/TraceRecord.h"
#include "board/hBoard.h"

class TraceRecorder : public hBoardObserver {
public:
    void BoardChanged(const hBoard& board, Change change) override {
        records[board.getTag()].push_back(TraceRecord::Of(board, change));
    }
    // What two boards must share when one replays the other: each record's change, turn, grid and
    // points not yet turned into garbage (the garbage counters follow each side's own clock).
    static std::vector<TraceRecord> Shared(std::vector<TraceRecord> records) {
        for (TraceRecord& r : records) r.board = r.pending = r.incoming = 0;
        return records;
    }
    std::map<int, std::vector<TraceRecord>> records;  // by board tag
};
