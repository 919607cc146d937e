// [Input][DPad] The six buttons of control type 3: their layout from the settings, the one-shot
// buttons, the auto-repeat of held arrows frame by frame, release, and sliding off and back on.
#include "InputFixture.h"

namespace {

using controls_test::touchDown;
using controls_test::touchMove;
using controls_test::touchUp;
using engine::InputEvent;
using engine::Vec2;

// The pad isn't built in SetUp: each test calls build() itself, so it can change the pad settings
// first. button() and at() look the buttons up in the built layer, so they work only after
// build(). Tests pass the positions from at() straight on as touch points.
class DPadTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        hGame::get()->padType = 3;
    }
    void build() { input().initDPadLayer(); }
    engine::Node* button(int tag) const { return screen->getChildByTag(hMatchInput::kTagDPadLayer)->getChildByTag(tag); }
    Vec2 at(int tag) const { return button(tag)->getPosition(); }

};

TEST_F(DPadTest, TheButtonsTakeTheirPlacesSizeAndOpacityFromTheSettings) {
    hGame* game = hGame::get();
    game->padSize = 0;
    game->padAlpha = 3;
    game->padUpX = 300;
    game->padUpY = 250;
    build();
    // Each z-order equals its tag, yet this list isn't ascending: it pins the order getChildren()
    // returns. Children sorted by z-order would put 9201 first and fail here.
    const int order[] = {9206, 9205, 9203, 9202, 9201, 9204};
    const auto& children = screen->getChildByTag(hMatchInput::kTagDPadLayer)->getChildren();
    ASSERT_EQ(children.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(children[i]->getTag(), order[i]);
        EXPECT_EQ(children[i]->getLocalZOrder(), order[i]);
        EXPECT_FLOAT_EQ(children[i]->getScale(), 0.5f);
        EXPECT_EQ(children[i]->getOpacity(), 100);
        // The content size stays unscaled; with the scale of 0.5 a button covers 75 by 75.
        EXPECT_EQ(children[i]->getContentSize(), engine::Size(150, 150));
    }
    EXPECT_EQ(at(hMatchInput::kTagPadUp), Vec2(300, 250));
    EXPECT_EQ(at(hMatchInput::kTagPadLeft), Vec2(75, 75));
    EXPECT_EQ(at(hMatchInput::kTagPadRight), Vec2(225, 75));
    EXPECT_EQ(at(hMatchInput::kTagPadDown), Vec2(640, 30));
    EXPECT_EQ(at(hMatchInput::kTagPadA), Vec2(1055, 75));
    EXPECT_EQ(at(hMatchInput::kTagPadB), Vec2(1205, 75));
}

// Scale grows by 0.1 a step from 0.5 and has no clamp here: step 10 gives 1.5 and step -2 gives
// 0.3. Opacity is 25 * (step + 1) held to 0-255, so step 10 would be 275 and becomes 255, and step
// -2 would be -25 and becomes 0.
TEST(LayoutSteps, StepsBecomeScaleAndOpacity) {
    const struct {
        float step;
        float scale;
        int opacity;
    } cases[] = {{0, 0.5f, 25}, {1, 0.6f, 50}, {3, 0.8f, 100}, {5, 1.0f, 150}, {9, 1.4f, 250},
                 {10, 1.5f, 255}, {-1, 0.4f, 0}, {-2, 0.3f, 0}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(hMatchInput::StepScale(c.step), c.scale) << c.step;
        EXPECT_EQ(hMatchInput::StepOpacity(c.step), c.opacity) << "out-of-range steps stay in 0-255: " << c.step;
    }
}

TEST_F(DPadTest, TheTurnAndDropButtonsRequestOnceAtTheirPress) {
    build();
    const struct {
        int tag;
        TouchType expected;
    } cases[] = {{hMatchInput::kTagPadA, TouchType::RotateLeft},
                 {hMatchInput::kTagPadB, TouchType::RotateRight},
                 {hMatchInput::kTagPadUp, TouchType::Drop}};
    for (const auto& c : cases) {
        // Stepkey isn't scheduled and no frame runs, so a request stays in pendingAction to be
        // read. It is cleared before the press and again before the release, so each check sees
        // only its own event.
        input().pendingAction = TouchType::None;
        touchDown(at(c.tag), 1);
        EXPECT_EQ(input().pendingAction, c.expected) << c.tag;
        EXPECT_EQ(input().heldArrow, 0);
        EXPECT_EQ(input().pendingRepeat, TouchType::None);
        input().pendingAction = TouchType::None;
        touchUp(at(c.tag), 1);
        EXPECT_EQ(input().pendingAction, TouchType::None) << "the release requests nothing";
    }
}

TEST_F(DPadTest, PressingAAndBInOneTickRotatesOnceByTheLater) {
    build();
    pairInPlay();
    input().scheduleStepkey();
    // Both presses come in one event, before any frame can apply the first. Applying both turns
    // would cancel them out, so Right shows that B's request replaced A's.
    touches(InputEvent::Type::TouchesBegan,
            {{1, at(hMatchInput::kTagPadA)}, {2, at(hMatchInput::kTagPadB)}});
    frames(1);
    EXPECT_EQ(player->orientation, Right);
}

