// [Computer][Choice] Where the four selection routines put a pair: the empty well, equal kinds, columns
// it cannot reach, the tie rules, and clearing held back while the stack is low.
#include "AiFixture.h"

namespace {
struct Choice {
    int column, orientation;
    bool operator==(const Choice&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Choice& c) {
    return os << "column " << c.column << " orientation " << c.orientation;
}
}  // namespace

class AiChoiceTest : public AiTest {
protected:
    Choice chosen(int strategy) {
        select(strategy);
        return {opponent->aiTargetColumn, opponent->aiTargetOrientation};
    }
};

TEST_F(AiChoiceTest, AnEmptyWellGetsThePairUprightOnColumnFive) {
    computer(0);
    for (int strategy = 1; strategy <= 4; ++strategy)
        for (auto [first, second] : {std::pair{1, 2}, std::pair{3, 3}}) {
            pair(first, second);
            EXPECT_EQ(chosen(strategy), (Choice{5, Up})) << "Ai" << strategy << " with kinds " << first << ", " << second;
        }
}

TEST_F(AiChoiceTest, TheComputersFirstPairLandsUprightInTheRightmostColumn) {
    computer(11);
    opponent->Start();
    ASSERT_NE(until([&] { return opponent->state == hBoard::Join; }), -1);
    const int first = opponent->firstType, second = opponent->secondType;
    const std::string bottom(1, char('0' + first)), above(1, char('0' + second));
    const std::vector<std::string> well = picture(opponent, 2);
    EXPECT_EQ(well, (std::vector<std::string>{"......", "....." + above, "....." + bottom}));
}

namespace {
struct Scores {
    int first, second, k, a, b;
};
// Column 0 holds two pieces of kind 2. Placement 0 is upright there, 6 upside down, 17 is never used.
const Scores kScores[] = {
    {2, 3, 0, 3, 1}, {2, 2, 0, 4, 0}, {2, 3, 6, 1, 1}, {2, 2, 6, 2, 0},
    {3, 2, 6, 1, 3}, {2, 2, 17, 1, 0}, {2, 3, 17, 0, 0},
};
}  // namespace

TEST_F(AiChoiceTest, EqualKindsGiveTheSecondScoreZeroAndTheFirstOneMore) {
    computer(0);
    layout(opponent, {"2.....", "2....."});
    for (const Scores& s : kScores) {
        pair(s.first, s.second);
        select(1);
        EXPECT_EQ(opponent->aiScoreFirst[s.k], s.a) << "kinds " << s.first << s.second << " placement " << s.k;
        EXPECT_EQ(opponent->aiScoreSecond[s.k], s.b) << "kinds " << s.first << s.second << " placement " << s.k;
    }
}

namespace {
struct Reach {
    const char* name;
    int heights[6];
    int seen[6];
};
const Reach kReach[] = {
    {"ColumnTwoAtEight", {0, 0, 8, 0, 0, 0}, {0, 0, 8, 0, 0, 0}},
    {"ColumnTwoAtNine", {0, 0, 9, 0, 0, 0}, {0, 0, 15, 0, 0, 0}},
    {"ColumnThreeAtTen", {0, 0, 0, 10, 0, 0}, {0, 0, 0, 10, 0, 0}},
    {"ColumnThreeAtElevenHidesFourAndFive", {0, 0, 0, 11, 2, 0}, {0, 0, 0, 11, 15, 15}},
    {"ColumnFourAtElevenHidesFive", {0, 0, 0, 0, 11, 3}, {0, 0, 0, 0, 11, 15}},
    {"ColumnOneAtElevenHidesZero", {4, 11, 0, 0, 0, 0}, {15, 11, 0, 0, 0, 0}},
    {"ColumnOneAtTen", {4, 10, 0, 0, 0, 0}, {4, 10, 0, 0, 0, 0}},
};
class Unreachable : public AiTest, public ::testing::WithParamInterface<Reach> {};
}  // namespace

TEST_P(Unreachable, ColumnsThePairCannotReachCountAsFifteenHigh) {
    const Reach& r = GetParam();
    computer(0);
    int sum = 0;
    for (int c = 0; c < 6; ++c) {
        for (int row = 0; row < r.heights[c]; ++row) opponent->PutMini(c, row, Block);
        sum += r.seen[c];
    }
    pair(1, 2);
    select(1);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(opponent->aiHeight[c], r.seen[c]) << "column " << c;
    EXPECT_EQ(opponent->aiHeightSum, sum);
    if (r.seen[5] == 15) {
        EXPECT_NE(opponent->aiTargetColumn, 5) << "never steered behind the wall";
    }
}

INSTANTIATE_TEST_SUITE_P(Computer, Unreachable, ::testing::ValuesIn(kReach),
                         [](const ::testing::TestParamInfo<Reach>& p) { return std::string(p.param.name); });

// Pair (1, 2). A three-high column topped by a 1 gives the pivot a group of two there; so does the
// empty column 4 beside a 1 in column 5, which is lower.
TEST_F(AiChoiceTest, AnEqualPlacementInALowerColumnWinsUnlessColumnTwoWasChosen) {
    computer(0);
    pair(1, 2);
    layout(opponent, {"1.....", "4.....", "3....1"});
    EXPECT_EQ(chosen(1), (Choice{4, Up})) << "the lower column 4 replaces column 0";
    EXPECT_EQ(chosen(3), (Choice{4, Up}));
    EXPECT_EQ(chosen(2), (Choice{4, Left})) << "from the other end the left-hand pair in column 4 comes last";

    computer(0);
    pair(1, 2);
    layout(opponent, {"..1...", "..4...", "..3..1"});
    EXPECT_EQ(chosen(1), (Choice{2, Up})) << "once in column 2 the choice stays";
    EXPECT_EQ(chosen(3), (Choice{2, Up}));
}

// Every placement scores two. Ai1 keeps the lowest column; Ai3 is drawn to column 5, which holds a
// piece of the kind that is alone on its side of the pair, and keeps it to the last such placement.
TEST_F(AiChoiceTest, TheCountRulesDrawAi3AndAi4ToColumnsHoldingThePairsKinds) {
    computer(0);
    layout(opponent, {".....1", "....14"});
    for (auto [first, second] : {std::pair{3, 4}, std::pair{4, 3}}) {
        pair(first, second);
        EXPECT_EQ(chosen(1), (Choice{3, Up})) << first << second;
        EXPECT_EQ(chosen(2), (Choice{3, Up})) << first << second;
        EXPECT_EQ(chosen(3), (Choice{5, Left})) << first << second;
        EXPECT_EQ(chosen(4), (Choice{3, Up})) << first << second;
    }
}

namespace {
struct Hold {
    const char* name;
    int threshold, pending, incoming;
    bool clears;
};
// Column 0 holds three 1s; the pair is (1, 2). Stage 11's threshold is 33, the stack here sums to 3.
const Hold kHolds[] = {
    {"LowStackKeepsItsThree", 33, 0, 0, false},
    {"PendingGarbageClears", 33, 1, 0, true},
    {"IncomingGarbageClears", 33, 0, 2, true},
    {"TallerThanTheThresholdClears", 2, 0, 0, true},
};
class ClearHold : public AiTest, public ::testing::WithParamInterface<Hold> {};
}  // namespace

TEST_P(ClearHold, ItBuildsThreesUntilTheStackIsTallOrGarbageComes) {
    const Hold& h = GetParam();
    computer(11);
    layout(opponent, {"1.....", "1.....", "1....."});
    opponent->aiClearThreshold = h.threshold;
    opponent->pendingGarbage = h.pending;
    opponent->incomingGarbage = h.incoming;
    pair(1, 2);
    for (int strategy = 1; strategy <= 4; ++strategy) {
        select(strategy);
        // Where the pivot (a 1) lands for the chosen column and shape, and whether it makes four there.
        const int c = opponent->aiTargetColumn;
        const int row = opponent->aiHeight[c] + (opponent->aiTargetOrientation == Down ? 1 : 0);
        EXPECT_EQ(opponent->Ai_Check(c, row, 1) >= 4, h.clears) << "Ai" << strategy << " chose column " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Computer, ClearHold, ::testing::ValuesIn(kHolds),
                         [](const ::testing::TestParamInfo<Hold>& p) { return std::string(p.param.name); });

TEST_F(AiChoiceTest, TheGroupSearchCountsTheStartCellAndItsConnectedKind) {
    computer(0);
    layout(opponent, {"......", "22....", ".2.3..", "12.2.."});
    EXPECT_EQ(opponent->Ai_Check(2, 1, 2), 5) << "the empty cell beside four 2s";
    EXPECT_EQ(opponent->Ai_Check(2, 1, 3), 2);
    EXPECT_EQ(opponent->Ai_Check(4, 0, 2), 2);
    EXPECT_EQ(opponent->Ai_Check(5, 5, 1), 1) << "alone";
    EXPECT_EQ(opponent->Ai_Check(2, 1, Empty), 0);
    EXPECT_EQ(opponent->Ai_Check(0, 24, 2), 0) << "past the top of the grid";
}
