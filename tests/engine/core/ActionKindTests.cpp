// What each concrete action does to a node: paths, scales, turns, fades, blinks and instants.
#include <cmath>
#include <vector>

#include "EngineTest.h"
#include "engine/Actions.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::goneFlag;
using enginetest::Tracked;

namespace {

using ActionKinds = EngineTest;

// For points along the way, where interpolation rounds; landings are mostly checked with EXPECT_EQ
// instead. A failure is reported at these two lines, so the values have to tell which call it came
// from.
void expectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The first move ends on frame 6 and Place takes no time, so the second move starts from (100, 40)
// on that same frame. Six of its twelve frames later y is 40 + 60 / 2 = 70.
TEST_F(ActionKinds, MoveToStartsFromWhereTheNodeIsWhenItsStepBegins) {
    Node* n = addNode();
    n->setPosition(0, 0);
    n->runAction(Sequence::create(MoveTo::create(0.1f, Vec2(100, 0)), Place::create(Vec2(100, 40)),
                                  MoveTo::create(0.2f, Vec2(100, 100))));
    director()->advanceFrames(6 + 6);
    expectNear(n->getPosition(), Vec2(100, 70));  // halfway from the placed point, not from (100, 0)
    director()->advanceFrames(6);
    EXPECT_EQ(n->getPosition(), Vec2(100, 100));
}

enum class ToKind { Move, Jump, Bezier };

class ToActions : public EngineTest, public ::testing::WithParamInterface<ToKind> {};

// 0.37 s is 22.2 frames, so no frame falls exactly on the end. Frame 22 is still short of it, and
// frame 23 runs past the duration and has to be cut back to the exact end point.
TEST_P(ToActions, LandExactlyOnAwkwardValues) {
    Node* n = addNode();
    // Values for which start + (end - start) is not end in floats.
    n->setPosition(0.7f, 1.1f);
    const Vec2 end(0.1f, 3.3f);
    switch (GetParam()) {
    case ToKind::Move: n->runAction(MoveTo::create(0.37f, end)); break;
    case ToKind::Jump: n->runAction(JumpTo::create(0.37f, end, 33, 3)); break;
    case ToKind::Bezier: n->runAction(BezierTo::create(0.37f, Vec2(5, 5), Vec2(9, 9), end)); break;
    }
    director()->advanceFrames(22);
    EXPECT_NE(n->getPosition(), end);
    director()->stepFrame();
    EXPECT_EQ(n->getPosition(), end);
}

INSTANTIATE_TEST_SUITE_P(Actions, ToActions, ::testing::Values(ToKind::Move, ToKind::Jump, ToKind::Bezier));

// 0.8 s is 48 frames; after 24 the node has sunk 2.5 of its 5 units, from 707 to 704.5.
TEST_F(ActionKinds, MoveByEndsAtStartPlusDelta) {
    Node* n = addNode();
    n->setPosition(186, 707);
    n->runAction(MoveBy::create(0.8f, Vec2(0, -5)));
    director()->advanceFrames(24);
    expectNear(n->getPosition(), Vec2(186, 704.5f));
    director()->advanceFrames(24);
    EXPECT_EQ(n->getPosition(), Vec2(186, 702));
}

// Relative moves side by side add up, and a move made by the game meanwhile is kept.
TEST_F(ActionKinds, RelativeMovesCombine) {
    // The moves can add up only if each one applies its change since the last step to the current
    // position. An action that wrote start plus progress would wipe out the others' share.
    Node* n = addNode();
    n->setPosition(10, 10);
    n->runAction(Spawn::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 60)),
                               JumpBy::create(0.5f, Vec2(20, 0), 40, 1)));
    director()->advanceFrames(15);
    // At half time the first move gives 50 in x, the second 30 in y, and the jump 10 in x plus its
    // full height of 40, as its single hop is at the top.
    expectNear(n->getPosition(), Vec2(10 + 50 + 10, 10 + 30 + 40));
    n->setPosition(n->getPosition() + Vec2(0, 1000));
    director()->advanceFrames(15);
    // The second half adds 50 + 10 in x, and in y 30 less the 40 the jump comes down again. From
    // (70, 1080) that makes (130, 1070), with the 1000 added from outside still in it.
    expectNear(n->getPosition(), Vec2(130, 1070));
}

