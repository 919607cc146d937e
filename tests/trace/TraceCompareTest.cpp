// [Trace] Record lines read back as they were written, broken lines refused, and two programs' traces
// compared: a replay that stops early still agrees, a different grid is found where it first differs.
#include <gtest/gtest.h>

#include <sstream>

#include "TraceCompare.h"

namespace {

using Change = hBoardObserver::Change;

// A grid from rows given bottom first, the rest empty.
std::string grid(std::vector<std::string> rows) {
    // Rows above the given ones become empty, so every grid has 24 rows of six cells: 24 * 6 cells
    // and 23 slashes make 167 characters.
    rows.resize(24, "000000");
    std::string text;
    for (const std::string& row : rows) text += (text.empty() ? "" : "/") + row;
    return text;
}

// The arguments are not in the order of the fields: `pending` comes before `remainder` in
// TraceRecord, with a field between them that stays 0 here.
TraceRecord record(int board, Change change, int turn, std::vector<std::string> rows, int remainder = 0, int pending = 0) {
    return TraceRecord{board, change, turn, pending, 0, remainder, grid(std::move(rows))};
}

std::string lines(const std::vector<TraceRecord>& records) {
    std::string text;
    for (const TraceRecord& r : records) text += r.Line() + "\n";
    return text;
}

BoardTrace read(const std::vector<TraceRecord>& records) {
    std::istringstream in(lines(records));
    std::string error;
    auto trace = BoardTrace::Read(in, error);
    EXPECT_TRUE(trace) << error;
    // A trace that is refused fails the test through EXPECT_TRUE but still returns an empty trace,
    // so the caller never dereferences a missing value.
    return trace ? *trace : BoardTrace{};
}

// One game on both boards: `own` played on 1001, `replayed` the other program's board on 1002.
std::vector<TraceRecord> game(const std::vector<TraceRecord>& own, const std::vector<TraceRecord>& replayed) {
    // Each board needs its NewGame record first, because BoardTrace::Read refuses records ahead of
    // it. It takes index 0, so the records of turns() sit at 1 to 4 of their board.
    std::vector<TraceRecord> out = {record(1001, Change::NewGame, 0, {}), record(1002, Change::NewGame, 0, {})};
    out.insert(out.end(), own.begin(), own.end());
    out.insert(out.end(), replayed.begin(), replayed.end());
    return out;
}

// A turn of a board with tag `board`: a lock, a clear, a garbage fall.
std::vector<TraceRecord> turns(int board, int remainderAtEnd = 10) {
    // The grids depend on nothing but this list, so turns(1001) and turns(1002) agree until a test
    // edits one. Only the last record takes `remainderAtEnd` and a pending count of 3.
    return {record(board, Change::Lock, 1, {"120000"}, 2), record(board, Change::Lock, 2, {"120000", "110000"}, 2),
            record(board, Change::Clear, 2, {"020000"}, 40),
            record(board, Change::Garbage, 2, {"525555", "500000"}, remainderAtEnd, 3)};
}

TEST(TraceRecord, ALineReadsBackAsTheRecordItWasWrittenFrom) {
    const TraceRecord r = record(1002, Change::Garbage, 17, {"555555", "123400"}, 69, 4);
    // These 22 characters are everything before the grid: board, change, turn 17, pending 4, the
    // constant 0, remainder 69.
    EXPECT_EQ(r.Line().substr(0, 22), "1002 garbage 17 4 0 69");
    const auto back = TraceRecord::Parse(r.Line());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, r);
}

TEST(TraceRecord, LinesThatAreNotRecordsAreRefused) {
    const std::string good = record(1001, Change::Lock, 3, {"110000"}).Line();
    ASSERT_TRUE(TraceRecord::Parse(good));
    // Each line breaks one rule: nothing at all, a space after or before, one cell short, one
    // whole row short (seven characters with its slash), an unknown change, a turn that is no
    // number, 167 characters without slashes, a letter in a cell, a doubled space.
    for (const std::string& bad : {
             std::string(""), good + " ", " " + good, good.substr(0, good.size() - 1), good.substr(0, good.size() - 7),
             "1001 drop" + good.substr(9), "1001 lock x" + good.substr(11), "1001 lock 3 0 0 0 " + std::string(167, '0'),
             good.substr(0, 30) + "a" + good.substr(31), "1001  lock" + good.substr(9)}) {
        EXPECT_FALSE(TraceRecord::Parse(bad)) << "'" << bad << "'";
    }
}