// At 60 frames a second: a repeat comes due on the first frame at which its interval has passed
// (0.3 s: frame 18; 0.1 s: frame 6; 0.06 s: every fourth frame) and the next frame's Stepkey applies it.
TEST_F(DPadTest, AHeldArrowActsAtThePressThenAfterItsDelayThenEverySixHundredths) {
    build();
    input().scheduleStepkey();
    pairInPlay(5);
    // Entry 0 is the press itself. Five moves take the pair from column 5 to column 0; the next
    // repeat would land on frame 35, within the 40 held, but the wall leaves nothing to record.
    EXPECT_EQ(movesWhileHeld(at(hMatchInput::kTagPadLeft), 40), (std::vector<int>{0, 19, 23, 27, 31}))
        << "the fifth move reaches the wall";
    EXPECT_EQ(player->pivot.x, 0);

    touchUp(at(hMatchInput::kTagPadLeft), 1);
    pairInPlay(0);
    EXPECT_EQ(movesWhileHeld(at(hMatchInput::kTagPadRight), 31), (std::vector<int>{0, 19, 23, 27, 31}));
    touchUp(at(hMatchInput::kTagPadRight), 1);

    pairInPlay(2);
    // The down arrow waits 0.1 s, not 0.3 s, before its first repeat: due on frame 6, applied on
    // 7, then every four frames.
    const std::vector<int> downs = movesWhileHeld(at(hMatchInput::kTagPadDown), 15);
    EXPECT_EQ(downs, (std::vector<int>{0, 7, 11, 15}));
}

TEST_F(DPadTest, ReleasingAnArrowAnywhereStopsItsRepeat) {
    build();
    input().scheduleStepkey();
    // The first pass lifts the finger on the button, the second slides it off first. Sixty frames
    // are a full second, well past the 0.3 s delay, so a surviving repeat would move the pair
    // beyond column 4.
    for (Vec2 releaseAt : {at(hMatchInput::kTagPadLeft), Vec2(640, 600)}) {
        pairInPlay(5);
        touchDown(at(hMatchInput::kTagPadLeft), 1);
        if (releaseAt != at(hMatchInput::kTagPadLeft)) touchMove(releaseAt, 1);
        touchUp(releaseAt, 1);
        frames(60);
        EXPECT_EQ(player->pivot.x, 4 * 62.0f) << "only the press moved";
        EXPECT_EQ(input().heldArrow, 0);
    }
    pairInPlay(5);
    touchDown(at(hMatchInput::kTagPadLeft), 1);
    touches(InputEvent::Type::TouchesCancelled, {{1, at(hMatchInput::kTagPadLeft)}});
    frames(60);
    EXPECT_EQ(player->pivot.x, 4 * 62.0f) << "a cancel stops it too";
}

TEST_F(DPadTest, SlidingOffASideArrowPausesItAndSlidingBackResumes) {
    build();
    input().scheduleStepkey();
    pairInPlay(5);
    const Vec2 left = at(hMatchInput::kTagPadLeft);
    touchDown(left, 1);
    frames(19);
    ASSERT_EQ(player->pivot.x, 3 * 62.0f) << "the press and the first repeat";
    touchMove(Vec2(640, 600), 1);
    EXPECT_EQ(input().heldArrow, 0);
    // Half a second is enough for several 0.06 s repeats, so a repeat that kept acting would show.
    frames(30);
    EXPECT_EQ(player->pivot.x, 3 * 62.0f) << "no repeat while the finger is off the button";
    touchMove(left, 1);
    EXPECT_EQ(input().heldArrow, hPad::kLeft);
    // Five frames fit one repeat, due within four frames and applied on the next. A fresh 0.3 s
    // delay would give no move at all in that time.
    frames(5);
    EXPECT_EQ(player->pivot.x, 2 * 62.0f) << "back on: the running repeat moves again within 0.06 s";
}

TEST_F(DPadTest, SlidingBackOntoTheDownArrowDoesNotResume) {
    build();
    pairInPlay(2);
    const Vec2 down = at(hMatchInput::kTagPadDown);
    touchDown(down, 1);
    EXPECT_EQ(input().pendingRepeat, TouchType::Down);
    touchMove(Vec2(640, 600), 1);
    touchMove(down, 1);
    EXPECT_EQ(input().heldArrow, 0);
    // Without Stepkey scheduled, the request from the press stays pending, so it is cleared by
    // hand; a value seen after the 30 frames could only be a new repeat.
    input().pendingRepeat = TouchType::None;
    frames(30);
    EXPECT_EQ(input().pendingRepeat, TouchType::None) << "only a new press restarts the down arrow";
}

TEST_F(DPadTest, HiddenButtonsTakeNoTouches) {
    build();
    // Only the layer is hidden, not the buttons, so they must heed their parent's visibility. A
    // and Left cover both kinds of button, one-shot and held.
    screen->getChildByTag(hMatchInput::kTagDPadLayer)->setVisible(false);
    touchDown(at(hMatchInput::kTagPadA), 1);
    touchDown(at(hMatchInput::kTagPadLeft), 2);
    EXPECT_EQ(input().pendingAction, TouchType::None);
    EXPECT_EQ(input().pendingRepeat, TouchType::None);
    EXPECT_EQ(input().heldArrow, 0);
}

}  // namespace