// The relative move ends at frame 15, halfway through the absolute one. Its -50 must leave no
// trace in the landing, which is compared exactly.
TEST_F(ActionKinds, ToMoveOwnsThePositionAgainstOtherMoves) {
    Node* n = addNode();
    n->runAction(Spawn::create(MoveTo::create(0.5f, Vec2(300, 300)), MoveBy::create(0.25f, Vec2(-50, 0))));
    director()->advanceFrames(30);
    EXPECT_EQ(n->getPosition(), Vec2(300, 300));
}

struct CurveSample {
    // Counted from the start of the action, so the loop advances by the difference to the previous
    // sample.
    int frame;  // of 60 (a 1 s action)
    Vec2 offset;
};

// Cubic curve through (0,0), (0,100), (100,100), (100,0): B(t) = 3(1-t)^2 t c1 + 3(1-t) t^2 c2 + t^3 end.
TEST_F(ActionKinds, BezierByFollowsTheCubicCurve) {
    // At t = 0.25 the weights of c1, c2 and the end are 0.421875, 0.140625 and 0.015625. So x =
    // 14.0625 + 1.5625 = 15.625 and y = 42.1875 + 14.0625 = 56.25. Starting at (200, 200) shows
    // that the control points of the By form are offsets from the start.
    Node* n = addNode();
    n->setPosition(200, 200);
    n->runAction(BezierBy::create(1.0f, Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)));
    const std::vector<CurveSample> samples{{15, {15.625f, 56.25f}}, {30, {50, 75}}, {45, {84.375f, 56.25f}},
                                           {60, {100, 0}}};
    int at = 0;
    for (const CurveSample& s : samples) {
        director()->advanceFrames(s.frame - at);
        at = s.frame;
        expectNear(n->getPosition(), Vec2(200, 200) + s.offset);
    }
}

// The rotation animation of a pair: Up -> Right inside the pair, from (31, 90) to (93, 30).
TEST_F(ActionKinds, BezierToUsesAbsoluteControlPoints) {
    // The midpoint comes to (73.625, 71.25). Control points read as offsets from the start would
    // put it somewhere else, so this sample tells the To form from the By form.
    Node* n = addNode();
    n->setPosition(31, 90);
    n->runAction(BezierTo::create(0.1f, Vec2(62, 90), Vec2(93, 60), Vec2(93, 30)));
    director()->advanceFrames(3);
    // t = 0.5: 0.125 p0 + 0.375 c1 + 0.375 c2 + 0.125 end
    expectNear(n->getPosition(), Vec2(0.125f * 31 + 0.375f * 62 + 0.375f * 93 + 0.125f * 93,
                                      0.125f * 90 + 0.375f * 90 + 0.375f * 60 + 0.125f * 30));
    director()->advanceFrames(3);
    EXPECT_EQ(n->getPosition(), Vec2(93, 30));
}

struct JumpSample {
    int frame;
    // An absolute position with the start height of 80 included, unlike the offsets in
    // CurveSample.
    Vec2 position;
};

// A 1 s jump by (120, 0), 50 high, 2 hops: tops at t = 1/4 and 3/4, touch-downs at 1/2 and 1.
TEST_F(ActionKinds, JumpByHopsInParabolas) {
    // Within a hop the height is 50 * 4 * h * (1 - h), with h the progress through that hop. At
    // frame 6 t is 0.1, which with two hops makes h = 0.2 and the height 32, so y = 112.
    Node* n = addNode();
    n->setPosition(0, 80);
    n->runAction(JumpBy::create(1.0f, Vec2(120, 0), 50, 2));
    const std::vector<JumpSample> samples{
        {6, {12, 80 + 50 * 4 * 0.2f * 0.8f}}, {15, {30, 130}}, {30, {60, 80}}, {45, {90, 130}}, {60, {120, 80}}};
    int at = 0;
    for (const JumpSample& s : samples) {
        director()->advanceFrames(s.frame - at);
        at = s.frame;
        expectNear(n->getPosition(), s.position);
    }
    EXPECT_EQ(n->getPosition(), Vec2(120, 80));
}

// The height of 500 must have no effect without hops. After a third of the time the node is at a
// third of (60, 30), with no arc on top.
TEST_F(ActionKinds, JumpWithNoHopsIsAStraightMove) {
    Node* n = addNode();
    n->runAction(JumpBy::create(1.0f, Vec2(60, 30), 500, 0));
    director()->advanceFrames(20);
    expectNear(n->getPosition(), Vec2(20, 10));
}

