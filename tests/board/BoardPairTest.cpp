// [Board][Pair] Rotation with its kicks, the moves and their walls, the soft drop, the lock budget
// and the landing preview.
#include "BoardFixture.h"

using engine::Vec2;

namespace {
// One case of the rotation table: a pair posed in a well, one turn, and the pose it must end in.
// Pivots are in pixels, 62 a column and 60 a row, so {124, 300} is column 2, row 5. An empty well
// leaves the board as built.
struct Turn {
    const char* name;
    std::vector<std::string> well;  // top row first, row 0 last
    Vec2 from;
    int orientation;
    bool clockwise;
    int expectOrientation;
    Vec2 expectPivot;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in Turn's namespace; a
// failing case then prints its name instead of raw bytes.
void PrintTo(const Turn& c, std::ostream* os) { *os << c.name; }

// Columns 1 and 3 eight high around column 2: no room beside the pair, nor one row up.
const std::vector<std::string> kPit = {".1.2..", ".2.1..", ".1.2..", ".2.1..", ".1.2..", ".2.1..", ".1.2..", ".2.1.."};
// The same pit with column 2 two high: a pair inside rests on it at y = 120.
const std::vector<std::string> kPitFloor = {".1.2..", ".2.1..", ".1.2..", ".2.1..", ".1.2..", ".2.1..", ".132..", ".241.."};
// Columns 1 and 3 three high, column 2 two high: blocked beside, free one row up.
const std::vector<std::string> kStep = {".1.2..", ".212..", ".121.."};
// Column 3 eight high only.
const std::vector<std::string> kRightTower = {"...1..", "...2..", "...1..", "...2..", "...1..", "...2..", "...1..", "...2.."};

// An upright pair is kicked 62 away from a blocked side, lifted 60 when both sides are blocked but
// free one row up, and otherwise turned half way round. At x = 310 (column 5) a clockwise turn
// would need column 6, so the pivot goes to 248. Ending in Down takes the cell below the pivot, so
// a pair at y = 0 rises to 60, and one resting at 120 in kPitFloor rises to 180.
const Turn kTurns[] = {
    {"UpCwOpen", {}, {124, 300}, Up, true, Right, {124, 300}},
    {"UpCwRightWallKicksLeft", {}, {310, 300}, Up, true, Right, {248, 300}},
    {"UpCwRightBlockedKicksLeft", kRightTower, {124, 300}, Up, true, Right, {62, 300}},
    {"UpCwBothBlockedRoomAboveLifts", kStep, {124, 120}, Up, true, Right, {124, 180}},
    {"UpCwNoRoomRestingHalfTurnLifted", kPitFloor, {124, 120}, Up, true, Down, {124, 180}},
    {"UpCwNoRoomInTheAirHalfTurn", kPit, {124, 300}, Up, true, Down, {124, 300}},
    {"UpCcwOpen", {}, {124, 300}, Up, false, Left, {124, 300}},
    {"UpCcwLeftWallKicksRight", {}, {0, 300}, Up, false, Left, {62, 300}},
    {"UpCcwBothBlockedRoomAboveLifts", kStep, {124, 120}, Up, false, Left, {124, 180}},
    {"UpCcwNoRoomRestingHalfTurnLifted", kPitFloor, {124, 120}, Up, false, Down, {124, 180}},
    {"RightCwInTheAir", {}, {124, 300}, Right, true, Down, {124, 300}},
    {"RightCwOnTheFloorLifts", {}, {124, 0}, Right, true, Down, {124, 60}},
    {"RightCcwAlwaysUp", kPit, {124, 120}, Right, false, Up, {124, 120}},
    {"DownCwOpen", {}, {124, 300}, Down, true, Left, {124, 300}},
    {"DownCwLeftWallKicksRight", {}, {0, 300}, Down, true, Left, {62, 300}},
    {"DownCwBlockedTurnsUp", kPit, {124, 300}, Down, true, Up, {124, 300}},
    {"DownCcwOpen", {}, {124, 300}, Down, false, Right, {124, 300}},
    {"DownCcwRightWallKicksLeft", {}, {310, 300}, Down, false, Right, {248, 300}},
    {"DownCcwBlockedTurnsUp", kPit, {124, 300}, Down, false, Up, {124, 300}},
    {"LeftCwAlwaysUp", {}, {124, 300}, Left, true, Up, {124, 300}},
    {"LeftCcwInTheAir", {}, {124, 300}, Left, false, Down, {124, 300}},
    {"LeftCcwOnTheFloorLifts", {}, {124, 0}, Left, false, Down, {124, 60}},
};

class RotationTest : public BoardTest, public ::testing::WithParamInterface<Turn> {};
}  // namespace

// The new orientation and pivot are checked without running a frame: the board takes the turn at
// once and only the drawing is animated afterwards.
TEST_P(RotationTest, TurnsAndKicksAsTheTableSays) {
    const Turn& t = GetParam();
    build();
    if (!t.well.empty()) layout(player, t.well);
    pairAt(player, t.from, t.orientation);
    player->MoveMini(t.clockwise ? TouchType::RotateRight : TouchType::RotateLeft);
    EXPECT_EQ(player->orientation, t.expectOrientation);
    EXPECT_EQ(player->pivot, t.expectPivot);
    EXPECT_EQ(player->GetMover()->target, t.expectPivot) << "the drawing follows the kick";
    // A kick, a lift or a half turn still counts as one turn, with one sound.
    EXPECT_EQ(played("sfx_spin.mp3"), 1);
}

// The table's names become test names, so each must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Board, RotationTest, ::testing::ValuesIn(kTurns),
                         [](const ::testing::TestParamInfo<Turn>& p) { return std::string(p.param.name); });

