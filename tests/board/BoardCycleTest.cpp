// [Board][Cycle] A whole turn with a four-step chain, the turn ends (all-clear, garbage, bubble), the
// top-out and the ends of a match, the magnet band, single play, and a sender's reports.
#include <cmath>

#include "BoardFixture.h"
#include "board/hScore.h"

using engine::Vec2;

namespace {
// The result is rounded up because an animation that ends partway through a frame still takes that
// whole frame: 0.36 s is 21.6 frames and counts as 22. Taking off 1e-6 first keeps a product that
// should be whole, such as 0.8 x 60 = 48, from becoming 49 through floating-point error.
int framesFor(double seconds) { return int(std::ceil(seconds * 60 - 1e-6)); }
constexpr double kSquash = 0.36;
constexpr double kClearing = 0.8;
// The divisor grows with the distance, so a long fall takes less time per row. 12 rows need 0.05 +
// 0.6 / 2.1 = 0.336 s, which is 21 frames.
double dropFall(int rows) { return 0.05 + 0.05 * rows / (1.5 + 0.05 * rows); }
// Two rows need 0.1 + 0.2 / 1.6 = 0.225 s, which is 14 frames; one row needs 0.165 s, which is 10.
double gapFall(int rows) { return 0.1 + rows * 0.1 / (1.5 + 0.05 * rows); }

// Columns bottom to top: 0 = 2 3 4 3, 1 = 2 4 4 3 2, 2 = 1 1 2 4 3. The pair (1, 1) dropped into
// column 3 starts four steps, one colour at a time, and leaves the well empty.
const std::vector<std::string> kFourChain = {".23...", "334...", "442...", "341...", "221..."};
}  // namespace

// The pair joins the two 1s in column 2. Column 2 then falls and connects the four 4s, after them
// the 3s meet in row 1, and the 2s on the floor go last. The expected frames come from the
// durations above, so a changed duration or an added state shifts every later number.
TEST_F(BoardTest, AFourStepChainTurnFromLockToRelease) {
    build(false, 1, 1);  // the first pair is (1, 1)
    layout(player, kFourChain);
    player->Start();
    frames(1);
    ASSERT_EQ(player->state, hBoard::Falling);
    player->MoveMini(TouchType::Right);
    player->MoveMini(TouchType::Drop);

    std::vector<int> clears, releases;
    int lockFrame = -1;
    for (int f = 1; f <= 600 && releases.empty(); ++f) {
        // The state is kept from before the frame so that a change is seen in the frame it
        // happens. f counts from the drop, and the loop ends at the first release or, if the cycle
        // stalls, after 600 frames.
        const int before = player->state;
        frames(1);
        if (before == hBoard::Lock && player->state == hBoard::Join) lockFrame = f;
        if (before == hBoard::Clear && player->state == hBoard::AfterClear && player->clearedTotal > 0) clears.push_back(f);
        if (before == hBoard::Spawn && player->state == hBoard::Falling) releases.push_back(f);
    }
    // Frame arithmetic: an animation started in frame F runs from F + 1 for ceil(seconds x 60)
    // frames, and the cycle sees it ended on the frame after. The pair falls 12 rows at the
    // drop-at-once speed; the gaps of the first two steps are two rows deep, of the third one row.
    ASSERT_EQ(lockFrame, 1);
    // This is 1 + 21 + 22 + 2 = 46. The 2 stands for the extra frame after the fall and the one
    // after the squash, in which the cycle sees the animation ended.
    const int firstClear = lockFrame + framesFor(dropFall(12)) + framesFor(kSquash) + 2;
    const int afterClear = framesFor(kClearing) + 2;  // gravity runs this many frames after a clear
    const int gravity1 = firstClear + afterClear;
    const int secondClear = gravity1 + framesFor(gapFall(2)) + framesFor(kSquash) + 2;
    const int gravity2 = secondClear + afterClear;
    const int thirdClear = gravity2 + framesFor(gapFall(2)) + framesFor(kSquash) + 2;
    const int gravity3 = thirdClear + afterClear;
    const int fourthClear = gravity3 + framesFor(gapFall(1)) + framesFor(kSquash) + 2;
    // Nothing is left to fall: join, an empty clearing step, the turn's end, the release.
    const int release = fourthClear + afterClear + 4;
    // The clears fall on 46, 134, 222 and 306. From a clear to the next gravity is 50 frames, a
    // two-row gap adds 38 and the last one-row gap 34; 306 + 50 + 4 then gives the release at 360.
    EXPECT_EQ(clears, (std::vector<int>{firstClear, secondClear, thirdClear, fourthClear}));
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0], release);
    EXPECT_EQ(release, 360) << "six seconds from lock to release";

    EXPECT_EQ(player->maxChain, 4);
    EXPECT_EQ(player->chainSteps, 4);
    for (int step = 1; step <= 4; ++step) EXPECT_EQ(played("sfx_combo" + std::to_string(step) + ".mp3"), 1);
    // 12 rows of drop, then 40 + 320 + 640 + 1280 points make 0 + 5 + 9 + 18 units; the empty well
    // adds the all-clear.
    EXPECT_EQ(player->attackTotal, 32);
    // Drop and chain make 2292 points; 32 units of 70 points use up 2240 and leave 52. The
    // all-clear's 2100 is added to the remainder and is not yet turned into units at this release.
    EXPECT_EQ(player->attackRemainder, 52 + 2100);
    EXPECT_EQ(player->GetScore()->target, 12 + 40 + 320 + 640 + 1280 + 2100);
    EXPECT_EQ(opponent->pendingGarbage, 32) << "committed by the release";
    EXPECT_EQ(opponent->incomingGarbage, 0);
    EXPECT_EQ(player->piecesSpawned, 4);
}

