// The push button as a player meets it: event sequences, states, zoom, sizing and who gets a touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputDriver.h"
#include "engine/ControlButton.h"
#include "engine/EventListener.h"

using namespace engine;
using namespace controls_test;

namespace {

// Turns events into words so that whole sequences compare as lists of strings and a failure prints
// readably. A value that combines several events matches no case and gives "?".
std::string name(ControlEvent e) {
    switch (e) {
    case ControlEvent::TouchDown: return "down";
    case ControlEvent::DragInside: return "drag-inside";
    case ControlEvent::DragOutside: return "drag-outside";
    case ControlEvent::DragEnter: return "drag-enter";
    case ControlEvent::DragExit: return "drag-exit";
    case ControlEvent::TouchUpInside: return "up-inside";
    case ControlEvent::TouchUpOutside: return "up-outside";
    case ControlEvent::TouchCancel: return "cancel";
    default: return "?";
    }
}

// A plain node of a given size standing in for a nine-slice background.
Node* backgroundOf(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

// The button's centre and places on and off it: the 100 x 50 button covers (150..250, 175..225).
const Vec2 kCentre{200, 200};
// One unit inside the top right corner (250, 225), to show that the button reacts right up to its
// border.
const Vec2 kInsideEdge{249, 224};
const Vec2 kOutside{400, 400};

// Gives each test a fresh scene with one 100 x 50 button whose events are logged in `events` from
// the start. Handlers that a test adds come on top of that log.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = freshScene();
        button = ControlButton::create(backgroundOf(100, 50));
        button->setPosition(kCentre);
        scene->addChild(button);
        record(button, events);
    }
    // The director is a singleton shared by all tests, so it is reset to keep one test's scene
    // from reaching the next.
    void TearDown() override { Director::getInstance()->reset(); }

    // Takes the list as a parameter so that a second button can be logged apart from the first.
    // The handler keeps a reference to `into`, so the list must outlive every event the button can
    // still send.
    static void record(ControlButton* b, std::vector<std::string>& into) {
        b->addTargetWithActionForControlEvents(
            nullptr, [&into](Ref*, ControlEvent e) { into.push_back(name(e)); }, ControlEvent::AllEvents);
    }

    // A handler behind every button, to see which touches got through.
    std::vector<Vec2>& catchAllBehind() {
        auto* l = EventListenerTouchAllAtOnce::create();
        l->onTouchesBegan = [this](const std::vector<Touch*>& ts) {
            for (Touch* t : ts) reachedBehind.push_back(t->getLocation());
        };
        // This listener isn't tied to a node. Priority 1 puts it after the buttons, so
        // `reachedBehind` holds just the touches that no button claimed.
        Director::getInstance()->getEventDispatcher().addEventListenerWithFixedPriority(l, 1);
        return reachedBehind;
    }

    // The scene owns the button once it is added; these are plain pointers. A test that takes the
    // button out of its parent and still uses it must hold a RefPtr meanwhile.
    Scene* scene = nullptr;
    ControlButton* button = nullptr;
    std::vector<std::string> events;
    std::vector<Vec2> reachedBehind;
};

// One raw touch event and where it happens, in the same coordinates as the button's position.
struct Step {
    InputEvent::Type type;
    Vec2 at;
};
// `expected` is the complete list of events in order, so an extra event fails a case just as a
// missing one does.
struct Gesture {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

using T = InputEvent::Type;

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Gesture.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Gesture& g, std::ostream* os) { *os << g.what; }

class ButtonGesture : public ButtonTest, public ::testing::WithParamInterface<Gesture> {};

// Replays the steps through the input driver and compares the whole log. However a gesture ends,
// the button must be left neither highlighted nor pushed, ready for the next press.
TEST_P(ButtonGesture, ReportsTheEventsInOrder) {
    for (const Step& s : GetParam().steps) touch(s.type, s.at);
    EXPECT_EQ(events, GetParam().expected) << GetParam().what;
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FALSE(button->isPushed());
}

