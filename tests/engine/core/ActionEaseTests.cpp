// Eased actions: the curve at sample points, exact ends, and eased composites.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/Actions.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// The two parameterised suites below share this enum, so one body can run the same checks on each
// easing wrapper.
enum class Curve { In, Out, InOut };

struct EaseCase {
    // Becomes the test's name suffix, so it has to be unique in the list and made of letters and
    // digits only.
    std::string name;
    Curve curve;
    float rate;
    int frame;       // of a 1 s move from x = 0 to x = 100
    float expected;  // x at that frame
};

class EaseRates : public EngineTest, public ::testing::WithParamInterface<EaseCase> {};

// The wrapper takes the inner action's place in runAction and lasts as long as it does. Each
// enumerator returns from the switch.
ActionInterval* eased(Curve curve, FiniteTimeAction* inner, float rate) {
    switch (curve) {
    case Curve::In: return EaseIn::create(inner, rate);
    case Curve::Out: return EaseOut::create(inner, rate);
    case Curve::InOut: return EaseInOut::create(inner, rate);
    }
    // Reached only by a value outside the enumerators. The result then goes straight into
    // runAction, so a new Curve needs its own case above.
    return nullptr;
}

// The expected values assume a fresh node standing at x = 0. A frame is 1/60 s, so frame 15 is t =
// 0.25: ease-in of rate 3 gives 0.25^3 = 0.015625, or x = 1.5625. In-out of rate 2 at frame 45
// mirrors the first half: 1 - 0.5 * (2 * 0.25)^2 = 0.875. With rate 0, ease-in is t^0 = 1 from the
// first frame, while ease-out raises t < 1 to an infinite power and stays at 0 until the end.
TEST_P(EaseRates, CurveAtSamplePoint) {
    const EaseCase& c = GetParam();
    Node* n = addNode();
    n->runAction(eased(c.curve, MoveTo::create(1.0f, Vec2(100, 0)), c.rate));
    director()->advanceFrames(c.frame);
    EXPECT_NEAR(n->getPositionX(), c.expected, 1e-3);
}

// x = 100 t^rate (in), 100 t^(1/rate) (out); in-out is an ease-in over each half, mirrored.
INSTANTIATE_TEST_SUITE_P(
    Actions, EaseRates,
    ::testing::Values(EaseCase{"InRate2Half", Curve::In, 2, 30, 25},
                      EaseCase{"InRate3Quarter", Curve::In, 3, 15, 100 * 0.015625f},
                      EaseCase{"InRateHalfQuarter", Curve::In, 0.5f, 15, 50},
                      EaseCase{"InRate1IsLinear", Curve::In, 1, 20, 100.0f / 3},
                      EaseCase{"OutRate2Half", Curve::Out, 2, 30, 100 * std::sqrt(0.5f)},
                      EaseCase{"OutRate2Quarter", Curve::Out, 2, 15, 50},
                      EaseCase{"OutRate04Half", Curve::Out, 0.4f, 30, 100 * std::pow(0.5f, 2.5f)},
                      EaseCase{"OutRate3Eighth", Curve::Out, 3, 45, 100 * std::cbrt(0.75f)},
                      EaseCase{"InOutRate2Quarter", Curve::InOut, 2, 15, 12.5f},
                      EaseCase{"InOutRate2Half", Curve::InOut, 2, 30, 50},
                      EaseCase{"InOutRate2ThreeQuarters", Curve::InOut, 2, 45, 87.5f},
                      EaseCase{"OutRate0HoldsTheStart", Curve::Out, 0, 59, 0},
                      EaseCase{"InRate0JumpsToTheEnd", Curve::In, 0, 1, 100}),
    [](const ::testing::TestParamInfo<EaseCase>& c) { return c.param.name; });

class EaseEnds : public EngineTest, public ::testing::WithParamInterface<Curve> {};

// 0.3 s is 18 frames, so the action still runs at 17 and ends on the 18th. The end is compared
// exactly, on values that float interpolation need not hit by itself, so the last step must
// deliver the inner target and not a rounded curve value.
TEST_P(EaseEnds, OnTheInnerDurationsFrameExactlyOnTheValue) {
    Node* n = addNode();
    n->setPosition(3.3f, 0);
    n->runAction(eased(GetParam(), MoveTo::create(0.3f, Vec2(97.7f, 12.1f)), 2.5f));
    director()->advanceFrames(17);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    EXPECT_NE(n->getPosition(), Vec2(97.7f, 12.1f));
    director()->stepFrame();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    EXPECT_EQ(n->getPosition(), Vec2(97.7f, 12.1f));
}