TEST_F(BoardTest, ASecondTurnDuringTheAnimationIsIgnoredAndSilent) {
    build();
    pairAt(player, {124, 300}, Up);
    player->MoveMini(TouchType::RotateRight);
    player->MoveMini(TouchType::RotateRight);
    EXPECT_EQ(player->orientation, Right);
    EXPECT_EQ(played("sfx_spin.mp3"), 1);
    EXPECT_TRUE(player->GetMover()->rotating);
    // The turn lasts 0.1 s, which is 6 frames at 60 a second; until then further turns are
    // refused.
    const int took = until([&] { return !player->GetMover()->rotating; });
    EXPECT_EQ(took, 6) << "0.1 s";
    // Measured from the pair's own origin: 93 = 62 + 31 is the middle of the cell one column right
    // of the pivot, 30 the middle of its row.
    EXPECT_EQ(player->GetMover()->secondPiece()->getPosition(), Vec2(93, 30));
    player->MoveMini(TouchType::RotateRight);
    EXPECT_EQ(player->orientation, Down);
}

TEST_F(BoardTest, OnlyThePlayersBoardMakesTurnAndMoveSounds) {
    build();
    pairAt(opponent, {124, 300}, Up);
    opponent->MoveMini(TouchType::RotateRight);
    // The turn is still being animated here, and the side move goes through all the same: only
    // another turn has to wait.
    opponent->MoveMini(TouchType::Left);
    EXPECT_EQ(opponent->orientation, Right);
    EXPECT_EQ(opponent->pivot.x, 62);
    EXPECT_EQ(played("sfx_spin.mp3"), 0);
    EXPECT_EQ(played("sfx_move.wav"), 0);
    pairAt(player, {124, 300}, Up);
    player->MoveMini(TouchType::Left);
    EXPECT_EQ(played("sfx_move.wav"), 1);
}