// A move that crosses the border reports drag-exit or drag-enter, and a move that stays on one
// side reports drag-inside or drag-outside. The last case begins at x 251, one unit past the right
// edge at 250: a touch that didn't begin on the button gives no events, even when it slides onto
// it.
INSTANTIATE_TEST_SUITE_P(
    Controls, ButtonGesture,
    ::testing::Values(
        Gesture{"press and release", {{T::TouchesBegan, kCentre}, {T::TouchesEnded, kCentre}}, {"down", "up-inside"}},
        Gesture{"release on the border",
                {{T::TouchesBegan, kCentre}, {T::TouchesEnded, kInsideEdge}},
                {"down", "up-inside"}},
        Gesture{"wiggle inside",
                {{T::TouchesBegan, kCentre}, {T::TouchesMoved, {210, 205}}, {T::TouchesEnded, {210, 205}}},
                {"down", "drag-inside", "up-inside"}},
        Gesture{"drag out and release",
                {{T::TouchesBegan, kCentre}, {T::TouchesMoved, kOutside}, {T::TouchesEnded, kOutside}},
                {"down", "drag-exit", "up-outside"}},
        Gesture{"drag out, on outside, release",
                {{T::TouchesBegan, kCentre},
                 {T::TouchesMoved, kOutside},
                 {T::TouchesMoved, {500, 500}},
                 {T::TouchesEnded, {500, 500}}},
                {"down", "drag-exit", "drag-outside", "up-outside"}},
        Gesture{"drag out and back in",
                {{T::TouchesBegan, kCentre},
                 {T::TouchesMoved, kOutside},
                 {T::TouchesMoved, kCentre},
                 {T::TouchesEnded, kCentre}},
                {"down", "drag-exit", "drag-enter", "up-inside"}},
        Gesture{"cancelled", {{T::TouchesBegan, kCentre}, {T::TouchesCancelled, kCentre}}, {"down", "cancel"}},
        Gesture{"cancelled after leaving",
                {{T::TouchesBegan, kCentre}, {T::TouchesMoved, kOutside}, {T::TouchesCancelled, kOutside}},
                {"down", "drag-exit", "cancel"}},
        Gesture{"began beside it, slid onto it",
                {{T::TouchesBegan, {251, 200}}, {T::TouchesMoved, kCentre}, {T::TouchesEnded, kCentre}},
                {}}));

// The two states differ while a finger is down: pushed lasts from touch down to release, and
// highlighted holds only while the finger is over the button.
TEST_F(ButtonTest, HighlightFollowsTheFingerOnAndOffTheButton) {
    touchDown(kCentre);
    EXPECT_TRUE(button->isHighlighted());
    touchMove(kOutside);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(button->isPushed());
    touchMove(kCentre);
    EXPECT_TRUE(button->isHighlighted());
    touchUp(kCentre);
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ButtonTest, HandlersGetTheButtonAsSenderWithItsTag) {
    button->setTag(4);
    int senderTag = 0;
    Ref* sender = nullptr;
    button->addTargetWithActionForControlEvents(
        nullptr,
        [&](Ref* s, ControlEvent) {
            // The sender arrives as a plain Ref*, and the cast to Node* is valid because a
            // ControlButton is a Node. Screens that share one handler among buttons can tell them
            // apart by tag this way.
            sender = s;
            senderTag = static_cast<Node*>(s)->getTag();
        },
        ControlEvent::TouchUpInside);
    tap(kCentre);
    EXPECT_EQ(sender, button);
    EXPECT_EQ(senderTag, 4);
}

TEST_F(ButtonTest, MemberHandlerCalledOnlyForItsEvents) {
    struct Screen : Ref {
        std::vector<std::string> got;
        void touchUpInsideAction(Ref*, ControlEvent e) { got.push_back(name(e)); }
    };
    RefPtr<Screen> screen = make<Screen>();
    // Events are flags and can be combined. The tap and the cancelled press also send "down",
    // which must not reach this handler.
    button->addTargetWithActionForControlEvents(screen.get(), &Screen::touchUpInsideAction,
                                                ControlEvent::TouchUpInside | ControlEvent::TouchCancel);
    tap(kCentre);
    touchDown(kCentre);
    touchCancel(kCentre);
    EXPECT_EQ(screen->got, (std::vector<std::string>{"up-inside", "cancel"}));

    // Takes away one of the two events registered together, so the next tap adds nothing while the
    // cancelled press still adds the third entry.
    button->removeTargetWithActionForControlEvents(screen.get(), ControlEvent::TouchUpInside);
    tap(kCentre);
    touchDown(kCentre);
    touchCancel(kCentre);
    EXPECT_EQ(screen->got, (std::vector<std::string>{"up-inside", "cancel", "cancel"}));
}

