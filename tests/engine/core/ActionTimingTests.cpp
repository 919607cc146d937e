// Frame-exact timing of actions and their composites on the fixed 1/60 s clock.
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/Actions.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Runs engine actions on nodes of a live scene and checks the exact frame on which they move, call
// back and end. A test starts an action between frames, so the next stepped frame is frame 1 of
// that action. It then steps the Director a fixed number of frames or until the node has no
// running action. Callback steps made by note() collect frame numbers in a vector owned by the
// test, which shows when the inner steps of a composite were reached. Expected frames are the
// summed seconds times 60, rounded up.
class ActionTiming : public EngineTest {
protected:
    // A callback step that notes the frame it ran on.
    static CallFunc* note(std::vector<int>& frames) {
        // The vector is captured by reference, so it must stay alive for as long as a frame can
        // still run this step.
        return CallFunc::create([&frames] { frames.push_back(frame()); });
    }
};

struct MoveCase {
    float seconds;
    int lastFrame;  // the frame on which the move must arrive, and not before
};

class MoveEndsOnFrame : public ActionTiming, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveEndsOnFrame, ArrivesOnItsFrameAndNotBefore) {
    const MoveCase c = GetParam();
    Node* n = addNode();
    n->setPosition(0, 0);
    n->runAction(MoveTo::create(c.seconds, Vec2(300, 0)));
    // With lastFrame 1 this loop does not run, so the 0 s and 0.01 s moves are checked on their
    // single frame alone.
    for (int f = 1; f < c.lastFrame; ++f) {
        director()->stepFrame();
        ASSERT_EQ(n->getNumberOfRunningActions(), 1) << "frame " << f;
        ASSERT_LT(n->getPositionX(), 300.0f) << "frame " << f;
    }
    director()->stepFrame();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    // The comparison is exact: the last update must land on the target itself, not within rounding
    // of it.
    EXPECT_EQ(n->getPosition(), Vec2(300, 0));
}

// A part frame counts as a whole one: 0.13 s is 7.8 frames and ends on 8, 0.01 s is 0.6 and ends
// on 1. Float error must not cost a frame: 0.3f is slightly more than 0.3, yet has to end on 18,
// not 19. A move of no length still needs one frame to be applied.
INSTANTIATE_TEST_SUITE_P(Actions, MoveEndsOnFrame,
                         ::testing::Values(MoveCase{0.3f, 18}, MoveCase{0.5f, 30}, MoveCase{1.0f, 60},
                                           MoveCase{0.05f, 3}, MoveCase{0.13f, 8}, MoveCase{0.01f, 1},
                                           MoveCase{0.0f, 1}, MoveCase{2.75f, 165}));

TEST_F(ActionTiming, MoveIsOnItsLineEachFrame) {
    Node* n = addNode();
    n->setPosition(100, 50);
    n->runAction(MoveTo::create(0.3f, Vec2(280, 50)));
    for (int f = 1; f <= 18; ++f) {
        director()->stepFrame();
        // 180 units over 18 frames is 10 a frame, so frame 9 must show 190.
        EXPECT_NEAR(n->getPositionX(), 100 + 180.0f * f / 18, 1e-3) << "frame " << f;
    }
}

