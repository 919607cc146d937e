// [Board][Trace] What a board tells its observer: a record after each new game, lock, clearing step
// and garbage fall, with the turn, the counters and the grid as they stand then.
#include "BoardFixture.h"
#include "TraceRecorder.h"

namespace {
using Change = hBoardObserver::Change;

// A grid as the trace writes it, from rows given bottom first; the rest empty.
std::string grid(std::vector<std::string> rows) {
    rows.resize(board::kRows, "000000");
    std::string text;
    for (const std::string& row : rows) text += (text.empty() ? "" : "/") + row;
    return text;
}
}  // namespace

TEST_F(BoardTest, ATurnIsTracedAsItsLockItsClearingStepsAndItsGarbage) {
    build(false, 0, 0);  // the first pair is 4 under 3
    TraceRecorder trace;
    player->setObserver(&trace);
    layout(player, {"43....", "43....", "43...."});
    player->pendingGarbage = 12;  // the chain's five units leave seven to fall
    player->Start();
    ASSERT_GT(until([&] { return player->state == hBoard::Falling; }), 0);
    player->MoveMini(TouchType::Left);
    player->MoveMini(TouchType::Left);
    player->MoveMini(TouchType::Drop);
    ASSERT_GT(until([&] { return player->piecesSpawned == 4; }), 0);

    const std::vector<TraceRecord>& r = trace.records[hBoard::kPlayerTag];
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(trace.records.count(hBoard::kOpponentTag), 0u) << "only the watched board reports";
    const Change changes[] = {Change::Lock, Change::Clear, Change::Clear, Change::Garbage};
    const std::string grids[] = {
        grid({"430000", "430000", "430000", "400000", "300000"}),
        grid({"030000", "030000", "030000", "000000", "300000"}),  // the 4s gone, the 3 not fallen yet
        grid({}),
        grid({"555555", "500000"}),  // seven blocks from the left, fallen onto the floor
    };
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].board, hBoard::kPlayerTag);
        EXPECT_EQ(r[i].change, changes[i]) << i;
        EXPECT_EQ(r[i].turn, 1) << i;
        EXPECT_EQ(r[i].grid, grids[i]) << i;
    }
    EXPECT_EQ(r[0].pending, 12);
    EXPECT_EQ(r[2].pending, 7) << "the second step's units cancelled five";
    EXPECT_EQ(r[3].pending, 0);
    EXPECT_EQ(r[3].remainder, player->attackRemainder);

    player->SetGame();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[4].change, Change::NewGame);
    EXPECT_EQ(r[4].turn, 0);
    EXPECT_EQ(r[4].grid, grid({}));
}