// `apply` is a plain function pointer, so the lambdas in the table can't capture anything. It gets
// the parent as well as the button because one case hides the parent.
struct Unavailable {
    const char* what;
    void (*apply)(ControlButton* button, Node* parent);
};

void PrintTo(const Unavailable& u, std::ostream* os) { *os << u.what; }

class UnavailableButton : public ButtonTest, public ::testing::WithParamInterface<Unavailable> {};

TEST_P(UnavailableButton, IgnoresTouchesAndLetsThemThrough) {
    // The button sits in a holder so that hiding an ancestor can be tried too.
    Node* holder = Node::create();
    scene->addChild(holder);
    // Removing the button drops the scene's reference, which could be the last one. `keep` holds
    // it alive until the holder takes it.
    RefPtr<ControlButton> keep(button);
    button->removeFromParentAndCleanup(false);
    holder->addChild(button);
    catchAllBehind();
    // Applied only after the button sits in the holder, since hiding the parent must act on an
    // ancestor the button already has.
    GetParam().apply(button, holder);

    tap(kCentre);
    EXPECT_TRUE(events.empty()) << GetParam().what;
    // The tap must arrive behind the button exactly once: an unavailable button ignores the touch
    // and doesn't swallow it either.
    EXPECT_EQ(reachedBehind.size(), 1u) << GetParam().what;
    EXPECT_FALSE(button->isHighlighted());
}

INSTANTIATE_TEST_SUITE_P(
    Controls, UnavailableButton,
    ::testing::Values(Unavailable{"disabled", [](ControlButton* b, Node*) { b->setEnabled(false); }},
                      Unavailable{"hidden", [](ControlButton* b, Node*) { b->setVisible(false); }},
                      Unavailable{"parent hidden", [](ControlButton*, Node* p) { p->setVisible(false); }}));

// The first tap leaves no trace and no half-begun press, so the log holds the second tap alone.
TEST_F(ButtonTest, EnabledAgainItTakesTouches) {
    button->setEnabled(false);
    tap(kCentre);
    button->setEnabled(true);
    tap(kCentre);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
}

// Disabling drops the press without a cancel event. The later move and release belong to no press,
// so "down" stays the only entry.
TEST_F(ButtonTest, DisablingDuringAPressEndsItQuietly) {
    touchDown(kCentre);
    button->setEnabled(false);
    touchMove(kOutside);
    touchUp(kOutside);
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FALSE(button->isPushed());
}

// Both taps are made with the catch-all listening, but only the one off the button gets to it.
TEST_F(ButtonTest, ClaimedTouchIsSwallowed) {
    catchAllBehind();
    tap(kCentre);
    tap(kOutside);
    ASSERT_EQ(reachedBehind.size(), 1u);
    EXPECT_EQ(reachedBehind[0], kOutside);
}

// The front button covers x 180..280 and the first one 150..250. So x 220 lies on both and x 160
// on the first alone.
TEST_F(ButtonTest, ButtonInFrontTakesTheTouchFromTheOneBehind) {
    ControlButton* front = ControlButton::create(backgroundOf(100, 50));
    front->setPosition(kCentre + Vec2(30, 0));  // overlaps the right part of `button`
    scene->addChild(front);
    std::vector<std::string> frontEvents;
    record(front, frontEvents);

    tap(Vec2(220, 200));  // on both
    EXPECT_EQ(frontEvents, (std::vector<std::string>{"down", "up-inside"}));
    EXPECT_TRUE(events.empty());

    tap(Vec2(160, 200));  // only on the one behind
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
    EXPECT_EQ(frontEvents.size(), 2u);

    // Raised above, the first button is now the front one.
    button->setLocalZOrder(5);
    tap(Vec2(220, 200));
    // Two events from the tap at x 160 and two from this one make four, while the front button
    // stays at its earlier two.
    EXPECT_EQ(events.size(), 4u);
    EXPECT_EQ(frontEvents.size(), 2u);
}

