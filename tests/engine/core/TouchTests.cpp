// Input delivery: claiming and swallowing touches, priorities, handlers tied to nodes, keys.
#include <string>
#include <vector>

#include "EngineTest.h"
#include "InputDriver.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::keyEvent;
using enginetest::touchEvent;
using controls_test::touch;
using Type = InputEvent::Type;

namespace {

using Log = std::vector<std::string>;

class Touches : public EngineTest {
protected:
    // Shared by the handlers of a test, so it shows the order between them as well as what each
    // one received.
    Log log_;

    EventDispatcher& events() { return director()->getEventDispatcher(); }

    // A one-by-one handler that claims touches inside `area` (design units) and logs what it gets.
    EventListenerTouchOneByOne* handler(const std::string& name, Rect area, bool swallow) {
        // Not registered yet: the caller picks a scene-graph or a fixed priority. The callbacks
        // keep their own copies of name and area but write to the fixture's log.
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // Logged before the area is looked at, so a "began" entry means the handler was asked, not
        // that it claimed. The returned bool is the claim.
        l->onTouchBegan = [this, name, area](Touch* t) {
            log_.push_back(name + ":began" + std::to_string(t->getID()));
            return area.containsPoint(t->getLocation());
        };
        // No area check here or on release: a claim made at the start holds wherever the finger
        // goes.
        l->onTouchMoved = [this, name](Touch* t) { log_.push_back(name + ":moved" + std::to_string(t->getID())); };
        l->onTouchEnded = [this, name](Touch* t) { log_.push_back(name + ":ended" + std::to_string(t->getID())); };
        l->onTouchCancelled = [this, name](Touch* t) {
            log_.push_back(name + ":cancelled" + std::to_string(t->getID()));
        };
        return l;
    }

    // A node on the scene with a handler that claims touches anywhere.
    Node* nodeWithHandler(const std::string& name, bool swallow, Node* parent = nullptr, int z = 0) {
        // Later nodes with the same z-order lie in front, so the order in which a test calls this
        // helper is also the reverse of the order of asking.
        Node* n = Node::create();
        (parent ? parent : static_cast<Node*>(scene()))->addChild(n, z);
        // The rectangle covers the whole 1280 x 800 design area, so the touches used in these
        // tests are claimed whenever the handler is asked.
        events().addEventListenerWithSceneGraphPriority(handler(name, Rect(0, 0, 1280, 800), swallow), n);
        return n;
    }

