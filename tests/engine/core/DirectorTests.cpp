// The Director: first scene, scene changes through a fade, the frame's order, stopping the loop.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineTest.h"
#include "engine/Actions.h"
#include "engine/Backend.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::keyEvent;
using enginetest::touchEvent;

namespace {

using Log = std::shared_ptr<std::string>;

// A scene that writes its lifecycle, with the frame of each call, into a log that outlives it.
class LoggedScene : public Scene {
public:
    // The scene comes back autoreleased, so it lives past the pool's next drain only if the
    // Director or a RefPtr has retained it.
    static LoggedScene* create(char name, Log log) {
        auto* s = new LoggedScene(name, std::move(log));
        s->autorelease();
        return s;
    }
    // The lifecycle overrides call the base first and log afterwards, so an entry means that the
    // base's part of the step is done.
    void onEnter() override {
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note("shown");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        note("leaving");
    }
    void onExit() override {
        Scene::onExit();
        note("exit");
    }
    // Adds nothing to the draw list, so the scene leaves no command that veil() could mistake for
    // the veil.
    void draw(DrawContext&) override { drawn_ = true; }
    // Whether the scene was drawn since the last call.
    bool takeDrawn() { return std::exchange(drawn_, false); }

private:
    LoggedScene(char name, Log log) : name_(name), log_(std::move(log)) {}
    // Private, like the constructor: scenes are made through create() and deleted by their
    // reference count, and this entry shows the frame on which the last reference went.
    ~LoggedScene() override { note("gone"); }
    void note(const char* what) {
        *log_ += std::string(1, name_) + ":" + what + "@" + std::to_string(EngineTest::frame()) + " ";
    }
    char name_;
    // Shared ownership, so the destructor can still write its entry when the scene is the last
    // holder of the log.
    Log log_;
    bool drawn_ = false;
};

class Scenes : public EngineTest {
protected:
    Log log_ = std::make_shared<std::string>();