// The shared turn earns 50 points, too few for a unit, so nothing cancels the pending garbage that
// a test sets before playing it.
class TurnEndTest : public BoardTest {
protected:
    // Column 0 holds two 1s; the first pair (1, 1) dropped on it clears the well. Runs to the next release.
    void playTurn() {
        layout(player, {"1.....", "1....."});
        player->Start();
        frames(1);
        // A pair comes in at column 2, so two moves left put it over column 0, where it completes
        // four 1s.
        player->MoveMini(TouchType::Left);
        player->MoveMini(TouchType::Left);
        player->MoveMini(TouchType::Drop);
        // Each release adds two pieces, so a count of 4 means the second pair is out and the
        // turn's end is over. A timeout gives -1, which fails the check.
        ASSERT_GT(until([&] { return player->piecesSpawned == 4; }), 0);
    }
};

TEST_F(TurnEndTest, AnEmptyWellAtTheTurnsEndGivesTheAllClearBonus) {
    build(false, 1, 1);
    playTurn();
    EXPECT_EQ(player->attackRemainder, 50 + 2100) << "10 rows dropped + 40 points, then the bonus";
    EXPECT_EQ(player->GetScore()->target, 10 + 40 + 2100);
    frames(30);
    EXPECT_EQ(played("sfx_clear.mp3"), 1);
    EXPECT_EQ(played("vo_clear.mp3"), 1);
}

TEST_F(TurnEndTest, PendingGarbageDropsInsteadAndNoAllClearIsTested) {
    build(false, 1, 1);
    // The count is set after build has prepared the game, since SetGame resets it to zero.
    player->pendingGarbage = 3;
    playTurn();
    EXPECT_EQ(player->attackRemainder, 50);
    EXPECT_EQ(player->pendingGarbage, 0);
    EXPECT_EQ(count(player, Block), 3);
    EXPECT_EQ(played("sfx_clear.mp3"), 0);
}

