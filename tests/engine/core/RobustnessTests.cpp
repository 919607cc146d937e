// What must hold when game code does awkward things: handlers paused mid-touch or removing their
// own node, squashed buttons, zero-length loops, lookups after drawing, observers of freed nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/Actions.h"
#include "engine/ControlButton.h"
#include "engine/EditBox.h"
#include "engine/EventDispatcher.h"
#include "engine/NotificationCenter.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::touchEvent;
using Type = InputEvent::Type;

namespace {

// Puts the engine through awkward but permitted uses by game code and checks the outcome, mostly
// through logs and counters that the callbacks fill. Touch tests send events through touch(),
// which queues one and steps a frame, so the handlers have run by the time it returns. Several
// tests remove or free an object while the engine is still working with it, then check that
// nothing of it stays registered or attached.
class Robustness : public EngineTest {
protected:
    void touch(Type type, Vec2 at, int id = 0) {
        director()->queueInput(touchEvent(type, {{id, at}}));
        director()->stepFrame();
    }
    // A handler on a node of its own that claims every touch and swallows it, logging ends.
    Node* claimer(const std::string& name, std::vector<std::string>& log, int z) {
        // The node's z order decides which handler is asked first, and swallowing keeps a claimed
        // touch from the handlers behind it.
        Node* n = addNode();
        n->setLocalZOrder(z);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        // The name is copied, since the argument may be a temporary, while the log is the test's
        // own and must outlive the handler.
        l->onTouchBegan = [&log, name](Touch*) {
            log.push_back(name + ":began");
            return true;
        };
        l->onTouchEnded = [&log, name](Touch*) { log.push_back(name + ":ended"); };
        director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
        return n;
    }
};

TEST_F(Robustness, AClaimMissedWhilePausedDoesNotStealTheNextTouch) {
    std::vector<std::string> log;
    Node* front = claimer("front", log, 2);
    claimer("back", log, 1);
    touch(Type::TouchesBegan, {10, 10});
    front->pause();  // the front handler misses this touch's end
    touch(Type::TouchesEnded, {10, 10});
    touch(Type::TouchesBegan, {10, 10});  // the same id again: the back handler's now
    touch(Type::TouchesEnded, {10, 10});
    // "front:ended" is missing because the front node was paused at the time. Its old claim on id
    // 0 must not survive, or the second touch, which the back handler claimed, would be taken for
    // the front's.
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "back:began", "back:ended"}));
}

TEST_F(Robustness, AHandlerAddedToAPausedNodeWaitsForItsResume) {
    std::vector<std::string> log;
    Node* n = addNode();
    // Paused before the handler exists, so the pause has to reach listeners that are added later.
    n->pause();
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&log](Touch*) {
        log.push_back("began");
        return true;
    };
    director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
    touch(Type::TouchesBegan, {10, 10});
    touch(Type::TouchesEnded, {10, 10});
    EXPECT_TRUE(log.empty());
    n->resume();
    touch(Type::TouchesBegan, {10, 10});
    touch(Type::TouchesEnded, {10, 10});
    // One entry: the touch made during the pause is dropped, not kept for the resume.
    EXPECT_EQ(log, std::vector<std::string>{"began"});
}

TEST_F(Robustness, AHandlerMayRemoveItsOwnNode) {
    auto gone = enginetest::goneFlag();
    Node* n = enginetest::Tracked<>::create(gone);
    scene()->addChild(n);
    auto* l = EventListenerTouchOneByOne::create();
    // Removes the node from inside its own callback and then reads it, so it must not be deleted
    // before the handler returns.
    l->onTouchBegan = [n](Touch*) {
        n->removeFromParent();
        return n->getParent() == nullptr;  // the node is still there to ask
    };
    director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
    touch(Type::TouchesBegan, {10, 10});
    // The deletion may wait for the handler, but not beyond the frame in which it ran.
    EXPECT_TRUE(*gone);
    // The handler claimed this touch and its node is gone, so the end must pass without reaching
    // for either.
    touch(Type::TouchesEnded, {10, 10});
}

