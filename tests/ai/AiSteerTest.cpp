// [Computer][Steering] Turning only clockwise, one action at a time at the stage's pace, the quick-drop
// decision and the player's cloud, and when the computer uses its items.
#include <algorithm>

#include "AiFixture.h"

using engine::Vec2;

// Drives the computer's steering on the opponent's board and checks what it does and on which
// frame. Most tests place a pair with heldAt(), set the target column and orientation by hand, and
// then either let frames run through until() or call AiMoveVeryEasy() directly; the item test
// calls AiItem() instead. Thinking time is counted in hundredths of a second, and what is drawn at
// random is checked over many repetitions.
TEST_F(AiTest, TheComputerTurnsOnlyClockwiseOneStepPerAction) {
    computer(11);
    heldAt(2, Up);
    opponent->aiTargetColumn = 2;
    opponent->aiTargetOrientation = Left;
    std::vector<int> seen{opponent->orientation};
    ASSERT_NE(until([&] {
                  if (opponent->orientation != seen.back()) seen.push_back(opponent->orientation);
                  return opponent->orientation == Left;
              }),
              -1);
    EXPECT_EQ(seen, (std::vector<int>{Up, Right, Down, Left})) << "three quarter turns, never the short way back";
    // Still column 2, at 62 per column.
    EXPECT_EQ(opponent->pivot.x, 124) << "no column step while turning in an open well";
}

// Notes the frame of each column change: from x 0 to 310 there are five steps of 62, and the gaps
// between them show the thinking times.
TEST_F(AiTest, TheComputerWalksToItsColumnAtTheStagesPace) {
    for (int level : {0, 11}) {
        SCOPED_TRACE(level);
        computer(level);
        heldAt(0, Up);
        opponent->aiTargetColumn = 5;
        opponent->aiTargetOrientation = Up;
        std::vector<int> stepFrames;
        float x = opponent->pivot.x;
        ASSERT_NE(until([&] {
                      if (opponent->pivot.x != x) {
                          EXPECT_EQ(opponent->pivot.x - x, 62) << "one column per action";
                          x = opponent->pivot.x;
                          stepFrames.push_back(int(engine::Director::getInstance()->getTotalFrames()));
                      }
                      return x == 310;
                  }),
                  -1);
        ASSERT_EQ(stepFrames.size(), 5u);
        // 10 to 16 hundredths of a second at stage 11, 10 to 49 at stage 0 (frames are 1/60 s).
        const int most = level == 11 ? 10 : 30;
        // Begins at the second step, as the first has none before it to measure from. The 6 frames
        // are the shortest time, 10 hundredths; 16 hundredths are 9.6 frames and 49 are 29.4,
        // which round up to the limits 10 and 30.
        for (size_t i = 1; i < stepFrames.size(); ++i) {
            EXPECT_GE(stepFrames[i] - stepFrames[i - 1], 6);
            EXPECT_LE(stepFrames[i] - stepFrames[i - 1], most);
        }
    }
}

// With the timer set by hand instead of drawn, the frame count is exact: 25 hundredths take 15
// frames, and 31 would already need a nineteenth.
TEST_F(AiTest, AnActionComesOnTheFrameItsThinkingTimeRunsOut) {
    // Hundredths of a second, and the frames of 1/60 s they take.
    const struct {
        float hundredths;
        int frames;
    } cases[] = {{10, 6}, {25, 15}, {30, 18}, {35, 21}, {49, 30}};
    for (const auto& k : cases) {
        computer(11);
        heldAt(2, Up);
        opponent->aiTargetColumn = 2;
        opponent->aiTargetOrientation = Right;
        opponent->aiThinkTimer = k.hundredths;
        EXPECT_EQ(until([&] { return opponent->orientation != Up; }), k.frames) << k.hundredths << " hundredths";
    }
}

TEST_F(AiTest, TheThinkingTimeIsDrawnFromTheStagesRange) {
    const struct {
        int level, low, high;
    } cases[] = {{0, 10, 49}, {5, 10, 34}, {11, 10, 16}};
    for (const auto& k : cases) {
        computer(k.level);
        int low = 1000, high = -1;
        // The stage with the widest range has 40 values, 10 to 49, so 3000 draws are enough to
        // meet both ends and the bounds can be compared exactly.
        for (int i = 0; i < 3000; ++i) {
            heldAt(0, Up);
            opponent->aiTargetColumn = 3;
            opponent->aiTargetOrientation = Up;
            // No time passes in this call, so the timer holds the value just drawn. The pair is
            // off its target column, which gives the call something to do.
            opponent->AiMoveVeryEasy(0);
            const float t = opponent->aiThinkTimer;
            ASSERT_EQ(t, float(int(t)));
            low = std::min(low, int(t));
            high = std::max(high, int(t));
        }
        EXPECT_EQ(low, k.low) << "stage " << k.level;
        EXPECT_EQ(high, k.high) << "stage " << k.level;
    }
}

namespace {
// The bounds leave room for chance around the expected count: at stage 5, 59/120 of 2000 pairs is
// about 983, inside 880 to 1080. Under the cloud both bounds are 0, so a single drop fails the
// test.
struct Drops {
    const char* name;
    int level;
    bool cloud;
    int atLeast, atMost;  // of 2000 pairs in place
};
// (9 + 10 x stage) / 120 of the pairs: 7.5 % at stage 0, 49 % at stage 5, 119/120 at stage 11.
const Drops kDrops[] = {
    {"StageZero", 0, false, 100, 200},      {"StageFive", 5, false, 880, 1080}, {"StageEleven", 11, false, 1950, 2000},
    {"StageZeroUnderCloud", 0, true, 0, 0}, {"StageElevenUnderCloud", 11, true, 0, 0},
};
class DropDecision : public AiTest, public ::testing::WithParamInterface<Drops> {};
}  // namespace