// 0.4 s is 24 frames. At 12 the straight path is at (275, 275) and the single hop is at its top,
// 60 above it.
TEST_F(ActionKinds, JumpToEndsOnItsPointFromAnyStart) {
    Node* n = addNode();
    n->setPosition(300, 300);
    n->runAction(JumpTo::create(0.4f, Vec2(250, 250), 60, 1));
    director()->advanceFrames(12);
    expectNear(n->getPosition(), Vec2(275, 275 + 60));
    director()->advanceFrames(12);
    EXPECT_EQ(n->getPosition(), Vec2(250, 250));
}

struct ScaleCase {
    const char* name;
    float startX, startY;
    // Selects how x and y are read: as factors on the start scale for ScaleBy, as the target scale
    // for ScaleTo.
    bool by;
    float x, y;
    float endX, endY;
};

class ScaleActions : public EngineTest, public ::testing::WithParamInterface<ScaleCase> {};

// Both kinds interpolate linearly, so halfway is the mean of start and end: 5 to 0.9 passes 2.95.
// For ScaleBy the end is the product, as in 0.8 * 1.8 = 1.44, and the growth towards it is even,
// not geometric.
TEST_P(ScaleActions, ReachTheirScaleHalfwayAndAtTheEnd) {
    const ScaleCase& c = GetParam();
    Node* n = addNode();
    n->setScale(c.startX, c.startY);
    // The cast gives both branches of the conditional a common type, Action*.
    n->runAction(c.by ? static_cast<Action*>(ScaleBy::create(0.5f, c.x, c.y)) : ScaleTo::create(0.5f, c.x, c.y));
    director()->advanceFrames(15);
    EXPECT_NEAR(n->getScaleX(), (c.startX + c.endX) / 2, 1e-5);
    EXPECT_NEAR(n->getScaleY(), (c.startY + c.endY) / 2, 1e-5);
    director()->advanceFrames(15);
    EXPECT_EQ(n->getScaleX(), c.endX);
    EXPECT_EQ(n->getScaleY(), c.endY);
}

INSTANTIATE_TEST_SUITE_P(Actions, ScaleActions,
                         ::testing::Values(ScaleCase{"ToUniform", 5, 5, false, 0.9f, 0.9f, 0.9f, 0.9f},
                                           ScaleCase{"ToPerAxis", 1, 1, false, 1.5f, 0.5f, 1.5f, 0.5f},
                                           ScaleCase{"ToFromZero", 0, 0, false, 1.3f, 1.3f, 1.3f, 1.3f},
                                           ScaleCase{"ByUniform", 2, 2, true, 0.5f, 0.5f, 1, 1},
                                           ScaleCase{"ByPerAxis", 0.8f, 2, true, 1.8f, 0.5f, 0.8f * 1.8f, 1}),
                         [](const ::testing::TestParamInfo<ScaleCase>& c) { return std::string(c.param.name); });

TEST_F(ActionKinds, UniformCreatorsSetBothAxes) {
    Node* n = addNode();
    // Uneven on purpose: the single factor 0.5 has to work on each axis from its own value, giving
    // 1 and 2, while the single target 3 makes both axes equal.
    n->setScale(2, 4);
    n->runAction(Sequence::create(ScaleBy::create(0.1f, 0.5f), ScaleTo::create(0.1f, 3)));
    director()->advanceFrames(6);
    EXPECT_EQ(n->getScaleX(), 1.0f);
    EXPECT_EQ(n->getScaleY(), 2.0f);
    director()->advanceFrames(6);
    EXPECT_EQ(n->getScaleX(), 3.0f);
    EXPECT_EQ(n->getScaleY(), 3.0f);
}

struct RotateCase {
    const char* name;
    float start;
    bool by;
    // Degrees to turn by when by is set, otherwise the angle to end at.
    float angle;
    float halfway, end;
};

class RotateActions : public EngineTest, public ::testing::WithParamInterface<RotateCase> {};