TEST(BoardTrace, RecordsBeforeABoardsFirstGameAreRefused) {
    std::istringstream in(record(1001, Change::Lock, 1, {"110000"}).Line() + "\n");
    std::string error;
    EXPECT_FALSE(BoardTrace::Read(in, error));
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

TEST(TraceCompare, AReplayThatStopsEarlyAgreesOverWhatBothHave) {
    auto first = game(turns(1001), turns(1002));
    auto second = game(turns(1001), turns(1002));
    second.pop_back();  // the second program's replay of the first stopped before the garbage fell
    const TraceComparison c = CompareTraces(read(first), read(second));
    ASSERT_EQ(c.games.size(), 1u);
    EXPECT_TRUE(c.agrees()) << c.Describe();
    // Five records are the NewGame and the four of turns(); the replay has four because its
    // garbage record was popped.
    EXPECT_EQ(c.games[0].firstOwn.played, 5u);
    EXPECT_EQ(c.games[0].firstOwn.replayed, 4u);
    // The played board ends at remainder 10 and the shorter replay at 40, yet this is false: the
    // end meant is the last record both have, the clear, with 40 on each side.
    EXPECT_FALSE(c.games[0].firstOwn.remainderDiffersAtEnd);
}

TEST(TraceCompare, TheFirstRecordWhoseGridDiffersIsReported) {
    auto replay = turns(1002);
    replay[2].grid = grid({"000000"});
    const TraceComparison c = CompareTraces(read(game(turns(1001), turns(1002))), read(game(turns(1001), replay)));
    EXPECT_FALSE(c.agrees());
    // Only board 1002 of the second trace was edited. The other pairing, board 1001 of the second
    // trace with board 1002 of the first, must stay untouched by it.
    EXPECT_TRUE(c.games[0].secondOwn.agrees());
    const ReplayComparison& d = c.games[0].firstOwn;  // the second program's replay of the first's board
    ASSERT_TRUE(d.firstDifference);
    EXPECT_EQ(*d.firstDifference, 3u) << "the game record, two locks, then the clear";
    EXPECT_EQ(d.playedRecord.change, Change::Clear);
    // firstDifference counts from 0 and the text from 1, so index 3 is told as record 4.
    EXPECT_NE(c.Describe().find("record 4 differs"), std::string::npos) << c.Describe();
}

TEST(TraceCompare, AttackRemainderAndGarbageCountersAreReportedWithoutBreakingAgreement) {
    // Only the last record differs: remainder 2110 against 10, and below it pending 0 against 3.
    // The grids stay equal, and they alone decide agreement.
    auto replay = turns(1002, 2110);
    replay[3].pending = 0;
    const TraceComparison c = CompareTraces(read(game(turns(1001), turns(1002))), read(game(turns(1001), replay)));
    EXPECT_TRUE(c.agrees()) << c.Describe();
    const ReplayComparison& d = c.games[0].firstOwn;
    EXPECT_EQ(d.remainderDifferences, 1u);
    EXPECT_TRUE(d.remainderDiffersAtEnd);
    EXPECT_EQ(d.garbageCounterDifferences, 1u);
    EXPECT_EQ(d.playedAllClears, 0);
    EXPECT_EQ(d.replayedAllClears, 1) << "2100 points waiting follow an all-clear";
    EXPECT_TRUE(c.games[0].remainderDiffersAtEnd());
}

TEST(TraceCompare, GamesArePairedInOrderAndAMissingGameIsADifference) {
    auto two = game(turns(1001), turns(1002));
    const auto again = game(turns(1001), turns(1002));
    two.insert(two.end(), again.begin(), again.end());
    const TraceComparison both = CompareTraces(read(two), read(two));
    EXPECT_EQ(both.games.size(), 2u);
    EXPECT_TRUE(both.agrees());
    // The one game that can be paired is equal on both sides, so it is the unpaired second game
    // that makes agrees() false.
    const TraceComparison short_ = CompareTraces(read(two), read(game(turns(1001), turns(1002))));
    EXPECT_EQ(short_.games.size(), 1u);
    EXPECT_FALSE(short_.agrees()) << "the second trace holds one game of two";
}

}  // namespace
