// [Board][Clear] Groups of four and the garbage beside them, the score of a step, the drop bonus
// and the effect positions.
#include "BoardFixture.h"
#include "board/hScore.h"

using engine::Vec2;

namespace {
// Sets up a well from text rows, calls the board's step methods directly and compares grid, score,
// garbage, effects and sounds. Rows are written as seen on screen: the last string is row 0, the
// bottom. Digits are colours, X is a block and a dot is an empty cell. DelMini finds and clears
// the groups at once in its counters, but the cells leave the grid only when the animation ends,
// so the tests step frames before looking again.
struct Group {
    const char* name;
    std::vector<std::string> well;
    int cleared;
    std::vector<std::string> left;  // the well once the cleared cells are gone (before gravity)
};
// GoogleTest finds this overload by the argument's type and prints the case name instead of raw
// bytes.
void PrintTo(const Group& c, std::ostream* os) { *os << c.name; }

// The cleared count includes blocks: four of a colour and one X make 5, two groups sharing an X
// make 4 + 4 + 1 = 9. A block goes only when it touches a clearing colour, and doesn't pass the
// clearing to a block behind it.
const Group kGroups[] = {
    {"ThreeStay", {"1.....", "1.....", "1....."}, 0, {"1.....", "1.....", "1....."}},
    {"FourInAColumnClear", {"1.....", "1.....", "1.....", "1....."}, 4, {"......", "......", "......", "......"}},
    {"FourTouchingAnyOfThreeClear", {"111...", "..1..."}, 4, {"......", "......"}},
    {"ASnakeClearsWhole", {"11....", ".1....", ".11..."}, 5, {"......", "......", "......"}},
    {"AUpwardTurnIsFollowed", {"1.1...", "1.1...", "111..."}, 7, {"......", "......", "......"}},
    {"TwoColoursOfThreeStay", {"111...", "222..."}, 0, {"111...", "222..."}},
    {"ABlockBesideAGroupClears", {"X.....", "1111.."}, 5, {"......", "......"}},
    {"ABlockNeverPassesTheClearingOn", {"X.....", "X.....", "1111.."}, 5, {"X.....", "......", "......"}},
    {"ABlockBetweenTwoGroupsClearsOnce", {"1111..", "X.....", "2222.."}, 9, {"......", "......", "......"}},
    {"ABlockBesideThreeStays", {"X111.."}, 0, {"X111.."}},
};

class ClearingTest : public BoardTest, public ::testing::WithParamInterface<Group> {};
}  // namespace

TEST_P(ClearingTest, ClearsGroupsOfFourAndTheBlocksTouchingThem) {
    const Group& g = GetParam();
    build();
    layout(player, g.well);
    // Index of the highest row drawn: three strings cover rows 0 to 2.
    const int top = int(g.well.size()) - 1;
    player->DelMini();
    EXPECT_EQ(player->clearedTotal, g.cleared);
    EXPECT_EQ(player->chain, g.cleared > 0 ? 1 : 0);
    if (g.cleared > 0) {
        // The animation takes 48 frames, so frame 40 is still inside it, and the ten frames
        // further down lead to frame 50, just past its end.
        frames(40);
        EXPECT_EQ(picture(player, top), g.well) << "cells stay in the grid while they flash";
        EXPECT_NE(player->isMiniAction(), 0);
    }
    frames(10);  // 0.8 s after the step in all
    EXPECT_EQ(picture(player, top), g.left);
}

INSTANTIATE_TEST_SUITE_P(Board, ClearingTest, ::testing::ValuesIn(kGroups),
                         [](const ::testing::TestParamInfo<Group>& p) { return std::string(p.param.name); });

TEST_F(BoardTest, ClearedCellsEmptyExactlyWhenTheirAnimationEnds) {
    build();
    layout(player, {"1111.."});
    player->DelMini();
    // Counts the frames until the cell is empty; 0.8 s at 60 frames a second is 48.
    const int took = until([&] { return player->grid[0][0] == Empty; });
    EXPECT_EQ(took, 48) << "0.8 s of blinking, flash and pop";
    EXPECT_FALSE(player->GetMini(0, 0)->isVisible());
    EXPECT_EQ(player->isMiniAction(), 0);
}

namespace {
struct Score {
    const char* name;
    std::vector<std::pair<int, int>> cleared;  // kind, count
    int chain;
    int remainder;
    int points;
    int units;
    int remainderAfter;
};
void PrintTo(const Score& c, std::ostream* os) { *os << c.name; }

// Points are 10 x cells x bonus, and every 70 points make one unit of garbage, with the rest
// carried over. SecondStepOfFour: 10 x 4 x 8 = 320, plus the 40 carried is 360, which gives 5
// units and leaves 10. The size bonus is the count less 3 from five cells up, and 10 from eleven:
// ten cells give 10 x 10 x 7 = 700. In the last row 2100 + 40 = 2140 gives 30 units and leaves 40.
const Score kScores[] = {
    {"FirstStepOfFour", {{1, 4}}, 1, 0, 40, 0, 40},
    {"SecondStepOfFour", {{1, 4}}, 2, 40, 320, 5, 10},
    {"ThirdStep", {{2, 4}}, 3, 0, 640, 9, 10},
    {"FourthStep", {{3, 4}}, 4, 0, 1280, 18, 20},
    {"SeventhStep", {{4, 4}}, 7, 0, 5120, 73, 10},
    {"FiveOfAColour", {{1, 5}}, 1, 0, 100, 1, 30},
    {"TenOfAColour", {{1, 10}}, 1, 0, 700, 10, 0},
    {"ElevenCapTheSizeBonus", {{1, 11}}, 1, 0, 1100, 15, 50},
    {"TwentyStayCapped", {{1, 20}}, 1, 0, 2000, 28, 40},
    {"TwoColoursNoBonus", {{1, 4}, {2, 4}}, 1, 0, 80, 1, 10},
    {"ThreeColours", {{1, 4}, {2, 4}, {3, 4}}, 1, 0, 720, 10, 20},
    {"FourColours", {{1, 4}, {2, 4}, {3, 4}, {4, 4}}, 1, 0, 1440, 20, 40},
    {"BlocksScoreNothing", {{1, 4}, {5, 3}}, 1, 0, 40, 0, 40},
    {"AnAllClearBecomesThirtyUnits", {{1, 4}}, 1, 2100, 40, 30, 40},
};

class ScoreTest : public BoardTest, public ::testing::WithParamInterface<Score> {};
}  // namespace