// The last argument is the finger's id. Finger 1 also lands on the button, but is passed on to the
// catch-all, and lifting it must not end the press that finger 0 holds.
TEST_F(ButtonTest, SecondFingerIsNotTakenWhilePressed) {
    catchAllBehind();
    touchDown(kCentre, 0);
    touchDown(kCentre + Vec2(10, 0), 1);
    touchUp(kCentre + Vec2(10, 0), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
    EXPECT_EQ(reachedBehind.size(), 1u);
    touchUp(kCentre, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
}

// The handler takes the button out of the scene while the button is still sending that very event,
// so the button must survive until its handlers have run. Touches at the same place afterwards
// find nothing.
TEST_F(ButtonTest, HandlerMayRemoveTheButton) {
    button->addTargetWithActionForControlEvents(
        nullptr, [](Ref* s, ControlEvent) { static_cast<Node*>(s)->removeFromParent(); }, ControlEvent::TouchUpInside);
    tap(kCentre);
    Director::getInstance()->advanceFrames(3);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    tap(kCentre);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
}

// Removal mid-press must clear the pressed state, the highlight and the zoom, and the release that
// follows sends nothing. Otherwise the button would come back enlarged or still held by a finger
// long gone.
TEST_F(ButtonTest, RemovedDuringAPressForgetsIt) {
    RefPtr<ControlButton> keep(button);
    touchDown(kCentre);
    button->removeFromParentAndCleanup(false);
    touchUp(kCentre);
    EXPECT_FALSE(button->isPushed());
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);

    // Put back, it works as new.
    scene->addChild(button);
    // The first "down" in the list is from the interrupted press; the other two entries come from
    // this tap.
    tap(kCentre);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "down", "up-inside"}));
}

TEST_F(ButtonTest, StateBackgroundsShowOneAtATime) {
    Node* normal = button->getBackgroundForState(ControlState::Normal);
    Node* pressed = backgroundOf(100, 50);
    Node* disabled = backgroundOf(100, 50);
    button->setBackgroundForState(pressed, ControlState::Highlighted);
    button->setBackgroundForState(disabled, ControlState::Disabled);
    // Reads all three backgrounds at once, so each check proves both that the right one shows and
    // that the other two are hidden.
    auto shown = [&] {
        return std::vector<bool>{normal->isVisible(), pressed->isVisible(), disabled->isVisible()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    touchDown(kCentre);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    // Off the button the press goes on, but the normal background returns, because the background
    // follows the highlight and not the press.
    touchMove(kOutside);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    touchUp(kOutside);
    button->setEnabled(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(button->getCurrentBackground(), disabled);
}

// Only the normal background is set here, so pressing and disabling both have to fall back on it
// and not leave the button blank.
TEST_F(ButtonTest, StateWithoutItsOwnBackgroundShowsTheNormalOne) {
    Node* normal = button->getBackgroundForState(ControlState::Normal);
    touchDown(kCentre);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_EQ(button->getCurrentBackground(), normal);
    touchUp(kCentre);
    button->setEnabled(false);
    EXPECT_TRUE(normal->isVisible());
}

// A highlight set from code isn't tied to a touch, so passing frames don't clear it. The release
// at the end of a full tap does.
TEST_F(ButtonTest, ProgrammaticHighlightStaysUntilPressedAndReleased) {
    button->setZoomOnTouchDown(false);
    Node* pressed = backgroundOf(100, 50);
    button->setBackgroundForState(pressed, ControlState::Highlighted);
    button->setHighlighted(true);
    Director::getInstance()->advanceFrames(10);
    EXPECT_TRUE(pressed->isVisible());
    tap(kCentre);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FALSE(pressed->isVisible());
}

// The zoom multiplies the scale the button had before the press: from 0.95 it goes to 0.95 *
// kZoomFactor and back to 0.95, not to 1. After one frame it must be strictly between the two,
// which shows that it is animated.
TEST_F(ButtonTest, PressZoomGrowsAndReturnsToTheButtonsOwnScale) {
    button->setScale(0.95f);
    touchDown(kCentre);
    Director::getInstance()->advanceFrames(1);
    EXPECT_GT(button->getScaleX(), 0.95f);
    EXPECT_LT(button->getScaleX(), 0.95f * ControlButton::kZoomFactor);
    Director::getInstance()->advance(ControlButton::kZoomSeconds);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.95f * ControlButton::kZoomFactor);
    EXPECT_FLOAT_EQ(button->getScaleY(), 0.95f * ControlButton::kZoomFactor);

    touchUp(kCentre);
    // The extra 0.02 seconds carry time safely past the end of the zoom, so the action is finished
    // and gone when the running ones are counted.
    Director::getInstance()->advance(ControlButton::kZoomSeconds + 0.02);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.95f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 0.95f);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0);
}