INSTANTIATE_TEST_SUITE_P(Actions, EaseEnds, ::testing::Values(Curve::In, Curve::Out, Curve::InOut));

// A falling piece: an eased spawn of a move and a stretch, then the landing callback.
TEST_F(EngineTest, EasedSpawnMovesAndScalesTogetherThenCallsOn) {
    Node* n = addNode();
    n->setPosition(31, 600);
    int landedOn = 0;
    // Captured by reference: the callback records the value at the moment it runs, so frame has to
    // be set before the step it describes.
    int frame = 0;
    // Used both as the duration and as the ease rate. It also sets the stretch, 1 + 15 * 0.3 =
    // 5.5, which is where the 4.5 of growth in the check below comes from.
    const float t = 0.3f;
    n->runAction(Sequence::create(
        EaseOut::create(Spawn::create(MoveTo::create(t, Vec2(31, 30)), ScaleTo::create(t, 0.8f, 1 + 15 * t)), t),
        CallFunc::create([&] { landedOn = frame; })));
    // Ease-out of rate 0.3: progress t^(1/0.3); at a third of the way in time, (1/3)^3.33.
    frame = 6;
    director()->advanceFrames(6);
    // p is about 0.026, so a third of the way through the time the piece has dropped only about 15
    // of its 570 units: an ease-out with a rate below 1 starts slowly.
    const float p = std::pow(1.0f / 3, 1 / 0.3f);
    EXPECT_NEAR(n->getPositionY(), 600 - 570 * p, 1e-2);
    EXPECT_NEAR(n->getScaleY(), 1 + 4.5f * p, 1e-4);
    for (frame = 7; frame <= 18; ++frame) director()->stepFrame();
    // The spawn lasts 18 frames and the callback runs on the 18th, not the 19th: the sequence
    // moves on within the frame that finishes the ease.
    EXPECT_EQ(landedOn, 18);
    EXPECT_EQ(n->getPosition(), Vec2(31, 30));
    EXPECT_EQ(n->getScaleX(), 0.8f);
}

TEST_F(EngineTest, CallbacksInsideAnEasedSequenceRunWhenTheCurveReachesThem) {
    Node* n = addNode();
    std::vector<int> calls;
    int frame = 0;
    // Ease-in of rate 2 over 1 s: the curve passes 0.5 s of inner time at t = sqrt(0.5) (frame 43).
    n->runAction(EaseIn::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { calls.push_back(frame); }),
                                                 DelayTime::create(0.5f), CallFunc::create([&] { calls.push_back(frame); })),
                                2));
    // At frame 42 the inner time is 0.7^2 = 0.49 s, still short of the first delay, and at frame
    // 43 it is about 0.514 s. The second callback needs the whole inner second, which the curve
    // reaches only at frame 60.
    for (frame = 1; frame <= 60; ++frame) director()->stepFrame();
    EXPECT_EQ(calls, (std::vector<int>{43, 60}));
}

// Each leg is 30 frames long. Exact positions over five rounds show that neither rounding nor lost
// time builds up from one repeat to the next.
TEST_F(EngineTest, BobbingLoopOfEasedMovesStaysOnItsTrack) {
    Node* n = addNode();
    n->setPosition(186, 707);
    n->runAction(RepeatForever::create(Sequence::create(EaseOut::create(MoveTo::create(0.5f, Vec2(186, 697)), 0.4f),
                                                        MoveTo::create(0.5f, Vec2(186, 707)))));
    for (int round = 0; round < 5; ++round) {
        director()->advanceFrames(30);
        EXPECT_EQ(n->getPosition(), Vec2(186, 697)) << "round " << round;
        director()->advanceFrames(30);
        EXPECT_EQ(n->getPosition(), Vec2(186, 707)) << "round " << round;
    }
}

TEST_F(EngineTest, EaseOfNothingIsNothing) {
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseOut::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseInOut::create(nullptr, 2), nullptr);
}

// A zero-length ease (a piece falling zero rows) finishes at once and hands on the frame.
TEST_F(EngineTest, ZeroLengthEaseFinishesAtOnce) {
    // Duration and rate are both 0. The exact position check would also fail on a NaN from
    // dividing by the zero duration, since NaN equals nothing.
    Node* n = addNode();
    bool after = false;
    n->runAction(Sequence::create(EaseIn::create(MoveTo::create(0, Vec2(31, -60)), 0),
                                  CallFunc::create([&] { after = true; })));
    director()->stepFrame();
    EXPECT_EQ(n->getPosition(), Vec2(31, -60));
    EXPECT_TRUE(after);
}

}  // namespace
