// [Input][Gestures] Swipes and taps of control types 1 and 2: thresholds, priority, anchors, the tap
// tables at their edges, ignored touch ids, one request per tick, and the slots Stepkey applies.
#include "InputFixture.h"

namespace {

using controls_test::touchCancel;
using controls_test::touchDown;
using controls_test::touchMove;
using controls_test::touchUp;
using engine::InputEvent;
using engine::Vec2;

constexpr float W = 1280;  // the visible width

// Control type 1 with the touch listener, but Stepkey is not scheduled: a request stays in
// pendingAction for the test to read until the test schedules or calls Stepkey itself.
class GestureTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        hGame::get()->padType = 1;
        input().initTouchListener();
    }
};

struct SwipeCase {
    Vec2 move;
    TouchType expected;
};

// One move event from the anchor: thresholds are strict, and of several the order is up, right,
// left, down.
TEST_F(GestureTest, OneMoveRequestsTheFirstSwipePastItsThreshold) {
    // Sideways swipes must pass 60, upward ones 80 and downward ones 65. (70, 90) passes both
    // right and up and gives Drop because up is tested first; (61, -66) gives Right because right
    // comes before down; (60, 80) sits exactly on two limits and gives nothing.
    const SwipeCase cases[] = {
        {{0, 80}, TouchType::None},      {{0, 81}, TouchType::Drop},       {{60, 0}, TouchType::None},
        {{61, 0}, TouchType::Right},     {{-60, 0}, TouchType::None},      {{-61, 0}, TouchType::Left},
        {{0, -65}, TouchType::None},     {{0, -66}, TouchType::Down},      {{70, 70}, TouchType::Right},
        {{70, 90}, TouchType::Drop},     {{-70, 90}, TouchType::Drop},     {{-70, -70}, TouchType::Left},
        {{61, -66}, TouchType::Right},   {{60, 80}, TouchType::None},
    };
    const Vec2 start(640, 400);
    for (const SwipeCase& c : cases) {
        // The slot keeps the last request, since nothing here consumes it; without the reset a row
        // expecting None would read the row before.
        input().pendingAction = TouchType::None;
        touchDown(start);
        touchMove(start + c.move);
        EXPECT_EQ(input().pendingAction, c.expected) << "move (" << c.move.x << ", " << c.move.y << ")";
        const bool fired = c.expected != TouchType::None;
        EXPECT_EQ(input().touchFired[0], fired);
        touchUp(start + c.move);
        if (fired) {
            EXPECT_EQ(input().pendingAction, c.expected) << "a touch that swiped does not rotate";
        }
    }
}

TEST_F(GestureTest, TheNextMoveMeasuresFromWhereTheLastSwipeFired) {
    touchDown(Vec2(100, 100));
    touchMove(Vec2(170, 190));
    EXPECT_EQ(input().pendingAction, TouchType::Drop);
    input().pendingAction = TouchType::None;
    touchMove(Vec2(231, 190));  // 131 right of the landing point, but 61 from the firing point
    EXPECT_EQ(input().pendingAction, TouchType::Right);
    input().pendingAction = TouchType::None;
    // From the anchor at 231 this is 59, under what a swipe needs. Measured from 170 it would be
    // 120 and would fire again.
    touchMove(Vec2(290, 190));  // 59 more: nothing
    EXPECT_EQ(input().pendingAction, TouchType::None);
}

TEST_F(GestureTest, ALongDragMovesAColumnForEachThresholdTravelled) {
    pairInPlay(0);
    input().scheduleStepkey();
    touchDown(Vec2(300, 400));
    // Steps of one unit make each swipe fire at the first value past 60, and the last 17 units
    // fire nothing. pendingAction holds a single request, so reaching three columns also needs
    // Stepkey to run between the swipes.
    for (int x = 1; x <= 200; ++x) touchMove(Vec2(300.0f + x, 400));
    touchUp(Vec2(500, 400));
    frames(2);
    EXPECT_EQ(player->pivot.x, 3 * 62.0f) << "fired at 61, 122 and 183";
    EXPECT_EQ(player->orientation, Up) << "the drag's end does not rotate";
}