// An action started by a schedule (or input, or queued work) during a frame waits for the next.
TEST_F(ActionTiming, ActionStartedInsideAFrameFirstMovesOnTheNext) {
    Node* n = addNode();
    n->scheduleOnce([n](float) { n->runAction(MoveBy::create(0.1f, Vec2(60, 0))); }, 0, "start");
    director()->stepFrame();  // the schedule starts the move during this frame
    EXPECT_EQ(n->getPositionX(), 0.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    // Counting starts after the frame that launched the move, so the 6 frames of 0.1 s end on
    // frame 7 of the test.
    const int arrived = framesUntil([n] { return n->getNumberOfRunningActions() == 0; });
    EXPECT_EQ(arrived, 6);
    EXPECT_EQ(n->getPositionX(), 60.0f);
}

TEST_F(ActionTiming, SequenceEndsOnTheFrameItsDurationsSumTo) {
    Node* n = addNode();
    std::vector<int> calls;
    // The delays and the move take 30, 18 and 12 frames, which puts the callbacks on 30, 48 and
    // 60. Callbacks take no time, so the last one runs on the frame that ends the sequence.
    n->runAction(Sequence::create(DelayTime::create(0.5f), note(calls), MoveBy::create(0.3f, Vec2(10, 0)),
                                  note(calls), DelayTime::create(0.2f), note(calls)));
    const int ended = framesUntil([n] { return n->getNumberOfRunningActions() == 0; });
    EXPECT_EQ(ended, 60);
    EXPECT_EQ(calls, (std::vector<int>{30, 48, 60}));
}

struct ChainCase {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters and
    // digits.
    std::string name;
    std::vector<float> steps;  // delays in a row
    int lastFrame;
};

class ChainEndsOnFrame : public ActionTiming, public ::testing::WithParamInterface<ChainCase> {};

// Leftover time of one step goes to the next: three 0.11 s steps end at 0.33 s (frame 20), not
// on frame 21 as whole frames per step would give.
TEST_P(ChainEndsOnFrame, LeftoverTimeIsHandedOn) {
    const ChainCase& c = GetParam();
    Node* n = addNode();
    std::vector<FiniteTimeAction*> steps;
    for (float s : c.steps) steps.push_back(DelayTime::create(s));
    std::vector<int> end;
    // The callback sits behind the delays, so the frame it notes is the one on which the whole
    // chain ran out.
    steps.push_back(note(end));
    n->runAction(Sequence::create(steps));
    framesUntil([n] { return n->getNumberOfRunningActions() == 0; });
    EXPECT_EQ(end, std::vector<int>{c.lastFrame});
}

// Landing sums to 0.36 s, or 21.6 frames, and ends on 22; rounding its steps up singly would give
// 8 + 8 + 7 = 23. In ZeroSteps the two empty delays must not use up a frame, leaving the 6 frames
// of 0.1 s.
INSTANTIATE_TEST_SUITE_P(
    Actions, ChainEndsOnFrame,
    ::testing::Values(ChainCase{"ThreeOddSteps", {0.11f, 0.11f, 0.11f}, 20},
                      ChainCase{"GoBanner", {0.3f, 0.05f, 0.05f, 0.05f, 0.4f, 0.5f}, 81},
                      ChainCase{"Landing", {0.13f, 0.12f, 0.11f}, 22},
                      ChainCase{"ZeroSteps", {0.0f, 0.0f, 0.1f}, 6}),
    [](const ::testing::TestParamInfo<ChainCase>& c) { return c.param.name; });

TEST_F(ActionTiming, InstantsInASequenceRunOnTheFrameTheyAreReached) {
    Node* n = addNode();
    n->runAction(Sequence::create(DelayTime::create(0.1f), Hide::create(), DelayTime::create(0.1f), Show::create()));
    for (int f = 1; f <= 12; ++f) {
        director()->stepFrame();
        // Hide is reached on frame 6 and Show on frame 12, so the node is hidden on frames 6 to
        // 11.
        EXPECT_EQ(n->isVisible(), f < 6 || f >= 12) << "frame " << f;
    }
}

TEST_F(ActionTiming, SpawnEndsWithItsLongestPart) {
    Node* n = addNode();
    n->runAction(Spawn::create(MoveBy::create(0.2f, Vec2(40, 0)), FadeTo::create(0.5f, 0)));
    director()->advanceFrames(12);
    EXPECT_EQ(n->getPositionX(), 40.0f);
    EXPECT_GT(n->getOpacity(), 0);
    // The finished move does not end the spawn, which counts as one action until the fade is done
    // too.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    const int ended = framesUntil([n] { return n->getNumberOfRunningActions() == 0; });
    // framesUntil() counts from its own call, so the 12 frames already run are added: 12 + 18 =
    // 30.
    EXPECT_EQ(12 + ended, 30);
    EXPECT_EQ(n->getOpacity(), 0);
}

TEST_F(ActionTiming, SpawnInASequenceHandsOnAtItsEnd) {
    Node* n = addNode();
    std::vector<int> calls;
    n->runAction(Sequence::create(Spawn::create(FadeIn::create(0.5f), MoveTo::create(0.5f, Vec2(640, 370))),
                                  DelayTime::create(0.3f), FadeOut::create(0.2f), note(calls)));
    framesUntil([n] { return n->getNumberOfRunningActions() == 0; });
    // The spawn's two halves overlap, so 0.5 + 0.3 + 0.2 s makes 60 frames; adding them up would
    // give 90.
    EXPECT_EQ(calls, std::vector<int>{60});
}

TEST_F(ActionTiming, RepeatRunsItsRoundsBackToBack) {
    Node* n = addNode();
    std::vector<int> calls;
    n->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), note(calls)), 3));
    const int ended = framesUntil([n] { return n->getNumberOfRunningActions() == 0; });
    EXPECT_EQ(ended, 18);
    // A round starts at the moment the last one ended. A frame lost between rounds would move the
    // second call to 13.
    EXPECT_EQ(calls, (std::vector<int>{6, 12, 18}));
}

TEST_F(ActionTiming, RepeatForeverKeepsGoingAndCountsAsRunning) {
    Node* n = addNode();
    std::vector<int> calls;
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.25f), note(calls))));
    // This action never ends, so the test runs a fixed 60 frames instead of waiting for the node
    // to fall idle.
    director()->advance(1.0);
    EXPECT_EQ(calls, (std::vector<int>{15, 30, 45, 60}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
}

// The top-out marker's loop: a half turn, 3 s still, the half turn back, 3 s still: 6.6 s a round.
TEST_F(ActionTiming, MarkerLoopTurnsBackOnTime) {
    Node* n = addNode();
    n->runAction(RepeatForever::create(Sequence::create(OrbitTurn::create(0.3f, 0, 180), DelayTime::create(3),
                                                        OrbitTurn::create(0.3f, 180, 180), DelayTime::create(3))));
    director()->advanceFrames(18);
    EXPECT_FLOAT_EQ(n->getScaleX(), -1.0f);
    // 180 still frames and 18 turning ones bring the angle from 180 to 360 degrees, where the
    // scale is 1 again.
    director()->advanceFrames(180 + 18);
    EXPECT_FLOAT_EQ(n->getScaleX(), 1.0f);
    // This reaches frame 414, which is one round of 396 frames plus the 18 of the next half turn.
    director()->advanceFrames(180 + 18);
    EXPECT_FLOAT_EQ(n->getScaleX(), -1.0f) << "the second round turns like the first";
}

}  // namespace