// Angles are plain numbers and are never wrapped or sent the short way round. From 350 to 10 the
// node turns back through 180 instead of 20 degrees forward, and a turn by 720 ends at 720, not 0.
TEST_P(RotateActions, TurnThroughThePlainDifference) {
    const RotateCase& c = GetParam();
    Node* n = addNode();
    n->setRotation(c.start);
    n->runAction(c.by ? static_cast<Action*>(RotateBy::create(0.2f, c.angle)) : RotateTo::create(0.2f, c.angle));
    director()->advanceFrames(6);
    EXPECT_NEAR(n->getRotation(), c.halfway, 1e-3);
    director()->advanceFrames(6);
    EXPECT_EQ(n->getRotation(), c.end);
}

INSTANTIATE_TEST_SUITE_P(Actions, RotateActions,
                         ::testing::Values(RotateCase{"ToClockwise", 0, false, 90, 45, 90},
                                           RotateCase{"ToTheLongWayBack", 350, false, 10, 180, 10},
                                           RotateCase{"ToNegative", 30, false, -30, 0, -30},
                                           RotateCase{"ByFromStart", 30, true, -90, -15, -60},
                                           RotateCase{"ByMoreThanATurn", 0, true, 720, 360, 720}),
                         [](const ::testing::TestParamInfo<RotateCase>& c) { return std::string(c.param.name); });

TEST_F(ActionKinds, OrbitTurnSquashesThroughEdgeOnToMirrored) {
    Node* n = addNode();
    n->setScale(1.5f);
    // The arguments are the start angle and the degrees to sweep. 180 degrees over 18 frames is 10
    // a frame, and the width is the node's own scale times the cosine of the angle: 1.5 * cos 60 =
    // 0.75.
    n->runAction(OrbitTurn::create(0.3f, 0, 180));
    director()->advanceFrames(6);  // 60 degrees
    EXPECT_NEAR(n->getScaleX(), 1.5f * 0.5f, 1e-5);
    director()->advanceFrames(3);  // 90 degrees
    // Edge-on in mid-turn needs a tolerance because the cosine of a rounded 90 degrees is not
    // exactly 0.
    EXPECT_NEAR(n->getScaleX(), 0, 1e-5);
    director()->advanceFrames(9);
    EXPECT_EQ(n->getScaleX(), -1.5f);
    EXPECT_EQ(n->getScaleY(), 1.5f) << "only the width changes";
}

// The stage card: a quarter turn to edge-on, then in from the far side: 0->90, 270->360.
TEST_F(ActionKinds, OrbitTurnsChainBackToFaceOn) {
    Node* n = addNode();
    n->setScale(0.8f);
    // The second turn begins while scaleX is 0. If it took its full width from scaleX at that
    // moment, the card would stay at 0 and never open to 0.8 again.
    n->runAction(Sequence::create(OrbitTurn::create(0.3f, 0, 90), OrbitTurn::create(0.3f, 270, 90)));
    director()->advanceFrames(18);
    // Compared exactly, unlike edge-on in mid-turn: here a turn ends, and its end must not keep a
    // cosine's rounding.
    EXPECT_EQ(n->getScaleX(), 0.0f);
    director()->advanceFrames(9);
    EXPECT_NEAR(n->getScaleX(), 0.8f * std::cos(3.14159265 / 4), 1e-5);
    director()->advanceFrames(9);
    EXPECT_EQ(n->getScaleX(), 0.8f);
}

// The three fades last 30, 6 and 12 frames, and each starts from the opacity the one before left.
// Halfway from 255 to 55 is 155.
TEST_F(ActionKinds, FadesGoFromTheOpacityAtTheirStart) {
    Node* n = addNode();
    n->setOpacity(255);
    n->runAction(Sequence::create(FadeTo::create(0.5f, 55), FadeOut::create(0.1f), FadeIn::create(0.2f)));
    director()->advanceFrames(15);
    EXPECT_EQ(n->getOpacity(), 155);
    director()->advanceFrames(15);
    EXPECT_EQ(n->getOpacity(), 55);
    director()->advanceFrames(6);
    EXPECT_EQ(n->getOpacity(), 0);
    director()->advanceFrames(3);
    // A quarter of 255 is 63.75; the tolerance of 1 leaves open how that is turned into a whole
    // opacity.
    EXPECT_NEAR(n->getOpacity(), 64, 1);
    director()->advanceFrames(9);
    EXPECT_EQ(n->getOpacity(), 255);
}

