// [Input][Stick] The virtual stick and its layout (control type 4): sectors and dead zone, the
// touch area's margin at scales 1 and 0.5, what a held finger reports, swallowing, and the
// directions' repeats on the player's board.
#include "InputFixture.h"

#include "engine/Sprite.h"

namespace {

using controls_test::touchDown;
using controls_test::touchMove;
using controls_test::touchUp;
using engine::Rect;
using engine::Vec2;

constexpr int kNone = hPad::kNone, kLeft = hPad::kLeft, kRight = hPad::kRight, kUp = hPad::kUp, kDown = hPad::kDown;

// Control type 4 without the layout: SetUp leaves build to the tests, because some change the
// settings first and some build several sizes in one run.
class StickTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        hGame::get()->padType = 4;
    }
    // The stick layout with the stick's area at (100, 100) and the size step `size`.
    void build(float size = 5) {
        // The settings go in before initPadLayer, which takes the layout from them. Step 5 gives
        // scale 1 and step 0 gives scale 0.5.
        hGame* game = hGame::get();
        game->stickArrowX = 100;
        game->stickArrowY = 100;
        game->stickSize = size;
        input().initPadLayer();
    }
    engine::Node* layer() const { return screen->getChildByTag(hMatchInput::kTagStickLayer); }
    hPad* stick() const { return layer()->getChildByTag<hPad>(hMatchInput::kTagStick); }
    // Half of the 360 box, scaled, from its lower left corner: (280, 280) at scale 1 and (190,
    // 190) at scale 0.5.
    Vec2 centre() const { return stick()->getBoundingBox().origin + Vec2(180, 180) * stick()->getScale(); }
    Rect face() const { return stick()->getChildByTag<engine::Sprite>(hPad::kFaceTag)->getTextureRect(); }
    std::vector<int>& reports() { return screen->reports; }
};

// The index is the direction constant itself, so the order must follow hPad's values.
const Rect kFaces[] = {Rect(0, 474, 360, 360), Rect(0, 1198, 360, 360), Rect(362, 999, 360, 360),
                       Rect(901, 404, 360, 360), Rect(0, 836, 360, 360)};

TEST_F(StickTest, TheLayoutTakesItsPlacesSizeAndOpacityFromTheSettings) {
    hGame* game = hGame::get();
    game->stickAlpha = 3;
    // Only A's x and B's y are changed. Reading 1005 and 90 back beside the untouched 70 and 1185
    // shows that each coordinate has its own setting.
    game->stickAX = 1005;
    game->stickBY = 90;
    build(0);
    ASSERT_NE(stick(), nullptr);
    EXPECT_EQ(stick()->getPosition(), Vec2(100, 100));
    EXPECT_EQ(stick()->getContentSize(), engine::Size(360, 360));
    EXPECT_EQ(stick()->getLocalZOrder(), hMatchInput::kTagStick);
    EXPECT_EQ(face(), kFaces[kNone]);
    EXPECT_EQ(stick()->getChildByTag(hPad::kFaceTag)->getPosition(), Vec2(180, 180));
    EXPECT_EQ(stick()->getChildByTag(hPad::kFaceTag)->getOpacity(), 100);
    for (engine::Node* n : {static_cast<engine::Node*>(stick()), layer()->getChildByTag(hMatchInput::kTagStickA),
                            layer()->getChildByTag(hMatchInput::kTagStickB)})
        EXPECT_FLOAT_EQ(n->getScale(), 0.5f);
    engine::Node* a = layer()->getChildByTag(hMatchInput::kTagStickA);
    engine::Node* b = layer()->getChildByTag(hMatchInput::kTagStickB);
    EXPECT_EQ(a->getPosition(), Vec2(1005, 70));
    EXPECT_EQ(b->getPosition(), Vec2(1185, 90));
    EXPECT_EQ(a->getOpacity(), 100);
    EXPECT_EQ(b->getLocalZOrder(), hMatchInput::kTagStickB);
    EXPECT_EQ(a->getContentSize(), engine::Size(177, 177));
}