// If a press took the half-zoomed scale as its starting point, each tap would leave the button a
// little larger. Five taps with two events each give the ten.
TEST_F(ButtonTest, QuickRepeatedPressesDoNotCreepTheScale) {
    for (int i = 0; i < 5; ++i) tap(kCentre);  // each press lands while the last zoom still runs
    Director::getInstance()->advance(0.5);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
    EXPECT_EQ(events.size(), 10u);
}

// With zoom off the press starts no action at all, so the scale is untouched and there is nothing
// to undo on release.
TEST_F(ButtonTest, ZoomOffKeepsTheScale) {
    button->setZoomOnTouchDown(false);
    button->setScale(0.95f);
    touchDown(kCentre);
    Director::getInstance()->advance(0.2);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.95f);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0);
    touchUp(kCentre);
}

// Switching zoom off puts the original scale back at once, without waiting for the release. The
// release after it must not change the scale again.
TEST_F(ButtonTest, TurningZoomOffWhilePressedRestoresTheScale) {
    touchDown(kCentre);
    Director::getInstance()->advance(0.2);
    button->setZoomOnTouchDown(false);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
    touchUp(kCentre);
    Director::getInstance()->advance(0.2);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
}

TEST_F(ButtonTest, PreferredSizeSizesButtonBackgroundsAndTouchArea) {
    Node* pressed = backgroundOf(30, 30);
    button->setBackgroundForState(pressed, ControlState::Highlighted);
    button->setPreferredSize(Size(300, 100));  // covers (50..350, 150..250)
    EXPECT_EQ(button->getContentSize(), Size(300, 100));
    EXPECT_EQ(button->getBackgroundForState(ControlState::Normal)->getContentSize(), Size(300, 100));
    EXPECT_EQ(pressed->getContentSize(), Size(300, 100));
    // Background positions are in the button's own coordinates, so the centre of a 300 x 100
    // button is (150, 50) wherever the button stands.
    EXPECT_EQ(pressed->getPosition(), Vec2(150, 50));

    // The first tap is outside the old 100 x 50 area but inside the new one. The second is 5 units
    // past the new right edge at 350 and must add nothing.
    tap(Vec2(340, 245));
    tap(Vec2(355, 200));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
}

// The preferred size still sets the button's own size here, but no longer stretches its
// backgrounds.
TEST_F(ButtonTest, WithoutAdjustingBackgroundsKeepTheirOwnSize) {
    Node* pressed = backgroundOf(30, 30);
    button->setBackgroundForState(pressed, ControlState::Highlighted);
    button->setAdjustBackgroundImage(false);
    button->setPreferredSize(Size(300, 100));
    EXPECT_EQ(button->getContentSize(), Size(300, 100));
    EXPECT_EQ(button->getBackgroundForState(ControlState::Normal)->getContentSize(), Size(100, 50));
    EXPECT_EQ(pressed->getContentSize(), Size(30, 30));
    EXPECT_EQ(pressed->getPosition(), Vec2(150, 50));  // still centred
}

// Only the normal background counts towards the size; a 400 x 400 one for another state leaves the
// button at 100 x 50, so it doesn't jump when pressed.
TEST_F(ButtonTest, WithoutPreferredSizeTheNormalBackgroundGivesTheSize) {
    EXPECT_EQ(button->getContentSize(), Size(100, 50));
    button->setBackgroundForState(backgroundOf(400, 400), ControlState::Highlighted);
    EXPECT_EQ(button->getContentSize(), Size(100, 50));
}

// The 150 wide title doesn't fit the 100 wide background, so the width becomes the title plus a
// margin on both sides. The height stays 50 because 20 fits, which puts the title's centre at y
// 25. Its higher z-order keeps it drawn over the background.
TEST_F(ButtonTest, TitleIsCentredAndTheButtonGrowsToHoldIt) {
    Node* title = backgroundOf(150, 20);
    button->setTitleLabel(title);
    EXPECT_EQ(button->getContentSize(), Size(150 + 2 * button->getHorizontalMargin(), 50));
    EXPECT_EQ(title->getPosition(), Vec2(button->getContentSize().width / 2, 25));
    EXPECT_GT(title->getLocalZOrder(), button->getBackgroundForState(ControlState::Normal)->getLocalZOrder());
}

}  // namespace