// With the bubble active the three blocks are neither dropped nor lost: they stay pending past the
// turn's end.
TEST_F(TurnEndTest, ABubbleHoldsThePendingGarbageBack) {
    build(false, 1, 1);
    player->pendingGarbage = 3;
    player->bubbleActive = true;
    playTurn();
    EXPECT_EQ(count(player, Block), 0);
    EXPECT_EQ(player->pendingGarbage, 3);
}

// Column 2, where pairs come in, is filled up to row 11 with alternating kinds, so no group can
// clear. The player's board calls the judge from its spawn step and halts one frame later; the 60
// further frames show that it does not call again.
TEST_F(BoardTest, ATopOutCallsTheJudgeAndBothBoardsHalt) {
    build();
    std::vector<std::string> column(12, "..1...");
    for (size_t i = 0; i < column.size(); i += 2) column[i] = "..2...";
    layout(player, column);
    player->Start();
    opponent->Start();
    frames(1);
    EXPECT_EQ(host.judged, std::vector<int>{1001});
    EXPECT_EQ(player->state, hBoard::Spawn);
    EXPECT_EQ(opponent->state, hBoard::Halted) << "its spawn came after the judge";
    frames(1);
    EXPECT_EQ(player->state, hBoard::Halted);
    frames(60);
    EXPECT_EQ(host.judged.size(), 1u);
    EXPECT_EQ(player->piecesSpawned, 0);
}

TEST_F(BoardTest, AJudgedBoardFinishesItsChainBeforeItHalts) {
    build(false, 1, 1);
    layout(player, kFourChain);
    player->Start();
    frames(1);
    player->MoveMini(TouchType::Right);
    player->MoveMini(TouchType::Drop);
    // Frame 100 lies between the second step's gravity at 96 and its clear at 134. A gameOver set
    // here must let the remaining steps run and take effect before another pair is released.
    frames(100);  // inside the chain
    player->gameOver = 1;
    ASSERT_GT(until([&] { return player->state == hBoard::Halted; }), 0);
    EXPECT_EQ(player->chainSteps, 4);
    EXPECT_EQ(player->piecesSpawned, 2) << "no further pair";
}

// A draw unschedules step itself, so the state stays Falling and the pair keeps its pivot. Code
// that waits for Halted would wait in vain after a draw.
TEST_F(BoardTest, ADrawStopsBothCyclesAtOnce) {
    build();
    player->Start();
    opponent->Start();
    frames(2);
    const Vec2 at = player->pivot;
    player->GameDraw();
    opponent->GameDraw();
    frames(120);
    EXPECT_EQ(player->pivot, at);
    EXPECT_EQ(player->state, hBoard::Falling);
    EXPECT_FALSE(player->isScheduled(&hBoard::step));
    EXPECT_FALSE(opponent->isScheduled(&hBoard::step));
}

TEST_F(BoardTest, WinAndLossBannersComeAndGo) {
    build();
    layout(player, {"12....", "34...."});
    const size_t children = player->getChildrenCount();
    player->GameLose();
    opponent->GameWin();
    EXPECT_EQ(player->getChildrenCount(), children + 1);
    frames(30);
    EXPECT_LT(player->GetMini(0, 1)->getPositionY(), 0) << "the well's pieces fall out of the bottom";
    frames(240);
    EXPECT_EQ(player->getChildrenCount(), children) << "removed after three pulses and a fade";
    EXPECT_GE(played("sfx_drop.mp3"), 2) << "a landing sound for each row";
}

// One frame is 1/60 s, so the pair sinks 0.15 at speed 9 and 1.5 at speed 90. The case at 500
// shows that the slow band ends above that height, and the last case that height alone does not
// slow the pair.
TEST_F(BoardTest, TheMagnetSlowsOnlyTheBandNearTheTop) {
    build();
    pairAt(player, {124, 600}, Up);
    player->magnetActive = true;
    frames(1);
    EXPECT_NEAR(player->pivot.y, 600 - 9.0 / 60, 1e-3);
    pairAt(player, {124, 500}, Up);
    frames(1);
    EXPECT_NEAR(player->pivot.y, 500 - 90.0 / 60, 1e-3);
    player->magnetActive = false;
    pairAt(player, {124, 600}, Up);
    frames(1);
    EXPECT_NEAR(player->pivot.y, 600 - 90.0 / 60, 1e-3);
}