    // The id ties the three phases together. A test that taps twice may use another id to tell the
    // taps apart in the log.
    void tap(Vec2 at, int id = 0) {
        touch(Type::TouchesBegan, at, id);
        touch(Type::TouchesMoved, at + Vec2(5, 0), id);
        touch(Type::TouchesEnded, at + Vec2(5, 0), id);
    }
};

TEST_F(Touches, FrontHandlerClaimsAndSwallows) {
    nodeWithHandler("back", true);
    // Added second and so in front. It claims and swallows, and the handler behind gets no phase
    // of the touch, not even the first.
    nodeWithHandler("front", true);
    tap({100, 100});
    EXPECT_EQ(log_, (Log{"front:began0", "front:moved0", "front:ended0"}));
}

TEST_F(Touches, ClaimWithoutSwallowingLetsHandlersBehindClaimToo) {
    nodeWithHandler("back", false);
    nodeWithHandler("front", false);
    tap({100, 100});
    // Each phase goes to both claimers, front first, before the next phase begins.
    EXPECT_EQ(log_, (Log{"front:began0", "back:began0", "front:moved0", "back:moved0", "front:ended0", "back:ended0"}));
}

// The tap at (100, 100) is outside the button's 50 x 50 area. The button would swallow, but that
// counts only for a touch it claims, so the scene's own handler behind it is asked next.
TEST_F(Touches, DeclinedTouchGoesOnAndOnlyTheClaimerHearsTheRest) {
    Node* back = scene();
    events().addEventListenerWithSceneGraphPriority(handler("back", Rect(0, 0, 1280, 800), true), back);
    Node* button = addNode();
    events().addEventListenerWithSceneGraphPriority(handler("button", Rect(0, 0, 50, 50), true), button);
    tap({100, 100});
    EXPECT_EQ(log_, (Log{"button:began0", "back:began0", "back:moved0", "back:ended0"}));
}

struct PriorityCase {
    std::string name;
    std::vector<std::pair<std::string, int>> nodes;  // name, z-order, added in this order to the scene
    // The reverse of the drawing order, as the node drawn last is asked first.
    Log expected;
};

class SceneGraphPriority : public Touches, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(SceneGraphPriority, FrontToBackInDrawingOrder) {
    // None of the handlers swallows, so each is asked and the log shows the full order.
    for (const auto& [name, z] : GetParam().nodes) nodeWithHandler(name, false, nullptr, z);
    touch(Type::TouchesBegan, {10, 10});
    EXPECT_EQ(log_, GetParam().expected);
}

// In HigherZInFront the z-orders 5, 3 and 1 give a, c, b whatever the order of addition. With
// equal z-orders the last added comes first.
INSTANTIATE_TEST_SUITE_P(Input, SceneGraphPriority,
                         ::testing::Values(PriorityCase{"LaterAddedInFront", {{"a", 0}, {"b", 0}, {"c", 0}},
                                                        {"c:began0", "b:began0", "a:began0"}},
                                           PriorityCase{"HigherZInFront", {{"a", 5}, {"b", 1}, {"c", 3}},
                                                        {"a:began0", "c:began0", "b:began0"}}),
                         [](const ::testing::TestParamInfo<PriorityCase>& c) { return c.param.name; });

TEST_F(Touches, ChildrenAskBeforeTheirParentUnlessDrawnBehindIt) {
    Node* panel = nodeWithHandler("panel", false);
    nodeWithHandler("front", false, panel, 1);
    // A negative z-order puts this child behind its own parent, so the panel is asked before it.
    nodeWithHandler("behind", false, panel, -1);
    touch(Type::TouchesBegan, {10, 10});
    EXPECT_EQ(log_, (Log{"front:began0", "panel:began0", "behind:began0"}));
}

// Lower numbers go first, negative ones ahead of the scene's handlers and positive ones behind
// them. They are registered out of order, so the result can come only from sorting by number.
TEST_F(Touches, FixedPrioritiesAroundTheSceneGraph) {
    nodeWithHandler("node", false);
    events().addEventListenerWithFixedPriority(handler("plus2", Rect(0, 0, 1280, 800), false), 2);
    events().addEventListenerWithFixedPriority(handler("minus1", Rect(0, 0, 1280, 800), false), -1);
    events().addEventListenerWithFixedPriority(handler("plus1", Rect(0, 0, 1280, 800), false), 1);
    events().addEventListenerWithFixedPriority(handler("minus5", Rect(0, 0, 1280, 800), false), -5);
    touch(Type::TouchesBegan, {10, 10});
    EXPECT_EQ(log_, (Log{"minus5:began0", "minus1:began0", "node:began0", "plus1:began0", "plus2:began0"}));
}

TEST_F(Touches, SwallowingFixedHandlerHidesTheTouchFromTheScene) {
    nodeWithHandler("node", false);
    // A negative priority is asked ahead of every node, and swallowing then keeps the whole touch
    // from the scene, whatever is drawn in front.
    events().addEventListenerWithFixedPriority(handler("modal", Rect(0, 0, 1280, 800), true), -128);
    tap({10, 10});
    EXPECT_EQ(log_, (Log{"modal:began0", "modal:moved0", "modal:ended0"}));
}

TEST_F(Touches, HandlersGoWithTheirNode) {
    Node* n = nodeWithHandler("gone", false);
    nodeWithHandler("stays", false);
    // Compared as a difference, so the test does not depend on how many other listeners are
    // registered.
    const int before = events().listenerCount();
    // Removing the node takes its listener out of the dispatcher too, without a separate call.
    n->removeFromParent();
    EXPECT_EQ(events().listenerCount(), before - 1);
    tap({10, 10});
    EXPECT_EQ(log_, (Log{"stays:began0", "stays:moved0", "stays:ended0"}));
}

TEST_F(Touches, PausedNodeIsNotAskedUntilResumed) {
    Node* n = nodeWithHandler("a", true);
    // The handler stays registered but is skipped. The touch that begins meanwhile is not kept for
    // it: resuming does not bring it back.
    n->pause();
    touch(Type::TouchesBegan, {10, 10});
    EXPECT_TRUE(log_.empty());
    n->resume();
    // A new id, because touch 0 was never released and is still down.
    touch(Type::TouchesBegan, {10, 10}, 1);
    EXPECT_EQ(log_, Log{"a:began1"});
}

TEST_F(Touches, NodeOffTheSceneIsNotAsked) {
    RefPtr<Node> loose(Node::create());
    // Registering for a node that is on no scene is allowed. The handler would claim any touch, so
    // the empty log shows that it was not asked.
    events().addEventListenerWithSceneGraphPriority(handler("loose", Rect(0, 0, 1280, 800), true), loose);
    touch(Type::TouchesBegan, {10, 10});
    EXPECT_TRUE(log_.empty());
}

// The claimer is told of the end of its touch even if its node was moved out from under it.
TEST_F(Touches, CancelGoesToTheClaimer) {
    nodeWithHandler("a", true);
    touch(Type::TouchesBegan, {10, 10}, 3);
    // Reported through onTouchCancelled and not also as an end, so a handler has to clear its
    // state in both callbacks.
    touch(Type::TouchesCancelled, {10, 10}, 3);
    EXPECT_EQ(log_, (Log{"a:began3", "a:cancelled3"}));
}

TEST_F(Touches, FingersAreClaimedOneByOne) {
    Node* left = addNode();
    events().addEventListenerWithSceneGraphPriority(handler("left", Rect(0, 0, 640, 800), true), left);
    Node* right = addNode();
    events().addEventListenerWithSceneGraphPriority(handler("right", Rect(640, 0, 640, 800), true), right);
    // Two fingers go down in one event, yet each is offered on its own. The right node, in front,
    // declines touch 0 at x = 100, and the left one claims it. The right node then claims and
    // swallows touch 1 at x = 900, so the left one is never asked about it.
    director()->queueInput(touchEvent(Type::TouchesBegan, {{0, {100, 100}}, {1, {900, 100}}}));
    director()->stepFrame();
    touch(Type::TouchesEnded, {900, 100}, 1);
    // Touch 0 by default. The release of touch 1 before it has not ended the left node's claim.
    touch(Type::TouchesMoved, {120, 100});
    EXPECT_EQ(log_, (Log{"right:began0", "left:began0", "right:began1", "right:ended1", "left:moved0"}));
}

TEST_F(Touches, TouchKnowsWhereItStartedAndWasLast) {
    Vec2 start, previous, now;
    auto* l = EventListenerTouchOneByOne::create();
    // Must claim the touch, or the release would never reach onTouchEnded.
    l->onTouchBegan = [](Touch*) { return true; };
    l->onTouchEnded = [&](Touch* t) {
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
        now = t->getLocation();
    };
    events().addEventListenerWithFixedPriority(l, 1);
    touch(Type::TouchesBegan, {10, 10});
    touch(Type::TouchesMoved, {40, 10});
    touch(Type::TouchesEnded, {70, 30});
    EXPECT_EQ(start, Vec2(10, 10));
    // The position of the event just before the release, here the move to (40, 10), and not the
    // starting point.
    EXPECT_EQ(previous, Vec2(40, 10));
    EXPECT_EQ(now, Vec2(70, 30));
}

TEST_F(Touches, AllAtOnceHandlersGetWhatNobodySwallowed) {
    Node* button = addNode();
    // Claims and swallows touch 0 at (50, 50). Touches 1 and 2 lie outside its 100 x 100 area, so
    // they are left for the handler below.
    events().addEventListenerWithSceneGraphPriority(handler("button", Rect(0, 0, 100, 100), true), button);
    std::vector<int> ids;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& ts) {
        for (Touch* t : ts) ids.push_back(t->getID());
    };
    events().addEventListenerWithSceneGraphPriority(all, scene());
    // Swallowing works per touch, not per event: one event carries all three fingers, and the list
    // handler still gets the two that are left.
    director()->queueInput(touchEvent(Type::TouchesBegan, {{0, {50, 50}}, {1, {500, 500}}, {2, {700, 100}}}));
    director()->stepFrame();
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));
}