TEST_F(StickTest, TheBackOpacityKeepsTheLowEightBits) {
    build();
    // The fraction is dropped and the value wraps at 256: 255.9 shows 255, 300 - 256 = 44, and -1
    // becomes 255.
    for (auto [value, shown] : {std::pair{100.0f, 100}, {255.9f, 255}, {300.0f, 44}, {-1.0f, 255}}) {
        stick()->setBackOpacity(value);
        EXPECT_EQ(stick()->getChildByTag(hPad::kFaceTag)->getOpacity(), shown) << value;
    }
}

struct Landing {
    Vec2 offset;  // from the stick's centre
    int direction;
};

// Straight directions, the diagonals that the factor 57.3 tips towards up (up-right, up-left) or
// clockwise (down-right to right, down-left to left), and the dead zone's edge at each scale.
TEST_F(StickTest, AFingerLandingReportsItsSectorOrNothingInTheDeadZone) {
    // Offsets are in screen units, so the dead zone's radius halves with the scale: between 36.6
    // and 36.7 at 1, between 18.3 and 18.4 at 0.5. It is round, not square: (-25.9, -25.9) lies
    // 36.63 from the centre and is silent, (-26, -26) lies 36.77 away and gives left. (100, 99) is
    // just under the diagonal and gives right, where (100, 100) gives up.
    const struct {
        float size;
        std::vector<Landing> landings;
    } scales[] = {
        {5,
         {{{0, 100}, kUp}, {{100, 0}, kRight}, {{0, -100}, kDown}, {{-100, 0}, kLeft}, {{100, 100}, kUp},
          {{100, -100}, kRight}, {{-100, -100}, kLeft}, {{-100, 100}, kUp}, {{100, 99}, kRight},
          {{0, 36.6f}, kNone}, {{0, 36.7f}, kUp}, {{-25.9f, -25.9f}, kNone}, {{-26, -26}, kLeft}, {{0, 0}, kNone}}},
        {0,
         {{{0, 50}, kUp}, {{50, 0}, kRight}, {{0, -50}, kDown}, {{-50, 0}, kLeft}, {{18.3f, 0}, kNone},
          {{18.4f, 0}, kRight}, {{0, -18.3f}, kNone}, {{0, -18.4f}, kDown}}},
    };
    for (const auto& s : scales) {
        build(s.size);
        for (const Landing& l : s.landings) {
            reports().clear();
            touchDown(centre() + l.offset, 1);
            // Landing in the dead zone is no change from kNone, so it reports nothing, yet the
            // lift still reports kNone; that is why back() below finds an entry for every row.
            EXPECT_EQ(reports(), l.direction == kNone ? std::vector<int>{} : std::vector<int>{l.direction})
                << "step " << s.size << ", offset (" << l.offset.x << ", " << l.offset.y << ")";
            EXPECT_EQ(stick()->lastDirection, l.direction);
            EXPECT_EQ(face(), kFaces[l.direction]);
            touchUp(centre() + l.offset, 1);
            EXPECT_EQ(reports().back(), kNone);
            EXPECT_EQ(face(), kFaces[kNone]);
        }
        // The next build adds another stick to this layer; the old one must be gone, or two would
        // share the tag and the touches.
        layer()->removeAllChildren();
    }
}