struct TapCase {
    int padType;
    float x;
    TouchType expected;
};

TEST_F(GestureTest, TapsRotateByQuartersOrHalves) {
    // Type 1 splits 1280 into four strips of 320 that alternate left and right, type 2 into halves
    // of 640. A border belongs to the strip on its right: 319.5 turns left, 320 turns right. An x
    // off the screen counts with the nearest strip, -10 with the first and 1320 with the last.
    const TapCase cases[] = {
        {1, 0, TouchType::RotateLeft},           {1, W / 4 - 0.5f, TouchType::RotateLeft},
        {1, W / 4, TouchType::RotateRight},      {1, W / 2 - 0.5f, TouchType::RotateRight},
        {1, W / 2, TouchType::RotateLeft},       {1, W * 3 / 4 - 0.5f, TouchType::RotateLeft},
        {1, W * 3 / 4, TouchType::RotateRight},  {1, W + 40, TouchType::RotateRight},
        {1, -10, TouchType::RotateLeft},         {2, 0, TouchType::RotateLeft},
        {2, W / 2 - 0.5f, TouchType::RotateLeft}, {2, W / 2, TouchType::RotateRight},
        {2, W, TouchType::RotateRight},          {2, -10, TouchType::RotateLeft},
    };
    for (const TapCase& c : cases) {
        hGame::get()->padType = c.padType;
        input().pendingAction = TouchType::None;
        // Finger 2 shows that the anchor is kept per touch id; a tap leaves it at the landing
        // point.
        touchDown(Vec2(c.x, 300), 2);
        touchUp(Vec2(c.x, 300), 2);
        EXPECT_EQ(input().pendingAction, c.expected) << "type " << c.padType << " at x = " << c.x;
        EXPECT_EQ(input().touchAnchor[2], Vec2(c.x, 300));
    }
}

TEST_F(GestureTest, ACancelledTouchTapsLikeALiftedOne) {
    touchDown(Vec2(100, 300));
    touchCancel(Vec2(100, 300));
    EXPECT_EQ(input().pendingAction, TouchType::RotateLeft);
}

TEST_F(GestureTest, ATapAfterASwipeOfTheSameFingerDoesNothingButASecondFingerRotates) {
    touchDown(Vec2(900, 300), 0);
    touchMove(Vec2(900, 200), 0);
    ASSERT_EQ(input().pendingAction, TouchType::Down);
    touchUp(Vec2(900, 200), 0);
    EXPECT_EQ(input().pendingAction, TouchType::Down);

    // Finger 1 has its own fired mark, so the swipe of finger 0 does not silence its tap. The
    // rotation replaces the Down still in the slot.
    touchDown(Vec2(900, 300), 1);
    touchUp(Vec2(900, 300), 1);
    EXPECT_EQ(input().pendingAction, TouchType::RotateLeft) << "3W/4 > 900 >= W/2 on type 1";
}

TEST_F(GestureTest, ATouchWithAnIdAboveFourNeverMovesThePair) {
    pairInPlay();
    input().scheduleStepkey();
    const Vec2 start = player->pivot;
    // Each 100 passes its threshold and (0, 0) is a plain tap, so with a counted id these touches
    // would drop, move, soft drop and turn the pair.
    for (Vec2 move : {Vec2(0, 100), Vec2(100, 0), Vec2(-100, 0), Vec2(0, -100), Vec2(0, 0)}) {
        touchDown(Vec2(640, 400), 5);
        touchMove(Vec2(640, 400) + move, 5);
        touchUp(Vec2(640, 400) + move, 5);
    }
    frames(2);
    EXPECT_EQ(player->pivot.x, start.x);
    EXPECT_EQ(player->orientation, Up);
    EXPECT_EQ(player->state, 4);
    EXPECT_GT(player->pivot.y, start.y - 30) << "no soft drop either, only the fall";

    touchDown(Vec2(640, 400), 4);  // the last id that counts
    touchMove(Vec2(740, 400), 4);
    frames(1);
    EXPECT_EQ(player->pivot.x, start.x + 62);
}