TEST_F(Touches, HandlerRemovedInsideItsCallIsNotCalledAgain) {
    auto* l = handler("once", Rect(0, 0, 1280, 800), false);
    // A copy of the logging callback, taken before it is replaced, so that the wrapper can remove
    // the listener and still log and claim.
    auto began = l->onTouchBegan;
    l->onTouchBegan = [this, l, began](Touch* t) {
        // The dispatcher is in the middle of calling this listener. Although the call returns true
        // and so claims touch 0, neither its later phases nor the second tap may reach the
        // handler; the node behind goes on as usual.
        events().removeEventListener(l);
        return began(t);
    };
    events().addEventListenerWithFixedPriority(l, -1);
    nodeWithHandler("node", false);
    tap({10, 10});
    tap({10, 10}, 1);
    EXPECT_EQ(log_, (Log{"once:began0", "node:began0", "node:moved0", "node:ended0", "node:began1", "node:moved1",
                         "node:ended1"}));
}

TEST_F(Touches, TouchThatNeverBeganIsIgnored) {
    nodeWithHandler("a", false);
    // Id 4 has no claimer, as no start was seen for it. The handler covers the whole area and
    // would log at once if a move or release were offered without one.
    touch(Type::TouchesMoved, {10, 10}, 4);
    touch(Type::TouchesEnded, {10, 10}, 4);
    EXPECT_TRUE(log_.empty());
}