// The area is the box grown by m = width / 9 on every side, edges included: 440 wide at scale 1,
// 220 at scale 0.5. A declined touch goes on to the gestures behind; a claimed one does not.
TEST_F(StickTest, TheTouchAreaReachesAMarginOfANinthAroundTheBox) {
    int behind = 0;
    input().onAnyTouchBegan = [&behind] { ++behind; };
    input().initTouchListener();
    hGame::get()->padType = 1;  // the gestures' taps rotate
    // With the box starting at 100, the margin is 360 / 9 = 40 at scale 1 and the area runs from
    // 60 to 500; at scale 0.5 it is 180 / 9 = 20 and the area runs from 80 to 300. The corner (60,
    // 60) counts too, so the area is a full square.
    const struct {
        float size;
        Vec2 point;
        bool claimed;
    } cases[] = {
        {5, {60, 280}, true},  {5, {59.5f, 280}, false}, {5, {500, 280}, true},   {5, {500.5f, 280}, false},
        {5, {280, 60}, true},  {5, {280, 500.5f}, false}, {5, {60, 60}, true},     {0, {80, 190}, true},
        {0, {79.5f, 190}, false}, {0, {300, 190}, true},  {0, {300.5f, 190}, false}, {0, {190, 301}, false},
    };
    for (const auto& c : cases) {
        build(c.size);
        reports().clear();
        behind = 0;
        touchDown(c.point, 1);
        // The claimed points lie far outside the dead zone, so a claim shows up as a report.
        EXPECT_EQ(!reports().empty(), c.claimed) << "step " << c.size << " at (" << c.point.x << ", " << c.point.y << ")";
        EXPECT_EQ(behind, c.claimed ? 0 : 1) << "swallowed only when claimed";
        // Cleared between landing and lift, so a rotation found afterwards can only come from this
        // lift.
        input().pendingAction = TouchType::None;
        touchUp(c.point, 1);
        const bool rotated = input().pendingAction == TouchType::RotateLeft || input().pendingAction == TouchType::RotateRight;
        EXPECT_EQ(rotated, !c.claimed) << "only a declined finger's end reaches the gestures and taps";
        layer()->removeAllChildren();
    }
}

TEST_F(StickTest, AHeldFingerReportsEachChangeAndTheReleaseAlways) {
    build();
    const Vec2 c = centre();
    // The centre reports nothing, so the list starts with the move to the right. (10, 5) is about
    // 11 from the centre, back in the dead zone.
    touchDown(c, 1);
    touchMove(c + Vec2(100, 0), 1);
    touchMove(c + Vec2(10, 5), 1);
    touchUp(c + Vec2(10, 5), 1);
    EXPECT_EQ(reports(), (std::vector<int>{kRight, kNone, kNone})) << "the release reports 0 even after 0";

    reports().clear();
    touchDown(c + Vec2(100, 0), 1);
    touchMove(c + Vec2(120, 30), 1);
    touchMove(c + Vec2(120, -30), 1);
    EXPECT_EQ(reports(), (std::vector<int>{kRight})) << "moves within the right sector report nothing";
    touchMove(c + Vec2(40, -120), 1);
    EXPECT_EQ(reports(), (std::vector<int>{kRight, kDown}));
    EXPECT_EQ(stick()->moveDirection, kDown);
    EXPECT_EQ(face(), kFaces[kDown]);
    // The touch area decides only where a finger may land; a claimed finger is followed past it.
    touchMove(c + Vec2(3000, -50), 1);
    touchMove(c + Vec2(-20, 4000), 1);
    EXPECT_EQ(reports(), (std::vector<int>{kRight, kDown, kRight, kUp})) << "far outside, it still steers by the angle";
    touchUp(c + Vec2(-20, 4000), 1);
    EXPECT_EQ(reports().back(), kNone);
}

TEST_F(StickTest, ASecondFingerIsClaimedTooAndTheFirstToLiftReleases) {
    build();
    const Vec2 c = centre();
    // The fingers share one last direction. Finger 2 changes it from left to right, so finger 1's
    // next move counts as a change back to left; lifting finger 2 sets kNone, so the following
    // move of finger 1 reports left again before its own lift.
    touchDown(c + Vec2(-100, 0), 1);
    touchDown(c + Vec2(100, 0), 2);
    touchMove(c + Vec2(-100, 10), 1);
    touchUp(c + Vec2(100, 0), 2);
    touchMove(c + Vec2(-100, 20), 1);
    touchUp(c + Vec2(-100, 20), 1);
    EXPECT_EQ(reports(), (std::vector<int>{kLeft, kRight, kLeft, kNone, kLeft, kNone}));
}