TEST_F(Robustness, AButtonSquashedFlatTakesNoTouch) {
    Node* panel = addNode();
    panel->setPosition(640, 400);
    auto* background = Node::create();
    background->setContentSize(Size(200, 80));
    ControlButton* button = ControlButton::create(background);
    panel->addChild(button);
    int presses = 0;
    button->addTargetWithActionForControlEvents(nullptr, [&](Ref*, ControlEvent) { ++presses; },
                                                ControlEvent::TouchUpInside);
    // A scale of 0 on either axis cannot be inverted, so a screen point has no matching point in
    // the button.
    for (Vec2 scale : {Vec2(0, 0), Vec2(1, 0)}) {
        panel->setScale(scale.x, scale.y);  // a box at the start of its pop-up animation
        // (50, 40) would fall inside a 200 by 80 box at the origin if the screen point were used
        // unconverted; (640, 400) is where the panel stands.
        for (Vec2 at : {Vec2(50, 40), Vec2(640, 400)}) {
            touch(Type::TouchesBegan, at);
            touch(Type::TouchesEnded, at);
        }
    }
    EXPECT_EQ(presses, 0);
    // The same touch at full size gives one press, which proves that the zero above came from the
    // scale and not from a dead button.
    panel->setScale(1);
    touch(Type::TouchesBegan, {640, 400});
    touch(Type::TouchesEnded, {640, 400});
    EXPECT_EQ(presses, 1);
}

TEST_F(Robustness, AZeroLengthActionRepeatedForeverRunsOncePerFrame) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    // This sequence also lasts 0 s. Repeating until the frame's time is used up would never finish
    // for either action, so a round per frame is the limit: 2 actions over 10 frames make 20
    // calls.
    n->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++calls; }), DelayTime::create(0))));
    director()->advanceFrames(10);
    EXPECT_EQ(calls, 20);
}

TEST_F(Robustness, ChildByTagFindsTheFirstAddedAfterDrawingAndInput) {
    Node* first = addNode();
    first->setTag(7);
    first->setLocalZOrder(5);
    Node* second = addNode();
    second->setTag(7);
    second->setLocalZOrder(-5);  // drawn before the first
    director()->stepFrame();
    touch(Type::TouchesBegan, {1, 1});
    touch(Type::TouchesEnded, {1, 1});
    EXPECT_EQ(scene()->getChildByTag(7), first);
    EXPECT_EQ(scene()->getChildren().front().get(), first);
    // Drawing order puts z -5 before z 5, while the child list above keeps the order of adding.
    // Sorting the list itself would make the tag lookup return the second node.
    EXPECT_EQ(scene()->sortedChildren().front(), second);
}

TEST_F(Robustness, AFreedNodesObserversGoWithIt) {
    int calls = 0;
    {
        RefPtr<Node> n(Node::create());
        director()->stepFrame();  // the pool lets go: `n` holds the only reference
        // The observer is keyed by the node's address, so an entry left behind could pass to a
        // later object at the same address.
        NotificationCenter::getInstance()->addObserver(n.get(), "kelo.test", [&](Ref*) { ++calls; });
    }
    NotificationCenter::getInstance()->postNotification("kelo.test");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(NotificationCenter::getInstance()->observerCount("kelo.test"), 0);
}

struct RemovingDelegate : EditBoxDelegate {
    void editBoxTextChanged(EditBox* box, const std::string& text) override {
        // The text is copied before the box is removed, since the reference may point into the box
        // itself.
        seen = text;
        box->removeFromParent();
    }
    std::string seen;
};

TEST_F(Robustness, ATextBoxsDelegateMayRemoveIt) {
    RemovingDelegate delegate;
    EditBox* box = EditBox::create(Size(300, 60));
    box->setPosition(640, 400);
    box->setDelegate(&delegate);
    scene()->addChild(box);
    // Typed text goes to the box whose keyboard is open, so without this the delegate would not be
    // called.
    box->openKeyboard();
    InputEvent typed;
    typed.type = Type::TextEntered;
    typed.text = "Kelo";
    director()->queueInput(typed);
    director()->stepFrame();
    EXPECT_EQ(delegate.seen, "Kelo");
    // The box may be deleted by now, so the check asks the scene and leaves `box` alone.
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(Robustness, ProgressEndsExactlyOnItsTarget) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::create());
    scene()->addChild(timer);
    timer->setPercentage(13.7f);
    timer->runAction(ProgressTo::create(0.3f, 61.9f));
    director()->advance(0.3);
    // An exact comparison: adding the float difference to 13.7f may miss 61.9f in the last bit, so
    // the final step has to give the target itself.
    EXPECT_EQ(timer->getPercentage(), 61.9f);
}

}  // namespace