// The pivot's range is 0 to 310, and a piece lying to the right shortens it by a column, to 248. A
// refused move leaves the pivot alone and makes no sound.
TEST_F(BoardTest, SideMovesStopAtTheWallsAndAtNeighbours) {
    build();
    pairAt(player, {0, 300}, Up);
    player->MoveMini(TouchType::Left);
    EXPECT_EQ(player->pivot.x, 0);
    pairAt(player, {310, 300}, Up);
    player->MoveMini(TouchType::Right);
    EXPECT_EQ(player->pivot.x, 310);
    pairAt(player, {248, 300}, Right);  // the second piece already stands in the last column
    player->MoveMini(TouchType::Right);
    EXPECT_EQ(player->pivot.x, 248);
    EXPECT_EQ(played("sfx_move.wav"), 0);
    // Column 3 fills rows 0 to 5 and a pivot at y = 300 is in row 5, so its top piece is just high
    // enough to block the way.
    layout(player, {"...1..", "...2..", "...1..", "...2..", "...1..", "...2.."});
    pairAt(player, {124, 300}, Up);
    player->MoveMini(TouchType::Right);
    EXPECT_EQ(player->pivot.x, 124) << "column 3 reaches the pair";
    player->MoveMini(TouchType::Left);
    EXPECT_EQ(player->pivot.x, 62);
}

// At y = 120 the pivot is in row 2, above column 0's two pieces. Turned Down, the second piece is
// in row 1 and meets the upper one; upright it is in row 3 and both pieces clear, so the same
// pivot gives two answers.
TEST_F(BoardTest, MovingLeftWhileDownTestsOnlyTheLowerPiece) {
    build();
    layout(player, {"2.....", "1....."});  // column 0 two high
    pairAt(player, {62, 120}, Down);        // second piece at row 1, beside column 0's top
    player->MoveMini(TouchType::Left);
    EXPECT_EQ(player->pivot.x, 62);
    pairAt(player, {62, 120}, Up);
    player->MoveMini(TouchType::Left);
    EXPECT_EQ(player->pivot.x, 0) << "upright, the pivot clears column 0's top piece";
}

TEST_F(BoardTest, ActionsAreIgnoredUnlessThePairFallsOnARunningBoard) {
    build();
    pairAt(player, {124, 300}, Up);
    player->state = hBoard::Clear;
    for (TouchType t : {TouchType::Left, TouchType::Right, TouchType::RotateRight, TouchType::Down, TouchType::Drop})
        player->MoveMini(t);
    EXPECT_EQ(player->pivot, Vec2(124, 300));
    EXPECT_EQ(player->orientation, Up);
    EXPECT_EQ(player->state, hBoard::Clear);
    // Back to Falling first, so that the pause alone is what holds the actions off.
    player->state = hBoard::Falling;
    player->paused = true;
    player->MoveMini(TouchType::Left);
    player->MoveMini(TouchType::Drop);
    EXPECT_EQ(player->pivot, Vec2(124, 300));
    EXPECT_EQ(player->state, hBoard::Falling);
}

TEST_F(BoardTest, ASoftDropLowersBy61AndOnARestingPairLocksAtTheNextCycle) {
    build();
    pairAt(player, {124, 600}, Up);
    player->MoveMini(TouchType::Down);
    EXPECT_EQ(player->pivot.y, 539);
    // In the air a soft drop only moves the pair: 600 - 61 = 539, with the lock budget left as it
    // was.
    EXPECT_GT(player->lockTimer, 0.9f);

    player->Start();  // a real pair on an empty well
    frames(1);
    ASSERT_EQ(player->state, hBoard::Falling);
    ASSERT_GT(until([&] { return !player->IsMove(MoveType::PairDown); }), 0);
    frames(3);  // the drawing catches up
    ASSERT_EQ(player->state, hBoard::Falling);
    player->MoveMini(TouchType::Down);
    // On a resting pair the soft drop empties the budget at once, but the state changes only when
    // the cycle next runs, hence the frame below.
    EXPECT_EQ(player->lockTimer, 0);
    frames(1);
    EXPECT_EQ(player->state, hBoard::Lock) << "locks on the very next cycle, not after the rest of its second";
}

namespace {
// Runs of the cycle (one a frame) from the run after the pair came to rest until it locks.
int restingRunsToLock(const hBoard* bd) {
    int runs = 0;
    // The cap ends the loop on a board that never locks, so the caller's count fails instead of
    // the test hanging.
    while (bd->state == hBoard::Falling && runs < 1000) {
        engine::Director::getInstance()->advanceFrames(1);
        ++runs;
    }
    return runs;
}
}  // namespace

