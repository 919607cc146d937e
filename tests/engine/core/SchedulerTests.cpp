// Schedules: per frame and per interval, first-call timing, rescheduling, unscheduling, pausing.
#include <functional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/Actions.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::goneFlag;
using enginetest::Tracked;

namespace {

// A node whose methods note the frames they ran on and the dt they were given.
class Ticker : public Node {
public:
    static Ticker* create() {
        auto* t = new Ticker();
        t->autorelease();
        return t;
    }
    // The call is recorded before the hook runs, so frames.size() inside onTick already counts the
    // current call. Nothing follows the hook, which may unschedule or remove this very node.
    void tick(float dt) {
        frames.push_back(EngineTest::frame());
        dts.push_back(dt);
        if (onTick) onTick(this);
    }
    // A second method with the same signature, there to show that two schedules on one node do not
    // disturb each other.
    void other(float) { otherFrames.push_back(EngineTest::frame()); }
    void update(float dt) override { updates.push_back(dt); }

    std::vector<int> frames, otherFrames;
    std::vector<float> dts, updates;
    // Optional, and given the ticker as an argument so that a hook needs no capture to reach it.
    std::function<void(Ticker*)> onTick;
};

class Schedules : public EngineTest {
protected:
    // A node must be on the scene for its schedules to run. The scene holds the ticker, and the
    // returned pointer is good while it stays there.
    Ticker* addTicker() {
        Ticker* t = Ticker::create();
        scene()->addChild(t);
        return t;
    }
};

constexpr float kFrame = 1.0f / 60;

// The last value is a bound and need not be hit: range(12, 12, 130) ends at 120. The step must be
// positive, or the loop would not end.
std::vector<int> range(int first, int step, int last) {
    std::vector<int> v;
    for (int f = first; f <= last; f += step) v.push_back(f);
    return v;
}

// The boards' turn cycle asks for 0.01 s: shorter than a frame, so once a frame with the frame's time.
TEST_F(Schedules, ShortIntervalRunsOncePerFrameWithTheFramesTime) {
    Ticker* t = addTicker();
    t->schedule(&Ticker::tick, 0.01f);
    director()->advanceFrames(10);
    EXPECT_EQ(t->frames, range(1, 1, 10));
    // The time passed in is the 1/60 s that really went by, not the 0.01 s asked for, and the
    // shortfall is not made up with a second call in the same frame.
    for (float dt : t->dts) EXPECT_NEAR(dt, kFrame, 1e-6);
}

struct IntervalCase {
    float interval;
    std::vector<int> frames;  // in the first 130 frames
};

class IntervalSchedules : public Schedules, public ::testing::WithParamInterface<IntervalCase> {};

// Frame numbers are compared exactly, so a call one frame late through rounding in the summed
// frame times fails the test.
TEST_P(IntervalSchedules, RunWhenTheirIntervalHasPassed) {
    const IntervalCase& c = GetParam();
    Ticker* t = addTicker();
    t->schedule(&Ticker::tick, c.interval);
    director()->advanceFrames(130);
    EXPECT_EQ(t->frames, c.frames);
}

// 0.2 s is 12 frames and 10 s is 600, past the end of the run. For 0.025 s, carrying the surplus
// over would give frames 2, 3, 5 and 6; the expected 2, 4, 6 means that each wait starts from zero
// after a call.
INSTANTIATE_TEST_SUITE_P(Scheduler, IntervalSchedules,
                         ::testing::Values(IntervalCase{0, range(1, 1, 130)}, IntervalCase{1.0f, {60, 120}},
                                           IntervalCase{0.5f, range(30, 30, 120)},
                                           IntervalCase{0.2f, range(12, 12, 130)},
                                           // 0.025 s: due every 1.5 frames, so every second frame
                                           IntervalCase{0.025f, range(2, 2, 130)},
                                           IntervalCase{10.0f, {}}));

TEST_F(Schedules, OneSecondScheduleIsGivenTheSecond) {
    Ticker* t = addTicker();
    t->schedule(&Ticker::tick, 1.0f);
    director()->advanceFrames(120);
    ASSERT_EQ(t->dts.size(), 2u);
    // A call gets all the time since the schedule's previous call, here 60 frames added up, not
    // the length of the last frame.
    EXPECT_NEAR(t->dts[0], 1.0f, 1e-5);
    EXPECT_NEAR(t->dts[1], 1.0f, 1e-5);
}

TEST_F(Schedules, ScheduledFromItsOwnFrameCountsFromTheNextFrame) {
    Ticker* t = addTicker();
    director()->advanceFrames(5);
    // A delay of 0 runs in the next frame, number 6. The one-second wait then covers frames 7 to
    // 66, and the following one ends at 126.
    t->scheduleOnce([t](float) { t->schedule(&Ticker::tick, 1.0f); }, 0, "later");
    director()->advanceFrames(130);
    EXPECT_EQ(t->frames, (std::vector<int>{66, 126}));  // scheduled during frame 6
}

// A schedule made by queued work counts from the next frame: the intro's 1.0 s wait after the
// last texture is 60 frames, not 59.
TEST_F(Schedules, ScheduledFromQueuedWorkCountsFromTheNextFrame) {
    Ticker* t = addTicker();
    director()->advanceFrames(5);
    // Queued work runs before the schedules of its frame. If frame 6 were counted as well, the
    // first call would come at 65.
    director()->runOnMainThread([t] { t->schedule(&Ticker::tick, 1.0f); });
    director()->advanceFrames(130);
    EXPECT_EQ(t->frames, (std::vector<int>{66, 126}));  // the work ran at the start of frame 6
}

TEST_F(Schedules, SchedulingAgainOnlyChangesTheInterval) {
    Ticker* t = addTicker();
    t->schedule(&Ticker::tick, 1.0f);
    director()->advanceFrames(30);
    // 30 frames have been waited. A restart would push the call to frame 90, and a second entry
    // would make two calls at 60.
    t->schedule(&Ticker::tick, 1.0f);  // the same again: no second entry, no restart
    director()->advanceFrames(30);
    EXPECT_EQ(t->frames, std::vector<int>{60});
    // The wait began afresh at frame 60, so 15 frames for each 0.25 s give 75 and 90.
    t->schedule(&Ticker::tick, 0.25f);
    director()->advanceFrames(30);
    EXPECT_EQ(t->frames, (std::vector<int>{60, 75, 90}));
}

TEST_F(Schedules, RescheduleKeepsTheTimeAlreadyWaited) {
    Ticker* t = addTicker();
    t->schedule(&Ticker::tick, 1.0f);
    director()->advanceFrames(40);
    t->schedule(&Ticker::tick, 0.5f);  // 40 frames already waited: due on the next frame
    director()->stepFrame();
    EXPECT_EQ(t->frames, std::vector<int>{41});
    // The whole wait is passed on, about 0.683 s, and not the new interval of 0.5 s.
    EXPECT_NEAR(t->dts[0], 41 * kFrame, 1e-5);
}

TEST_F(Schedules, UnscheduleFromInsideItsOwnCall) {
    Ticker* t = addTicker();
    t->onTick = [](Ticker* self) {
        // Takes effect at once, although the scheduler is in the middle of calling this entry:
        // there is no call in frame 4.
        if (self->frames.size() == 3) self->unschedule(&Ticker::tick);
    };
    t->schedule(&Ticker::tick, 0);
    director()->advanceFrames(10);
    EXPECT_EQ(t->frames, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(t->isScheduled(&Ticker::tick));
}

TEST_F(Schedules, UnscheduledThenScheduledAgainInOneCallStartsAfresh) {
    Ticker* t = addTicker();
    t->onTick = [](Ticker* self) {
        // Removing the entry first is what makes the new one start from zero. The first call comes
        // after 6 frames, the new half second covers frames 7 to 36, and the second call there
        // leaves nothing scheduled.
        self->unschedule(&Ticker::tick);
        if (self->frames.size() < 2) self->schedule(&Ticker::tick, 0.5f);
    };
    t->schedule(&Ticker::tick, 0.1f);
    director()->advanceFrames(60);
    EXPECT_EQ(t->frames, (std::vector<int>{6, 36}));
}

TEST_F(Schedules, OtherMethodsOfTheNodeAreSeparateSchedules) {
    Ticker* t = addTicker();
    t->schedule(&Ticker::tick, 0.5f);
    t->schedule(&Ticker::other, 0.25f);
    director()->advanceFrames(30);
    // Schedules are told apart by method as well as by node, so tick goes on to its call at 60
    // while other stops after 30.
    t->unschedule(&Ticker::other);
    director()->advanceFrames(30);
    EXPECT_EQ(t->frames, (std::vector<int>{30, 60}));
    EXPECT_EQ(t->otherFrames, (std::vector<int>{15, 30}));
}

TEST_F(Schedules, OnceRunsOnceAfterItsDelay) {
    Ticker* t = addTicker();
    t->scheduleOnce(&Ticker::tick, 0.5f);
    director()->advanceFrames(120);
    EXPECT_EQ(t->frames, std::vector<int>{30});
    // The entry is gone after its single call; it does not linger as a finished one.
    EXPECT_FALSE(t->isScheduled(&Ticker::tick));
}

TEST_F(Schedules, RepeatCountAndFirstDelay) {
    Ticker* t = addTicker();
    // The count is of repeats after the first call, three calls in all. The delay replaces the
    // first interval and is not added to it, hence 30 and not 36.
    t->schedule(&Ticker::tick, 0.1f, 2, 0.5f);  // after 0.5 s, then twice more every 0.1 s
    director()->advanceFrames(120);
    EXPECT_EQ(t->frames, (std::vector<int>{30, 36, 42}));
}

TEST_F(Schedules, UpdateRunsEveryFrame) {
    Ticker* t = addTicker();
    t->scheduleUpdate();
    director()->advanceFrames(3);
    // The count of three checked below shows that the three frames after this add no update.
    t->unscheduleUpdate();
    director()->advanceFrames(3);
    ASSERT_EQ(t->updates.size(), 3u);
    EXPECT_NEAR(t->updates[2], kFrame, 1e-6);
}

// The waiting room's queue hold: a pause stops the clock of a node's schedules and actions alike.
TEST_F(Schedules, PausedTargetNeitherRunsNorCountsTime) {
    Ticker* t = addTicker();
    t->schedule(&Ticker::tick, 1.0f);
    t->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    director()->advanceFrames(30);
    // Half of both one-second waits is used up at this point: 30 frames, and 30 of the 60 units.
    t->pause();
    director()->advanceFrames(100);
    EXPECT_TRUE(t->frames.empty());
    EXPECT_NEAR(t->getPositionX(), 30, 1e-3);
    t->resume();
    director()->advanceFrames(30);
    // 30 frames before the pause, 100 during it and 30 after it: the schedule needed just the 60
    // unpaused ones.
    EXPECT_EQ(t->frames, std::vector<int>{160});
    EXPECT_EQ(t->getPositionX(), 60);
}

TEST_F(Schedules, NodeOffTheSceneWaitsUntilItEnters) {
    // Not on the scene yet, so the test has to hold the reference that keeps it alive.
    RefPtr<Ticker> t(Ticker::create());
    // Accepted off the scene but not run there. The five missed frames are not made up, and the
    // first call falls in the first frame after entering.
    t->schedule(&Ticker::tick, 0);
    director()->advanceFrames(5);
    EXPECT_TRUE(t->frames.empty());
    scene()->addChild(t);
    director()->advanceFrames(2);
    EXPECT_EQ(t->frames, (std::vector<int>{6, 7}));
}

TEST_F(Schedules, SchedulesRunInTheOrderTheyWereMade) {
    std::string order;
    Node* a = addNode();
    Node* b = addNode();
    // Node b is scheduled before a though a was added to the scene first, and b's second schedule
    // comes after a's: the order follows neither the tree nor the node. Both can use the key "x",
    // as keys belong to their node.
    b->schedule([&](float) { order += 'b'; }, 0, "x");
    a->schedule([&](float) { order += 'a'; }, 0, "x");
    b->schedule([&](float) { order += 'c'; }, 0, "y");
    director()->advanceFrames(2);
    EXPECT_EQ(order, "bacbac");
}

TEST_F(Schedules, NodeRemovedByItsOwnScheduleGoesAwayCleanly) {
    auto gone = goneFlag();
    Ticker* g = Tracked<Ticker>::create(gone);
    scene()->addChild(g);
    // Runs in frame 6 and ends the ticker's life from within its own schedule, so g must not be
    // used after the first six frames.
    g->onTick = [](Ticker* self) { self->removeFromParent(); };
    g->schedule(&Ticker::tick, 0.1f);
    Ticker* neighbour = addTicker();
    // Made after the other schedule, so in frame 6 it comes later in the same pass and would miss
    // its turn if the removal upset the loop.
    neighbour->schedule(&Ticker::tick, 0);
    director()->advanceFrames(6);
    EXPECT_TRUE(*gone);
    EXPECT_EQ(scene()->getChildrenCount(), 1u);
    director()->advanceFrames(6);
    EXPECT_EQ(neighbour->frames.size(), 12u) << "schedules after the removed one still run";
}

}  // namespace