TEST_F(StickTest, AHiddenStickOrLayerTakesNoTouch) {
    build();
    for (engine::Node* hidden : {static_cast<engine::Node*>(stick()), layer()}) {
        hidden->setVisible(false);
        touchDown(centre() + Vec2(100, 0), 1);
        touchUp(centre() + Vec2(100, 0), 1);
        EXPECT_TRUE(reports().empty());
        hidden->setVisible(true);
    }
    touchDown(centre() + Vec2(100, 0), 1);
    EXPECT_EQ(reports(), std::vector<int>{kRight});
}

// As on the d-pad, a repeat comes due on the first frame its interval has passed (0.2 s: frame 12;
// 0.1 s: frame 6; 0.06 s: every fourth) and the next frame's Stepkey applies it.
TEST_F(StickTest, SideAndDownDirectionsActAtOnceThenRepeat) {
    build();
    input().scheduleStepkey();
    pairInPlay(5);
    // Five moves carry the pair from column 5 to column 0, so the start column leaves room for all
    // of them.
    EXPECT_EQ(movesWhileHeld(centre() + Vec2(-100, 0), 25), (std::vector<int>{0, 13, 17, 21, 25}));
    touchUp(centre(), 1);
    pairInPlay(2);
    EXPECT_EQ(movesWhileHeld(centre() + Vec2(0, -100), 15), (std::vector<int>{0, 7, 11, 15}));
    EXPECT_EQ(input().heldArrow, kDown);
    touchUp(centre(), 1);
    EXPECT_EQ(input().heldArrow, kNone);
    const Vec2 rest = player->pivot;
    frames(30);
    EXPECT_EQ(player->pivot.x, rest.x) << "released: no more repeats";
    // Falling 30 frames at 1.5 makes 45, under the 61 of one soft drop.
    EXPECT_GT(player->pivot.y, rest.y - 61);
}

TEST_F(StickTest, UpDropsWhileTheSideRepeatGoesOnUntilTheStickLeavesUp) {
    build();
    // Stepkey is not scheduled, so the slots keep what the stick writes. The side goes to
    // pendingRepeat and up goes to pendingAction, so the drop does not disturb the held left.
    touchDown(centre() + Vec2(-100, 0), 1);
    EXPECT_EQ(input().pendingRepeat, TouchType::Left);
    touchMove(centre() + Vec2(0, 100), 1);
    EXPECT_EQ(input().pendingAction, TouchType::Drop);
    EXPECT_EQ(input().heldArrow, kLeft);
    // Cleared so that a new Left can only come from the repeat, whose first tick needs 12 frames.
    input().pendingRepeat = TouchType::None;
    frames(14);
    EXPECT_EQ(input().pendingRepeat, TouchType::Left) << "the left repeat still runs in the up sector";

    touchMove(centre(), 1);
    input().pendingRepeat = TouchType::None;
    frames(30);
    EXPECT_EQ(input().pendingRepeat, TouchType::None) << "back in the dead zone the repeat ends";
}

TEST_F(StickTest, TheTwoButtonsTurn) {
    build();
    engine::Node* a = layer()->getChildByTag(hMatchInput::kTagStickA);
    engine::Node* b = layer()->getChildByTag(hMatchInput::kTagStickB);
    touchDown(a->getPosition(), 2);
    EXPECT_EQ(input().pendingAction, TouchType::RotateLeft);
    // The first button is still held and its request still waits; the second press overwrites it.
    touchDown(b->getPosition(), 3);
    EXPECT_EQ(input().pendingAction, TouchType::RotateRight);
    EXPECT_TRUE(reports().empty());
}

}  // namespace
