// Running actions: counting, stopping, tags, pausing, and nodes removed from inside callbacks.
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/Actions.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::goneFlag;
using enginetest::Tracked;

namespace {

using RunningActions = EngineTest;

// The board waits for its pieces with this count (`isMiniAction`): it must fall to 0 on the
// frame the last action ends.
TEST_F(RunningActions, CountFollowsStartsAndEnds) {
    // All three count as soon as they are started, before any frame has run. The callback ends on
    // the first step, the move on frame 6 and the fade on frame 12.
    Node* n = addNode();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    n->runAction(MoveBy::create(0.1f, Vec2(1, 0)));
    n->runAction(FadeOut::create(0.2f));
    n->runAction(CallFunc::create([] {}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 3);
    director()->stepFrame();
    EXPECT_EQ(n->getNumberOfRunningActions(), 2);
    director()->advanceFrames(5);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    director()->advanceFrames(6);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

// The move covers one unit a frame, so stopping after 10 leaves x at 10, neither put back nor sent
// on to the target. The callback was due at frame 30, which the 60 further frames go well past.
TEST_F(RunningActions, StopAllFreezesTheNodeWhereItIs) {
    Node* n = addNode();
    bool called = false;
    n->runAction(MoveTo::create(1.0f, Vec2(60, 0)));
    n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { called = true; })));
    director()->advanceFrames(10);
    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    director()->advanceFrames(60);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
    EXPECT_FALSE(called);
}

// Both nodes move one unit a frame. Stopping a at frame 10 must not cost b a step, or it would
// fall short of exactly 30 at frame 30.
TEST_F(RunningActions, StopAllLeavesOtherNodesAlone) {
    Node* a = addNode();
    Node* b = addNode();
    a->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    b->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    director()->advanceFrames(10);
    a->stopAllActions();
    director()->advanceFrames(20);
    EXPECT_NEAR(a->getPositionX(), 10, 1e-3);
    EXPECT_EQ(b->getPositionX(), 30);
}

TEST_F(RunningActions, ByTag) {
    Node* n = addNode();
    Action* blink = n->runAction(RepeatForever::create(Blink::create(1, 2)));
    // The tag is set after the action has started, so the lookup has to read the action's current
    // tag and not one noted at the start.
    blink->setTag(7);
    Action* move = n->runAction(MoveBy::create(1, Vec2(60, 0)));
    move->setTag(8);
    EXPECT_EQ(n->getActionByTag(7), blink);
    EXPECT_EQ(n->getActionByTag(9), nullptr);
    // The test holds no reference to the blink, so its pointer is not used again once the action
    // is stopped.
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    director()->advanceFrames(60);
    EXPECT_EQ(n->getPositionX(), 60);
}

// The callback comes at frame 15, after the move has taken its step of that frame because it was
// started first. With the two started the other way round, the move would stop at 14.
TEST_F(RunningActions, StopOneActionFromInsideAnother) {
    Node* n = addNode();
    Action* move = n->runAction(MoveBy::create(1, Vec2(60, 0)));
    n->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([n, move] { n->stopAction(move); })));
    director()->advanceFrames(60);
    EXPECT_NEAR(n->getPositionX(), 15, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

// The repeat fires every 3 frames, at 3 and 6, and the removal comes at frame 6 as well. The
// repeat was started first, so its second call still gets in and the count is 2. The last callback
// adds 100 so that a sequence running on after the removal would stand out.
TEST_F(RunningActions, NodeRemovedByItsOwnCallbackIsReleasedAndStopsItsOtherActions) {
    auto gone = goneFlag();
    Node* n = Tracked<>::create(gone);
    scene()->addChild(n);
    int afterRemoval = 0;
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++afterRemoval; }))));
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([](Node* self) { self->removeFromParent(); }),
                                  CallFunc::create([&] { afterRemoval += 100; })));
    director()->advanceFrames(6);
    EXPECT_TRUE(*gone);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    director()->advanceFrames(30);
    EXPECT_EQ(afterRemoval, 2) << "the repeat ran twice before the removal and never after";
}

// `DeleteDone` of a piece's sibling effects: one node's callback removes another node (and itself)
// while the frame still has actions of both to step.
TEST_F(RunningActions, CallbackRemovingOtherNodesMidFrameIsSafe) {
    auto goneA = goneFlag(), goneB = goneFlag();
    Node* a = Tracked<>::create(goneA);
    Node* b = Tracked<>::create(goneB);
    scene()->addChild(a);
    scene()->addChild(b);
    Node* c = addNode();
    // The lambda holds plain pointers. They are valid when it runs because the scene still holds
    // both nodes at that point.
    a->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([a, b] {
                                      b->removeFromParent();
                                      a->removeFromParent();
                                  })));
    b->runAction(MoveBy::create(1, Vec2(10, 0)));
    c->runAction(MoveBy::create(0.2f, Vec2(12, 0)));
    director()->advanceFrames(12);
    EXPECT_TRUE(*goneA);
    EXPECT_TRUE(*goneB);
    // c moves one unit a frame for 12 frames, so the exact 12 shows that it lost no step in the
    // frame that took two other nodes' actions away.
    EXPECT_EQ(c->getPositionX(), 12);
}

// At frame 6 the new move is already counted but has not moved the node; had it been stepped in
// that same frame, x would be 10. It then needs its full 6 frames to reach 60.
TEST_F(RunningActions, ActionsStartedInACallbackRunOnTheNextFrame) {
    Node* n = addNode();
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([](Node* self) {
                                      self->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
                                  })));
    director()->advanceFrames(6);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    director()->advanceFrames(6);
    EXPECT_EQ(n->getPositionX(), 60);
}

TEST_F(RunningActions, NodeOffTheSceneHoldsItsActionsUntilItEnters) {
    // Without a parent nothing else is sure to own the node, so the test holds it itself.
    RefPtr<Node> n(Node::create());
    n->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
    director()->advanceFrames(10);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    scene()->addChild(n);
    // The 10 frames spent off the scene are not made up for: the move takes its whole 6 frames
    // from the moment the node enters.
    director()->advanceFrames(6);
    EXPECT_EQ(n->getPositionX(), 60);
}

// A running action holds its node: an effect sprite that nothing else holds lives while it runs.
TEST_F(RunningActions, RunningActionKeepsItsNodeAlive) {
    auto gone = goneFlag();
    Node* n = Tracked<>::create(gone);
    scene()->addChild(n);
    n->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
    // Taken before the removal, so the node survives leaving its parent. After the reset below,
    // the paused action is the only thing left holding it.
    RefPtr<Node> keep(n);
    n->removeFromParentAndCleanup(false);  // paused, not stopped
    keep.reset();
    director()->advanceFrames(2);
    EXPECT_FALSE(*gone);
    // n is still valid here only because its action holds it. This call gives up that last hold,
    // so n must not be touched afterwards.
    n->stopAllActions();
    EXPECT_TRUE(*gone) << "stopping its action let it go";
}

}  // namespace