TEST_F(BoardTest, SinglePlayReportsChainTurnsAndShowsTheirGarbageOnTheIdleBoard) {
    // The mode is set before build because Join receives it there.
    hGame::get()->gameMode = SinglePlay;
    build();
    layout(opponent, {"123...", "412..."});
    opponent->pendingGarbage = 8;
    player->chain = 0;
    player->NewMini();
    EXPECT_EQ(host.singleReports, 0) << "only turns with a chain";
    // The chain is written directly because NewMini reads it at the release to decide whether the
    // turn is reported.
    player->chain = 2;
    player->NewMini();
    EXPECT_EQ(host.singleReports, 1);
    EXPECT_EQ(opponent->pendingGarbage, 0);
    EXPECT_EQ(count(opponent, Block), 8);
    EXPECT_EQ(count(opponent, Color1) + count(opponent, Color2) + count(opponent, Color3) + count(opponent, Color4), 0)
        << "the idle board is emptied first";
}

TEST_F(BoardTest, TheSenderReportsEveryDecisionOfItsTurn) {
    build(true, 1, 1);
    ASSERT_TRUE(player->sender);
    layout(player, {"2....."});
    player->Start();
    frames(1);
    player->MoveMini(TouchType::Right);
    player->MoveMini(TouchType::Left);
    player->MoveMini(TouchType::Drop);
    ASSERT_GT(until([&] { return player->piecesSpawned == 4; }), 0);
    std::vector<int> types;
    for (const PacketData& p : host.reports) types.push_back(p.type);
    EXPECT_EQ(types, (std::vector<int>{68, 69, 69, 71, 72, 68}));
    const PacketData& lock = host.reports[3];
    // The move right and the move left cancel out, so the pair locks where it came in: column 2 x
    // 62 = 124.
    EXPECT_EQ(lock.value1, 124);
    EXPECT_EQ(lock.value3, Up);
    EXPECT_EQ(lock.value4, 1);
    EXPECT_EQ(lock.value5, 1);

    // A chain adds the gravity report; pending garbage adds where it fell.
    host.reports.clear();
    player->pendingGarbage = 4;
    // The list was cleared after the second pair's release, so it starts with that pair's landing.
    // Nobody moves or drops this pair: there is no 69, and 70 stands where the dropped pair gave
    // 71. It sinks at its own pace, hence the wait until it can go no lower.
    ASSERT_GT(until([&] { return player->state == hBoard::Falling && !player->IsMove(MoveType::PairDown); }, 2000), 0);
    ASSERT_GT(until([&] { return player->piecesSpawned == 6; }), 0);
    types.clear();
    for (const PacketData& p : host.reports) types.push_back(p.type);
    EXPECT_EQ(types, (std::vector<int>{70, 72, 74, 68}));
    EXPECT_EQ(host.reports[2].value1 - host.reports[2].value2, 4) << "four slots from the start";
    EXPECT_EQ(opponent->state, hBoard::Idle) << "the opponent's board was never started";
}

TEST_F(BoardTest, ASendersTopOutIsReportedOnce) {
    build(true);
    std::vector<std::string> column(12, "..1...");
    for (size_t i = 0; i < column.size(); i += 2) column[i] = "..2...";
    layout(player, column);
    player->Start();
    // Several frames run so that a board that stayed in its spawn step would report again and
    // raise the count above one.
    frames(5);
    int topOuts = 0;
    for (const PacketData& p : host.reports) topOuts += p.type == PacketData::kTopOut;
    EXPECT_EQ(topOuts, 1);
    EXPECT_EQ(player->state, hBoard::Halted);
}