struct BlinkCase {
    float seconds;
    int times;
    bool startsVisible;
};

class BlinkAction : public EngineTest, public ::testing::WithParamInterface<BlinkCase> {};

TEST_P(BlinkAction, FlipsOnceAPerBlinkAndEndsAsItStarted) {
    const BlinkCase& c = GetParam();
    Node* n = addNode();
    n->setVisible(c.startsVisible);
    n->runAction(Blink::create(c.seconds, c.times));
    int flips = 0;
    bool last = c.startsVisible;
    // Rounded, since truncating a product that falls just under a whole number would lose the last
    // frame.
    const int frames = int(std::lround(c.seconds * 60));
    for (int f = 1; f <= frames; ++f) {
        director()->stepFrame();
        // Counts only changes away from the starting state, so going off and coming back on is one
        // blink, and the same test serves nodes that start hidden. last must be updated after this
        // comparison.
        if (n->isVisible() != last && last == c.startsVisible) ++flips;
        last = n->isVisible();
    }
    EXPECT_EQ(flips, c.times);
    EXPECT_EQ(n->isVisible(), c.startsVisible);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

// The densest case fits 6 blinks into 18 frames, 3 frames each, which still leaves a frame for
// either state to be seen.
INSTANTIATE_TEST_SUITE_P(Actions, BlinkAction,
                         ::testing::Values(BlinkCase{0.3f, 6, true}, BlinkCase{1.0f, 3, true},
                                           BlinkCase{1.0f, 5, false}, BlinkCase{0.5f, 1, true}));

// Clearing a board hides its pieces and then stops their actions: a blink cut short must not
// bring a hidden piece back.
TEST_F(ActionKinds, StoppedBlinkLeavesVisibilityToWhoeverStoppedIt) {
    Node* n = addNode();
    n->runAction(Blink::create(0.3f, 6));
    director()->advanceFrames(2);
    // The order matters: hiding comes first, so a blink that restored visibility when stopped
    // would show the node again. The 30 frames that follow outlast the 16 the blink had left.
    n->setVisible(false);
    n->stopAllActions();
    director()->advanceFrames(30);
    EXPECT_FALSE(n->isVisible());
}

TEST_F(ActionKinds, PlaceHideAndShowActWhenReached) {
    Node* n = addNode();
    n->runAction(Sequence::create(Hide::create(), Place::create(Vec2(170, 65)), DelayTime::create(0.05f),
                                  Show::create()));
    // Hide and Place use up no time, so this first step already counts towards the 0.05 s delay,
    // and Show falls due on the third step.
    director()->stepFrame();
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getPosition(), Vec2(170, 65));
    director()->stepFrame();
    EXPECT_FALSE(n->isVisible());
    director()->stepFrame();  // 0.05 s after the frame the sequence began on
    EXPECT_TRUE(n->isVisible());
}

// By default RemoveSelf also stops the node's actions, the running sequence included, so the
// callback behind it never comes. Nothing here holds a reference, so n must not be used after
// frame 30; the flag is what gets checked.
TEST_F(ActionKinds, RemoveSelfTakesTheNodeAwayAndEndsTheSequence) {
    auto gone = goneFlag();
    Node* n = Tracked<>::create(gone);
    scene()->addChild(n);
    bool after = false;
    n->runAction(Sequence::create(FadeOut::create(0.5f), RemoveSelf::create(), CallFunc::create([&] { after = true; })));
    director()->advanceFrames(29);
    EXPECT_EQ(scene()->getChildrenCount(), 1u);
    director()->stepFrame();
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    EXPECT_TRUE(*gone) << "nothing else holds the node, so it is released with the frame";
    EXPECT_FALSE(after);
}

TEST_F(ActionKinds, RemoveSelfWithoutCleanupLetsTheRestRun) {
    Node* n = addNode();
    // Holds the node beyond its removal from the scene, as n is still read afterwards.
    RefPtr<Node> keep(n);
    bool after = false;
    n->runAction(Sequence::create(RemoveSelf::create(false), CallFunc::create([&] { after = true; })));
    director()->stepFrame();
    EXPECT_EQ(n->getParent(), nullptr);
    // Without cleanup the sequence goes on within the same step, although its node has already
    // left the scene.
    EXPECT_TRUE(after);
}

}  // namespace