    // The veil drawn over the frame, if any: the last command, one untextured full-screen quad.
    static bool veil(Color4B& out) {
        // Building the list also calls draw() on the scenes being shown, which is what sets the
        // flags that takeDrawn() reads.
        DrawList list;
        director()->buildDrawList(list);
        if (list.commands().empty()) return false;
        const DrawCommand& last = list.commands().back();
        // Corner 2 of the quad must be the far corner of the 1280 by 800 screen. On a mismatch
        // `out` is left as it was.
        if (last.texture || last.vertices.size() != 4 || last.vertices[2].position != Vec2(1280, 800)) return false;
        out = last.vertices[0].color;
        return true;
    }
};

TEST_F(Scenes, RunWithSceneEntersAtOnce) {
    LoggedScene* s = LoggedScene::create('A', log_);
    Node* child = Node::create();
    s->addChild(child);
    director()->runWithScene(s);
    EXPECT_EQ(director()->getRunningScene(), s);
    // Both entries carry frame 0: the scene enters and counts as shown inside the call, before any
    // frame is stepped.
    EXPECT_EQ(*log_, "A:enter@0 A:shown@0 ");
    EXPECT_TRUE(child->isRunning());
}

TEST_F(Scenes, ReplaceWithoutFadeHappensAtTheStartOfTheNextFrame) {
    LoggedScene* a = LoggedScene::create('A', log_);
    director()->runWithScene(a);
    LoggedScene* b = LoggedScene::create('B', log_);
    director()->replaceScene(b);
    // The request is only recorded here, so A is still the running scene until the step below.
    EXPECT_EQ(director()->getRunningScene(), a);
    director()->stepFrame();
    EXPECT_EQ(director()->getRunningScene(), b);
    // A has left completely before B enters, and is deleted after B is shown. The pointer `a` must
    // not be used from here on.
    EXPECT_EQ(*log_, "A:enter@0 A:shown@0 A:leaving@1 A:exit@1 B:enter@1 B:shown@1 A:gone@1 ");
}

// The intro's passage to the title: a 1.0 s fade through black.
TEST_F(Scenes, FadeEntersTheNewSceneAtOnceAndReleasesTheOldWhenItEnds) {
    director()->runWithScene(LoggedScene::create('A', log_));
    // One frame goes by first, so the fade starts on frame 2 and its 60 frames are 2 to 61.
    director()->stepFrame();
    log_->clear();
    director()->replaceScene(LoggedScene::create('B', log_), 1.0f);
    director()->stepFrame();
    // B has entered but is not yet shown, and A has begun leaving without its exit: both scenes
    // are alive during the fade.
    EXPECT_EQ(*log_, "A:leaving@2 B:enter@2 ");
    EXPECT_TRUE(director()->isInTransition());
    // Stops on frame 60, one short of the end, to prove that nothing more happens in between.
    director()->advanceFrames(58);
    EXPECT_EQ(*log_, "A:leaving@2 B:enter@2 ");
    director()->stepFrame();
    EXPECT_EQ(*log_, "A:leaving@2 B:enter@2 A:exit@61 B:shown@61 A:gone@61 ");
    EXPECT_FALSE(director()->isInTransition());
}

struct VeilSample {
    int frame;      // frames into a 1.0 s fade
    char shown;     // the scene on screen under the veil
    uint8_t alpha;  // of the veil, within 1
};

TEST_F(Scenes, FadeDarkensTheOldSceneThenRevealsTheNewInItsColour) {
    LoggedScene* a = LoggedScene::create('A', log_);
    LoggedScene* b = LoggedScene::create('B', log_);
    director()->runWithScene(a);
    // Keeps `a` usable for the flag checks, whenever the Director lets go of the scene. B stays
    // alive as the new running scene.
    RefPtr<LoggedScene> keepA(a);
    director()->replaceScene(b, 1.0f, Color3B{10, 20, 30});
    // The veil goes from clear to opaque in 30 frames and back in 30. Frame 15 gives 255 * 15 / 30
    // = 127.5, frame 29 gives 246.5, and frame 59, one frame before the end, 8.5. The scene under
    // it changes at the middle, so 29 and 31 have the same alpha over different scenes.
    const std::vector<VeilSample> samples{{15, 'A', 128}, {29, 'A', 246}, {31, 'B', 246}, {45, 'B', 128}, {59, 'B', 8}};
    int at = 0;
    for (const VeilSample& s : samples) {
        // Sample frames count from the start of the fade, so each round advances by the
        // difference: 15, 14, 2, 14 and 14.
        director()->advanceFrames(s.frame - at);
        at = s.frame;
        // Clears what earlier drawing left, so the flags read below come from the list that veil()
        // builds.
        a->takeDrawn();
        b->takeDrawn();
        Color4B c;
        ASSERT_TRUE(veil(c)) << "frame " << s.frame;
        // Alpha is set to 0 on both sides to compare the colour alone; the next check covers alpha
        // with its tolerance.
        EXPECT_EQ((Color4B{c.r, c.g, c.b, 0}), (Color4B{10, 20, 30, 0}));
        EXPECT_NEAR(c.a, s.alpha, 1) << "frame " << s.frame;
        EXPECT_EQ(a->takeDrawn(), s.shown == 'A') << "frame " << s.frame;
        EXPECT_EQ(b->takeDrawn(), s.shown == 'B') << "frame " << s.frame;
    }
    // This is frame 60, on which the fade ends and its veil must be gone.
    director()->stepFrame();
    Color4B c;
    EXPECT_FALSE(veil(c));
}

TEST_F(Scenes, FadeIsBlackUnlessToldOtherwise) {
    director()->replaceScene(Scene::create(), 1.5f);
    // 45 of the fade's 90 frames is the midpoint, where the veil is fully opaque.
    director()->advanceFrames(45);
    Color4B c;
    ASSERT_TRUE(veil(c));
    EXPECT_EQ(c, (Color4B{0, 0, 0, 255}));
}

TEST_F(Scenes, TouchesUnderTheVeilAreDropped) {
    int touches = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*) {
        ++touches;
        return true;
    };
    // A fixed priority ties the listener to no node, so it outlasts the scene change and can hear
    // both touches.
    director()->getEventDispatcher().addEventListenerWithFixedPriority(l, 1);
    director()->replaceScene(Scene::create(), 0.5f);
    director()->stepFrame();
    director()->queueInput(touchEvent(InputEvent::Type::TouchesBegan, {{0, {5, 5}}}));
    director()->stepFrame();
    // Well past the 30 frames of the fade, so the next touch must get through.
    director()->advanceFrames(40);
    // A new id, because the finger with id 0 was never lifted.
    director()->queueInput(touchEvent(InputEvent::Type::TouchesBegan, {{1, {5, 5}}}));
    director()->stepFrame();
    EXPECT_EQ(touches, 1);
}

TEST_F(Scenes, OnlyTheLatestRequestOfAFrameCounts) {
    director()->replaceScene(LoggedScene::create('B', log_));
    director()->replaceScene(LoggedScene::create('C', log_));
    director()->stepFrame();
    // B never enters: its request is replaced before a frame takes it up, and with no other holder
    // it is deleted on that frame.
    EXPECT_EQ(*log_, "C:enter@1 C:shown@1 B:gone@1 ");
}