// A finger still down when the Director is reset can begin again afterwards.
TEST_F(Touches, ResetForgetsTouchesStillDown) {
    // Never released. Touch 0 is used again below, and a record left over from this press would
    // get in the way of that second start.
    touch(Type::TouchesBegan, {10, 10});
    director()->reset();
    director()->runWithScene(Scene::create());
    // Registered after the reset, so the entry expected in the log can come only from the second
    // press.
    events().addEventListenerWithFixedPriority(handler("after", Rect(0, 0, 1280, 800), true), 1);
    touch(Type::TouchesBegan, {10, 10});
    EXPECT_EQ(log_, Log{"after:began0"});
}

// Input is dropped under a fade, the release included: a finger (or the mouse, always touch 0)
// lifted during the fade must not stay down and eat the player's first tap on the new scene.
TEST_F(Touches, FingerLiftedDuringAFadeCanTapTheNextScene) {
    nodeWithHandler("old", true);
    touch(Type::TouchesBegan, {10, 10});
    Scene* next = Scene::create();
    // Half a second is 30 frames. The frames stepped below go past that, so the new scene is in
    // place before the last press.
    director()->replaceScene(next, 0.5f);
    director()->stepFrame();
    touch(Type::TouchesEnded, {10, 10});  // under the veil
    director()->advanceFrames(30);
    // An ASSERT, because during a fade the last press would be dropped and the final check would
    // fail for a misleading reason.
    ASSERT_FALSE(director()->isInTransition());
    // Drops what the old scene's handler logged before the fade, leaving just what follows the
    // transition.
    log_.clear();
    events().addEventListenerWithSceneGraphPriority(handler("new", Rect(0, 0, 1280, 800), true), next);
    touch(Type::TouchesBegan, {10, 10});
    EXPECT_EQ(log_, Log{"new:began0"});
}

TEST_F(Touches, KeysReachEveryKeyboardHandler) {
    std::vector<std::string> keys;
    for (const char* name : {"a", "b"}) {
        auto* k = EventListenerKeyboard::create();
        k->onKeyPressed = [&keys, name](KeyCode c) { keys.push_back(std::string(name) + "+" + std::to_string(int(c))); };
        k->onKeyReleased = [&keys, name](KeyCode c) { keys.push_back(std::string(name) + "-" + std::to_string(int(c))); };
        // Each handler sits on a node of its own. The node for "b" is added last, so it lies in
        // front and hears each key first.
        events().addEventListenerWithSceneGraphPriority(k, addNode());
    }
    // Both events wait for the same step and are delivered in the order they were queued: the
    // press reaches both handlers before the release reaches either.
    director()->queueInput(keyEvent(Type::KeyPressed, KeyCode::Z));
    director()->queueInput(keyEvent(Type::KeyReleased, KeyCode::Z));
    director()->stepFrame();
    // Taken from the enum, so the test does not depend on the number behind the key.
    const std::string z = std::to_string(int(KeyCode::Z));
    // Both handlers appear for the press and for the release: unlike a swallowed touch, a key is
    // not used up by the first handler that hears it.
    EXPECT_EQ(keys, (std::vector<std::string>{"b+" + z, "a+" + z, "b-" + z, "a-" + z}));
}

}  // namespace