TEST_P(DropDecision, ThePairInPlaceIsDroppedAtTheStagesRateButNeverUnderTheCloud) {
    const Drops& d = GetParam();
    computer(d.level);
    player->cloudActive = d.cloud;
    int dropped = 0;
    for (int i = 0; i < 2000; ++i) {
        // Also clears aiDropTried and the timer, so each round is a fresh decision.
        heldAt(2, Up);
        opponent->aiTargetColumn = 2;
        opponent->aiTargetOrientation = Up;
        opponent->AiMoveVeryEasy(0.01f);
        ASSERT_TRUE(opponent->aiDropTried);
        if (opponent->state == hBoard::Lock) {
            EXPECT_TRUE(opponent->hardDrop);
            ++dropped;
        }
    }
    EXPECT_GE(dropped, d.atLeast);
    EXPECT_LE(dropped, d.atMost);
}

INSTANTIATE_TEST_SUITE_P(Computer, DropDecision, ::testing::ValuesIn(kDrops),
                         [](const ::testing::TestParamInfo<Drops>& p) { return std::string(p.param.name); });

// Looks at one pair three times: the first call decides and sets aiDropTried, the second finds
// nothing to do and leaves the timer run out, and the third decides again because the bubble is
// active.
TEST_F(AiTest, TheDropIsDecidedOncePerPairUnlessTheBubbleOrMagnetRuns) {
    computer(0);
    player->cloudActive = true;  // never drops, so every decision can be watched
    heldAt(2, Up);
    opponent->aiTargetColumn = 2;
    opponent->aiTargetOrientation = Up;
    opponent->AiMoveVeryEasy(0.01f);
    ASSERT_TRUE(opponent->aiDropTried);
    const float timer = opponent->aiThinkTimer;
    opponent->aiThinkTimer = 0;
    opponent->AiMoveVeryEasy(0.01f);
    EXPECT_LE(opponent->aiThinkTimer, 0) << "no new thinking time while nothing is left to do";
    (void)timer;

    opponent->bubbleActive = true;
    opponent->AiMoveVeryEasy(0.01f);
    EXPECT_GE(opponent->aiThinkTimer, 10) << "under its own bubble the computer decides again";
    EXPECT_TRUE(opponent->aiDropTried);
}

// The flag is set as the pair before would have left it; if AiChoose() kept it, the new pair would
// count as already decided.
TEST_F(AiTest, ASelectionForgetsThePreviousPairsDropDecision) {
    computer(0);
    opponent->aiDropTried = true;
    opponent->firstType = 1;
    opponent->secondType = 2;
    opponent->AiChoose();
    EXPECT_FALSE(opponent->aiDropTried);
}

namespace {
// A board situation and the items it should make the computer use. The first two rows of the table
// sit on either side of the cloud's limit: 24 pieces, twelve pairs, are not enough, 26 are.
// Likewise 5 owed pieces leave the bubble unused and 6 bring it out.
struct Use {
    const char* name;
    int pieces, owed;
    bool rowSevenOfColumnTwo;
    bool cloud, bubble, magnet;
};
const Use kUses[] = {
    {"Nothing", 24, 5, false, false, false, false},
    {"CloudAfterTwelvePairs", 26, 0, false, true, false, false},
    {"BubbleWhenMoreThanFiveAreComing", 0, 6, false, false, true, false},
    {"MagnetWhenColumnTwoReachesRowSeven", 0, 0, true, false, false, true},
    {"AllThree", 30, 9, true, true, true, true},
};
class ItemUse : public AiTest, public ::testing::WithParamInterface<Use> {};
}  // namespace

TEST_P(ItemUse, TheComputerUsesItsItemsWhenTheirMomentComes) {
    const Use& u = GetParam();
    computer(5, {true, true, true});
    opponent->state = hBoard::Falling;
    opponent->piecesSpawned = u.pieces;
    opponent->incomingGarbage = u.owed;
    if (u.rowSevenOfColumnTwo)
        for (int r = 0; r <= 7; ++r) opponent->PutMini(2, r, Block);
    // The cloud comes with a chance of 3 in 10 at each look; a hundred looks make it certain here.
    for (int i = 0; i < 100; ++i) opponent->AiItem();
    // computer() hands out all three items, and a has-flag turns false once its item is used,
    // hence the negations.
    EXPECT_EQ(!opponent->hasCloud, u.cloud);
    EXPECT_EQ(!opponent->hasBubble, u.bubble);
    EXPECT_EQ(!opponent->hasMagnet, u.magnet);
    EXPECT_EQ(player->getChildByTag(hBoard::kClipTag)->getChildByTag(hBoard::kOverlayTag)->getChildrenCount() > 0, u.cloud)
        << "the cloud covers the player's well";
}

INSTANTIATE_TEST_SUITE_P(Computer, ItemUse, ::testing::ValuesIn(kUses),
                         [](const ::testing::TestParamInfo<Use>& p) { return std::string(p.param.name); });