TEST_F(BoardTest, APairLocksWhenItHasRestedExactlyItsSecond) {
    build();
    player->Start();
    frames(1);
    ASSERT_GT(until([&] { return !player->IsMove(MoveType::PairDown); }), 0);
    ASSERT_EQ(player->lockTimer, 1.0f) << "the run that brought it to rest did not count";
    EXPECT_EQ(restingRunsToLock(player), 60) << "1.0 s at 60 runs a second";
    EXPECT_EQ(player->state, hBoard::Lock);
}

// The pair lands on column 2, three high, and spends 30 frames, or 0.5 s, of its 1.0 s there.
// After the fall into column 3 the remaining 0.5 s gives exactly 30 more runs.
TEST_F(BoardTest, TheLockBudgetIsSummedOverEveryRest) {
    build();
    layout(player, {"..1...", "..2...", "..1..."});
    player->Start();
    frames(1);
    auto resting = [&] { return !player->IsMove(MoveType::PairDown); };
    ASSERT_GT(until(resting), 0);
    frames(30);  // half a second on the ledge
    ASSERT_EQ(player->state, hBoard::Falling);
    const float left = player->lockTimer;
    EXPECT_NEAR(left, 0.5f, 1e-6f);
    player->MoveMini(TouchType::Right);  // off the ledge into the empty column
    // The side move itself makes falling possible again; without this check the wait below could
    // end while the pair is still on the ledge.
    ASSERT_FALSE(resting());
    ASSERT_GT(until(resting), 0);
    EXPECT_FLOAT_EQ(player->lockTimer, left) << "falling does not refill the budget";
    EXPECT_EQ(restingRunsToLock(player), 30) << "what was left of the 1.0 s, not a fresh second";
}

TEST_F(BoardTest, NoLockWhileTheTurnAnimationRuns) {
    build();
    player->Start();
    frames(1);
    ASSERT_GT(until([&] { return !player->IsMove(MoveType::PairDown); }), 0);
    // The budget is already overspent, so the turn animation is the only thing left that can delay
    // the lock.
    player->lockTimer = -0.5f;
    player->MoveMini(TouchType::RotateRight);
    ASSERT_TRUE(player->GetMover()->rotating);
    int framesRotating = 0;
    while (player->GetMover()->rotating) {
        frames(1);
        // Asked again after the frame, because the state is only checked while the turn is still
        // running; the frame that ends it is left out.
        if (player->GetMover()->rotating) {
            ++framesRotating;
            ASSERT_EQ(player->state, hBoard::Falling) << "frame " << framesRotating;
        }
    }
    // Guards against a turn that ends at once, which would let the loop pass with nothing checked.
    EXPECT_GE(framesRotating, 4);
    frames(1);
    EXPECT_EQ(player->state, hBoard::Lock);
}

// Preview positions are cell centres: 155 = 2 * 62 + 31 and 210 = 3 * 60 + 30, on top of the three
// pieces, with the second piece 60 higher.
TEST_F(BoardTest, TheLandingPreviewMarksWhereEachPieceWillLand) {
    build();
    layout(player, {"..1...", "..2...", "..1..."});
    player->Start();
    frames(1);
    auto* first = static_cast<engine::Sprite*>(player->getChildByTag(hBoard::kClipTag)->getChildByTag(hBoard::kPreviewFirstTag));
    auto* second = static_cast<engine::Sprite*>(player->getChildByTag(hBoard::kClipTag)->getChildByTag(hBoard::kPreviewSecondTag));
    EXPECT_EQ(first->getPosition(), Vec2(155, 210));
    EXPECT_EQ(second->getPosition(), Vec2(155, 270));
    EXPECT_EQ(first->getOpacity(), 100);
    // The preview follows the turn with no frame in between, and each piece is placed by its own
    // column: the first stays on the stack while the second goes to 217 = 3 * 62 + 31.
    player->MoveMini(TouchType::RotateRight);
    EXPECT_EQ(first->getPosition(), Vec2(155, 210));
    EXPECT_EQ(second->getPosition(), Vec2(217, 30)) << "the second piece drops to the floor of column 3";
}