TEST_F(GestureTest, OfTwoSwipesInOneTickTheLaterWins) {
    pairInPlay();
    input().scheduleStepkey();
    const float x = player->pivot.x;
    touches(InputEvent::Type::TouchesBegan, {{0, Vec2(400, 400)}, {1, Vec2(800, 400)}});
    // Finger 0 goes 80 right and finger 1 goes 80 left, both past 60. Left overwrites Right in the
    // one slot; applying both would leave x unchanged.
    touches(InputEvent::Type::TouchesMoved, {{0, Vec2(480, 400)}, {1, Vec2(720, 400)}});
    frames(1);  // both fingers' swipes reach the slot before Stepkey runs
    EXPECT_EQ(player->pivot.x, x - 62) << "only the second finger's left swipe, not right and back";
}

TEST_F(GestureTest, OfTwoTapsInOneTickTheLaterWins) {
    hGame::get()->padType = 2;
    pairInPlay();
    input().scheduleStepkey();
    // On type 2 the tap at 1000 asks for a right turn and the one at 100 for a left turn. Applying
    // both would leave the pair Up.
    touches(InputEvent::Type::TouchesBegan, {{0, Vec2(1000, 300)}, {1, Vec2(100, 300)}});
    touches(InputEvent::Type::TouchesEnded, {{0, Vec2(1000, 300)}, {1, Vec2(100, 300)}});
    frames(1);
    EXPECT_EQ(player->orientation, Left) << "the later tap, on the left half";
}

TEST_F(GestureTest, StepkeyAppliesBothSlotsOnceAndClearsThemEvenWhenTheBoardRefuses) {
    pairInPlay();
    // Stepkey is called by hand, so the test decides when the slots are applied. They are
    // independent: one call both turns the pair and moves it from 124 to 62.
    input().pendingAction = TouchType::RotateRight;
    input().pendingRepeat = TouchType::Left;
    input().Stepkey(0.01f);
    EXPECT_EQ(player->orientation, Right);
    EXPECT_EQ(player->pivot.x, 62.0f);
    EXPECT_EQ(input().pendingAction, TouchType::None);
    EXPECT_EQ(input().pendingRepeat, TouchType::None);

    player->state = 11;  // in a chain: the board ignores actions
    input().pendingAction = TouchType::Drop;
    input().pendingRepeat = TouchType::Right;
    input().Stepkey(0.01f);
    EXPECT_EQ(input().pendingAction, TouchType::None);
    EXPECT_EQ(input().pendingRepeat, TouchType::None);
    player->state = 4;
    input().Stepkey(0.01f);
    EXPECT_EQ(player->pivot.x, 62.0f) << "nothing was kept for later";
}

TEST_F(GestureTest, TheMatchStartDiscardsWhatWasRequestedBefore) {
    pairInPlay();
    touchDown(Vec2(640, 400));
    touchMove(Vec2(640, 500));
    ASSERT_EQ(input().pendingAction, TouchType::Drop);
    frames(3);
    EXPECT_EQ(player->state, 4) << "nothing applies the slots before the start";
    // scheduleStepkey empties the slots; otherwise the first tick would apply the waiting Drop.
    input().scheduleStepkey();
    frames(2);
    EXPECT_EQ(player->state, 4) << "the drop asked for before the start is gone";
    // The finger has been down since before the start. Its anchor is where the first swipe fired,
    // (640, 500), so this is another 100 up.
    touchMove(Vec2(640, 600));
    EXPECT_NE(player->state, 4) << "after the start a swipe drops at once";
}

TEST_F(GestureTest, EveryTouchBeganIsToldToTheScreen) {
    int told = 0;
    input().onAnyTouchBegan = [&told] { ++told; };
    touchDown(Vec2(100, 100), 0);
    touchDown(Vec2(300, 100), 1);
    touchDown(Vec2(500, 100), 6);  // even one whose id is ignored
    touchMove(Vec2(500, 300), 0);
    touchUp(Vec2(500, 300), 0);
    EXPECT_EQ(told, 3);
}

}  // namespace