TEST_P(ScoreTest, PointsAndGarbageOfAStep) {
    const Score& s = GetParam();
    build();
    // Fills the counters by hand, so the scoring is tested without a well or a clearing.
    for (auto [kind, n] : s.cleared) player->clearedPerType[kind] = n;
    player->chain = s.chain;
    player->attackRemainder = s.remainder;
    const int before = player->GetScore()->target;
    EXPECT_EQ(player->CaleScore(), s.units);
    EXPECT_EQ(player->GetScore()->target - before, s.points);
    EXPECT_EQ(player->attackRemainder, s.remainderAfter);
    // CaleScore has to empty the counters, or the next step would score these cells again.
    for (int k = 0; k < 7; ++k) EXPECT_EQ(player->clearedPerType[k], 0);
}

INSTANTIATE_TEST_SUITE_P(Board, ScoreTest, ::testing::ValuesIn(kScores),
                         [](const ::testing::TestParamInfo<Score>& p) { return std::string(p.param.name); });

TEST_F(BoardTest, TwoSeparateGroupsOfAColourCountAsOneSizeBonus) {
    build();
    // The middle row keeps the two groups of colour 1 apart and has no group of its own. Scored as
    // separate fours they would earn no size bonus and give only 80 points.
    layout(player, {"1111..", "2323..", "1111.."});
    player->DelMini();
    EXPECT_EQ(player->clearedTotal, 8);
    EXPECT_EQ(player->GetScore()->target, 400) << "10 x 8 x (8 - 3)";
    // 400 / 70 is 5 units, with 50 points left over.
    EXPECT_EQ(opponent->incomingGarbage, 5);
    EXPECT_EQ(player->attackTotal, 5);
}

TEST_F(BoardTest, EachClearedColourFliesFromItsLowestLeftmostPiece) {
    build();
    layout(player, {"..1.2.", "..1.2.", ".11.22", "....2."});
    player->DelMini();
    ASSERT_EQ(host.attacks.size(), 2u);
    EXPECT_EQ(host.attacks[0].colour, 1);
    // The position is x = 31 + 62 x column and y = 60 x row. Colour 1 is lowest in row 1, where
    // its leftmost piece is in column 1: (93, 60). Colour 2 reaches row 0 in column 4: (279, 0).
    EXPECT_EQ(host.attacks[0].position, Vec2(93, 60));
    EXPECT_EQ(host.attacks[1].colour, 2);
    EXPECT_EQ(host.attacks[1].position, Vec2(279, 0));
    EXPECT_EQ(host.attacks[0].attack, host.attacks[1].attack);
    EXPECT_EQ(host.combos, std::vector<int>{1001}) << "one chain counter per step";
}

TEST_F(BoardTest, ChainStepsPlayTheirSoundsAndThePlayersVoice) {
    build();
    for (int step = 1; step <= 9; ++step) {
        layout(player, {"1111.."});
        // DelMini raises the chain by one, so it starts one below the step under test.
        player->chain = step - 1;
        player->DelMini();
        // One frame more than the 48 of the animation, so the old cells are gone before the next
        // layout.
        frames(49);
    }
    for (int step = 1; step <= 6; ++step) {
        EXPECT_EQ(played("sfx_combo" + std::to_string(step) + ".mp3"), 1) << step;
        EXPECT_EQ(played("vo_combo" + std::to_string(step) + ".mp3"), 1) << step;
    }
    EXPECT_EQ(played("sfx_combo7.mp3"), 3) << "steps 7, 8 and 9";
    EXPECT_EQ(played("sfx_combo8.mp3"), 0);
    // Forgets the player's sounds, so that the counts below belong to the opponent alone.
    audio->clearCalls();
    layout(opponent, {"1111.."});
    opponent->DelMini();
    EXPECT_EQ(played("sfx_combo1.mp3"), 1);
    EXPECT_EQ(played("vo_combo1.mp3"), 0) << "the voice is the player's board's only";
}

TEST_F(BoardTest, APairDroppedAtOnceScoresARowForEachRowItFell) {
    build();
    pairAt(player, {124, 600}, Up);  // row 10 above an empty column
    player->firstType = 1;
    player->secondType = 2;
    player->MoveMini(TouchType::Drop);
    EXPECT_TRUE(player->hardDrop);
    frames(1);
    EXPECT_EQ(player->state, hBoard::Join);
    EXPECT_EQ(player->grid[2][0], 1);
    EXPECT_EQ(player->grid[2][1], 2);
    // Ten rows at one point each go to both the score and the remainder; being under 70, they send
    // no garbage yet.
    EXPECT_EQ(player->attackRemainder, 10);
    EXPECT_EQ(player->GetScore()->target, 10);
    EXPECT_FALSE(player->hardDrop);
}
