// Attack and garbage: cancelling against what is owed, sending the rest, and dropping blocks.
#include <algorithm>
#include <cstdlib>

#include "board/hBlock.h"
#include "board/hBoard.h"
#include "shell/hGame.h"

namespace {
constexpr int kFirstGarbageRow = 16;
constexpr int kLastGarbageRow = 22;
constexpr int kSlots = board::kColumns * (kLastGarbageRow - kFirstGarbageRow + 1);  // 42
// Five full rows of six.
constexpr int kMostPerDrop = 30;
}  // namespace

// An attack first pays off what this board owes, and the opponent receives just the surplus. With
// 4 owed and 10 units, both counters go to zero and 6 units are sent; with nothing owed, all 10 go
// across.
void hBoard::AttackCalc(int units) {
    hBoard* other = Other();
    const int owed = pendingGarbage + incomingGarbage;
    if (owed == 0) {
        if (other) {
            other->ReceiveGarbage(units);
            other->ShowOwed(0.4f);
        }
    } else if (owed >= units) {
        // Incoming garbage is cancelled before pending garbage. With 5 pending, 3 incoming and 6
        // units, incoming goes to 0 and pending to 5 + 3 - 6 = 2.
        if (incomingGarbage >= units) {
            incomingGarbage -= units;
        } else {
            pendingGarbage = pendingGarbage + incomingGarbage - units;
            incomingGarbage = 0;
        }
        ShowOwed(0.4f);
    } else {
        incomingGarbage = 0;
        pendingGarbage = 0;
        ShowOwed(0.4f);
        if (other) {
            other->ReceiveGarbage(units - owed);
            other->ShowOwed(0.8f);
        }
    }
}

void hBoard::ReceiveGarbage(int units) { incomingGarbage += units; }

// Garbage waits in two stages. ReceiveGarbage fills the incoming one, and NewMini calls this on
// the opponent, so what a board sent during its turn becomes pending when it releases its next
// pair.
void hBoard::CommitGarbage() {
    pendingGarbage += incomingGarbage;
    incomingGarbage = 0;
}

void hBoard::ShowTurnGarbage() {
    if (pendingGarbage <= 0) return;
    ClearWell();
    // The pair comes back as end first, then start, the order BlockDrop takes. The count reads the
    // grid, so the well has to be emptied before it.
    const auto [end, start] = BlockDropCount();
    BlockDrop(end, start);
    // Whatever exceeds the cap of one drop is discarded: of 35 pending, 30 are written and 5
    // forgotten.
    pendingGarbage = 0;
}

void hBoard::ShowOwed(float delay) {
    if (block_) block_->Set(pendingGarbage + incomingGarbage, delay);
}

std::pair<int, int> hBoard::BlockDropCount() { return BlockDropCountFrom(int(lrand48() % board::kColumns)); }

std::pair<int, int> hBoard::BlockDropCountFrom(int randomColumn) const {
    const int a = board::clampInt(randomColumn, 0, board::kColumns - 1);
    int start = 0;
    if (grid[a][board::kVisibleRows - 1] != Empty) {
        int lowest = board::kVisibleRows;  // only columns below the top visible row can take the run
        for (int c = board::kColumns - 1; c >= 0; --c) {
            const int h = ColumnHeight(c, board::kMeasuredRows);
            // The strict comparison, walking from the right, leaves a tie with the rightmost of
            // the lowest columns.
            if (h < lowest) {
                lowest = h;
                start = c;
            }
        }
    }
    const int n = pendingGarbage;
    if (n >= kMostPerDrop) return {kMostPerDrop, 0};
    if (n <= 0) return {0, a};
    // Slots run on into the next row. Five blocks from column 4 use slots 4 to 8: columns 4 and 5
    // of row 16, then columns 0 to 2 of row 17.
    if (n <= 5) return {a + n, a};
    return {n, start};
}

void hBoard::BlockDrop(int end, int start) {
    // The slots may come from the opponent's report: only rows 16-22 of the well are written.
    const int from = board::clampInt(start, 0, kSlots);
    // The end is exclusive, and a start at or beyond it writes nothing.
    const int to = board::clampInt(end, 0, kSlots);
    int count = 0;
    for (int k = from; k < to; ++k) {
        const int c = k % board::kColumns, r = kFirstGarbageRow + k / board::kColumns;
        if (grid[c][r] != Empty) continue;
        grid[c][r] = Block;
        ++count;
    }
    // Filled cells were skipped, so the debt falls by the blocks written, not by the length of the
    // range.
    pendingGarbage = std::max(0, pendingGarbage - count);
    hGame::get()->playSound(count > 17 ? "sfx_block3.mp3" : count >= 6 ? "sfx_block2.mp3" : "sfx_block1.mp3");
    if (block_) block_->Set(pendingGarbage + incomingGarbage, 0.1f);
    // Gravity runs before the notification, because observers expect the garbage to be lying on
    // the stack already.
    AllDropMini();
    Notify(hBoardObserver::Change::Garbage);
}