TEST_F(Scenes, NewRequestCutsARunningFadeShort) {
    director()->runWithScene(LoggedScene::create('A', log_));
    director()->replaceScene(LoggedScene::create('B', log_), 1.0f);
    director()->advanceFrames(10);
    log_->clear();
    director()->replaceScene(LoggedScene::create('C', log_), 1.0f);
    director()->stepFrame();
    // The running fade is finished first, with A's exit and release and B's arrival, and only then
    // does the new one start from B. All of it happens on frame 11, 50 frames before the first
    // fade would have ended.
    EXPECT_EQ(*log_, "A:exit@11 B:shown@11 A:gone@11 B:leaving@11 C:enter@11 ");
}

// The old scene's nodes and everything they run go with it.
TEST_F(Scenes, OldScenesActionsAndSchedulesEnd) {
    Scene* a = Scene::create();
    director()->runWithScene(a);
    Node* n = Node::create();
    a->addChild(n);
    RefPtr<Node> held(n);  // still asked about once its scene is gone
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 0, "tick");
    n->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(1, 0))));
    director()->replaceScene(Scene::create(), 0.2f);
    director()->advanceFrames(30);
    // The old scene keeps ticking under the fade, whose 0.2 s are 12 frames; the other 18 of the
    // 30 add nothing.
    EXPECT_EQ(ticks, 12);
    EXPECT_EQ(director()->getActionManager().getNumberOfRunningActionsInTarget(n), 0);
    EXPECT_EQ(held->referenceCount(), 1) << "nothing else holds the node of a released scene";
}

class FrameOrder : public EngineTest {};

// What drew a frame, and when: the renderer logs into the same list as the game's callbacks.
class LoggingRenderer : public Renderer {
public:
    explicit LoggingRenderer(std::vector<std::string>& log) : log_(log) {}
    void render(const DrawList&) override { log_.push_back("draw"); }

private:
    std::vector<std::string>& log_;
};

TEST_F(FrameOrder, WorkThenInputThenSchedulesThenActionsThenDrawing) {
    std::vector<std::string> log;
    LoggingRenderer renderer(log);
    // The renderer lives on this function's stack, so it has to be taken off the Director again
    // before the test returns.
    director()->setRenderer(&renderer);
    Node* n = addNode();
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode) { log.push_back("input"); };
    director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, n);
    // The action, schedule and work are set up in another order than they must run in, so the log
    // shows the Director's order and not that of registration.
    n->runAction(CallFunc::create([&] { log.push_back("action"); }));
    n->scheduleOnce([&](float) { log.push_back("schedule"); }, 0, "once");
    director()->runOnMainThread([&] { log.push_back("work"); });
    director()->queueInput(keyEvent(InputEvent::Type::KeyPressed, KeyCode::Space));
    director()->stepFrame();
    director()->setRenderer(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"work", "input", "schedule", "action", "draw"}));
}

TEST_F(FrameOrder, QueuedWorkRunsOnceInTheOrderPosted) {
    std::string order;
    director()->runOnMainThread([&] { order += 'a'; });
    director()->runOnMainThread([&] {
        order += 'b';
        // Were this run in the same frame, work that posts itself again would keep that frame from
        // ever ending.
        director()->runOnMainThread([&] { order += 'c'; });  // posted while running: the next frame
    });
    director()->stepFrame();
    EXPECT_EQ(order, "ab");
    // Three frames, though one is enough for 'c', to show that finished work does not run again.
    director()->advanceFrames(3);
    EXPECT_EQ(order, "abc");
}

TEST_F(FrameOrder, StoppedLoopDoesNothingUntilStartedAgain) {
    Node* n = addNode();
    int ticks = 0;
    bool worked = false;
    n->schedule([&](float) { ++ticks; }, 0, "tick");
    n->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    director()->stopAnimation();
    director()->runOnMainThread([&] { worked = true; });
    const uint64_t frames = director()->getTotalFrames();
    director()->advanceFrames(20);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_FALSE(worked);
    // Frames asked for while stopped are not counted either, so the clock stands still with the
    // loop.
    EXPECT_EQ(director()->getTotalFrames(), frames);
    director()->startAnimation();
    // The move needs its full 30 frames from here, as none of the stopped time is credited to it.
    // The work posted while stopped was kept and runs now.
    director()->advanceFrames(30);
    EXPECT_EQ(ticks, 30);
    EXPECT_EQ(n->getPositionX(), 30);
    EXPECT_TRUE(worked);
}

TEST_F(FrameOrder, AdvanceRoundsToWholeFrames) {
    const uint64_t before = director()->getTotalFrames();
    const double time = director()->getTotalTime();
    director()->advance(0.5);
    // Both readings are taken as differences, so the test does not depend on where the counters
    // stood.
    EXPECT_EQ(director()->getTotalFrames() - before, 30u);
    EXPECT_NEAR(director()->getTotalTime() - time, 0.5, 1e-9);
}

}  // namespace
