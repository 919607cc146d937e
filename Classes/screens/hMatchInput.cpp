// The match screen's input: the pending slots, gestures and taps, the d-pad with its auto-repeat,
// the stick layout and the keys.
#include "screens/hMatchInput.h"

#include <utility>

#include "board/hBoard.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "shell/hGame.h"
#include "shell/hUtil.h"
#include "widgets/hPad.h"

using engine::ControlButton;
using engine::ControlEvent;
using engine::Rect;
using engine::Vec2;

namespace {

// The screen keeps both schedules under these names. Scheduling and unscheduling must use the same
// name, or a tick would go on calling into this object after it is gone.
constexpr const char* kStepkeyKey = "hMatchInput::Stepkey";
constexpr const char* kPadStepArrowKey = "hMatchInput::PadStepArrow";

// Swipe distances, measured from the touch's anchor.
constexpr float kSwipeUp = 80;
constexpr float kSwipeSideways = 60;
// The comparisons in swipe are strict: a finger exactly 65 below its anchor does not fire yet.
constexpr float kSwipeDown = 65;

// Auto-repeat: the first repeat of a held d-pad arrow, of a stick direction, then the rest.
constexpr float kPadSideDelay = 0.3f;
constexpr float kStickSideDelay = 0.2f;
constexpr float kDownDelay = 0.1f;
// After the first delay every direction repeats at this pace: a d-pad side arrow held from 0 s
// repeats at about 0.30, 0.36 and 0.42 s.
constexpr float kRepeatInterval = 0.06f;

// The arrows repeat while held, so they must also hear of releases and of the finger sliding off
// and on. The turn and drop buttons act once and need only TouchDown.
constexpr ControlEvent kArrowEvents = ControlEvent::TouchDown | ControlEvent::TouchUpInside |
                                      ControlEvent::TouchUpOutside | ControlEvent::TouchCancel |
                                      ControlEvent::DragEnter | ControlEvent::DragExit;

// The six d-pad buttons, in the order they are made.
struct DPadButton {
    int tag;
    Rect rect;
    // Pointers to members let the table stay constant while the positions are read from the
    // current settings when the layer is built.
    float hGame::*x;
    float hGame::*y;
    ControlEvent events;
};
const DPadButton kDPad[] = {
    {hMatchInput::kTagPadLeft, Rect(1560, 184, 150, 150), &hGame::padLeftX, &hGame::padLeftY, kArrowEvents},
    {hMatchInput::kTagPadRight, Rect(1879, 179, 150, 150), &hGame::padRightX, &hGame::padRightY, kArrowEvents},
    {hMatchInput::kTagPadDown, Rect(0, 1725, 150, 150), &hGame::padDownX, &hGame::padDownY, kArrowEvents},
    {hMatchInput::kTagPadA, Rect(1056, 1370, 150, 150), &hGame::padAX, &hGame::padAY, ControlEvent::TouchDown},
    {hMatchInput::kTagPadB, Rect(1636, 1051, 150, 150), &hGame::padBX, &hGame::padBY, ControlEvent::TouchDown},
    {hMatchInput::kTagPadUp, Rect(1564, 1360, 150, 150), &hGame::padUpX, &hGame::padUpY, ControlEvent::TouchDown},
};

// Every button whose events come here, by its layer.
constexpr std::pair<int, int> kButtons[] = {
    {hMatchInput::kTagDPadLayer, hMatchInput::kTagPadLeft}, {hMatchInput::kTagDPadLayer, hMatchInput::kTagPadRight},
    {hMatchInput::kTagDPadLayer, hMatchInput::kTagPadDown}, {hMatchInput::kTagDPadLayer, hMatchInput::kTagPadA},
    {hMatchInput::kTagDPadLayer, hMatchInput::kTagPadB},    {hMatchInput::kTagDPadLayer, hMatchInput::kTagPadUp},
    {hMatchInput::kTagStickLayer, hMatchInput::kTagStickA}, {hMatchInput::kTagStickLayer, hMatchInput::kTagStickB},
};

// The id indexes touchAnchor and touchFired, so each touch handler checks it before using either
// array.
bool usableId(int id) { return id >= 0 && id <= hMatchInput::kMaxTouchId; }

}  // namespace

hMatchInput::hMatchInput(engine::Layer* screen) : screen_(screen) {}

hMatchInput::~hMatchInput() {
    // The screen may outlive this helper: nothing of it may call back into a freed object.
    screen_->unschedule(kStepkeyKey);
    screen_->unschedule(kPadStepArrowKey);
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    for (auto& listener : listeners_) events.removeEventListener(listener);
    // Buttons are looked up by tag because only the layer of the chosen layout is filled; a layer
    // or button that is not there is skipped. The button handlers capture this object, so they
    // have to go before it does.
    for (auto [layerTag, buttonTag] : kButtons)
        if (engine::Node* layer = screen_->getChildByTag(layerTag))
            if (auto* button = layer->getChildByTag<ControlButton>(buttonTag))
                button->removeTargetWithActionForControlEvents(screen_, ControlEvent::AllEvents);
}

// Step 5 is the natural size: 0.5 + 5 * 0.1 = 1.0.
float hMatchInput::StepScale(float step) { return float(0.5 + double(step) * 0.1); }

uint8_t hMatchInput::StepOpacity(float step) {
    // Step 3 gives 100 and step 9 gives 250; step 10 would give 275 and is held at 255.
    const double v = 25 + double(step) * 25;
    if (!(v > 0)) return 0;  // also a step that is not a number
    // The limit is applied before the cast, because converting a double outside the range of
    // uint8_t is undefined.
    return v >= 255 ? 255 : uint8_t(v);
}

// The board is looked up at each use and no pointer is kept, so callers must expect null when the
// screen has no board.
hBoard* hMatchInput::Board() const { return screen_->getChildByTag<hBoard>(hBoard::kPlayerTag); }

void hMatchInput::listen(engine::EventListener* listener) {
    // The reference kept here lets the destructor remove the listener, whose callbacks capture
    // this object.
    listeners_.emplace_back(listener);
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, screen_);
}

void hMatchInput::initTouchListener() {
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& t) { onTouchesBegan(t); };
    listener->onTouchesMoved = [this](const std::vector<engine::Touch*>& t) { onTouchesMoved(t); };
    listener->onTouchesEnded = [this](const std::vector<engine::Touch*>& t) { onTouchesEnded(t); };
    // A cancelled touch counts as lifted where it was.
    listener->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t) { onTouchesEnded(t); };
    listen(listener);
}

void hMatchInput::initKeyListener() {
    auto* listener = engine::EventListenerKeyboard::create();
    listener->onKeyPressed = [this](engine::KeyCode key) { onKeyPressed(key); };
    listener->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    listen(listener);
}

void hMatchInput::initDPadLayer() {
    engine::Node* layer = screen_->getChildByTag(kTagDPadLayer);
    if (!layer) return;
    const hGame* game = hGame::get();
    for (const DPadButton& b : kDPad) {
        ControlButton* button = hUtil::CreateDPadButton(b.rect);
        button->setPosition(game->*b.x, game->*b.y);
        button->addTargetWithActionForControlEvents(
            screen_, [this](engine::Ref* sender, ControlEvent e) { PadArrow(sender, e); }, b.events);
        // The tag does two jobs. As the z-order it decides which button lies on top where two
        // overlap, and as the tag it is how PadArrow and the destructor recognise the button.
        layer->addChild(button, b.tag, b.tag);
    }
    for (const DPadButton& b : kDPad) {
        engine::Node* button = layer->getChildByTag(b.tag);
        button->setScale(StepScale(game->padSize));
        button->setOpacity(StepOpacity(game->padAlpha));
    }
}

void hMatchInput::initPadLayer() {
    engine::Node* layer = screen_->getChildByTag(kTagStickLayer);
    hPad* stick = layer ? hPad::create() : nullptr;
    // Without the layer or the stick nothing is built, not even the two buttons.
    if (!stick) return;
    stick->setPosition(10, 10);
    layer->addChild(stick, kTagStick, kTagStick);
    // Only the two buttons report here. The stick's directions arrive through padTouchEvent, which
    // the screen calls.
    auto onPress = [this](engine::Ref* sender, ControlEvent e) { PadArrow(sender, e); };
    ControlButton* a = hUtil::CreatePadButton(Rect(1263, 468, 177, 177), Rect(1810, 0, 177, 177));
    a->addTargetWithActionForControlEvents(screen_, onPress, ControlEvent::TouchDown);
    layer->addChild(a, kTagStickA, kTagStickA);
    ControlButton* b = hUtil::CreatePadButton(Rect(1631, 0, 177, 177), Rect(1442, 468, 177, 177));
    b->addTargetWithActionForControlEvents(screen_, onPress, ControlEvent::TouchDown);
    layer->addChild(b, kTagStickB, kTagStickB);

    const hGame* game = hGame::get();
    // The saved layout replaces the position given at creation.
    stick->setPosition(game->stickArrowX, game->stickArrowY);
    a->setPosition(game->stickAX, game->stickAY);
    b->setPosition(game->stickBX, game->stickBY);
    const float scale = StepScale(game->stickSize);
    const uint8_t opacity = StepOpacity(game->stickAlpha);
    for (engine::Node* n : {static_cast<engine::Node*>(stick), static_cast<engine::Node*>(a), static_cast<engine::Node*>(b)})
        n->setScale(scale);
    stick->setBackOpacity(opacity);
    a->setOpacity(opacity);
    b->setOpacity(opacity);
}

void hMatchInput::Stepkey(float) {
    // The slots are independent, so a turn and a sideways step asked for between two ticks are
    // both played, the turn first. Within one slot the latest request wins. A slot is emptied even
    // when there is no board, so an old request is not played later.
    if (pendingAction != TouchType::None) {
        if (hBoard* board = Board()) board->MoveMini(pendingAction);
        pendingAction = TouchType::None;
    }
    if (pendingRepeat != TouchType::None) {
        if (hBoard* board = Board()) board->MoveMini(pendingRepeat);
        pendingRepeat = TouchType::None;
    }
}

void hMatchInput::scheduleStepkey() {
    // A turn or drop asked for before the boards start is dropped here instead of being played on
    // the first tick.
    pendingAction = TouchType::None;
    screen_->schedule([this](float dt) { Stepkey(dt); }, kStepkeyInterval, kStepkeyKey);
}

void hMatchInput::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    for (const engine::Touch* t : touches) {
        if (!usableId(t->getID())) continue;
        touchAnchor[t->getID()] = t->getLocation();
        // Ids are used again by later touches. Without this reset, a tap would be ignored if an
        // earlier touch with its id had swiped.
        touchFired[t->getID()] = false;
    }
    // Called even when every touch of the event was ignored for its id.
    if (onAnyTouchBegan) onAnyTouchBegan();
}

void hMatchInput::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    for (const engine::Touch* t : touches)
        if (usableId(t->getID())) swipe(t->getID(), t->getLocation());
}

void hMatchInput::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    // A touch that has fired a swipe does not also turn the piece when it lifts.
    for (const engine::Touch* t : touches)
        if (usableId(t->getID()) && !touchFired[t->getID()]) tap(t->getID(), t->getLocation());
}

// At most one action per move: a firing test moves the anchor to the finger, so the later tests
// (priority up, right, left, down) measure nothing; a long drag fires again from each firing point.
void hMatchInput::swipe(int id, Vec2 at) {
    // A reference, so that moving the anchor in fire changes what the tests below measure. From an
    // anchor at (400, 300), a finger at (470, 390) is 90 up and fires Drop; the 70 to the right
    // then measures 0 and fires nothing.
    Vec2& anchor = touchAnchor[id];
    auto fire = [&](TouchType action) {
        pendingAction = action;
        anchor = at;
        touchFired[id] = true;
    };
    if (at.y > anchor.y + kSwipeUp) fire(TouchType::Drop);
    if (at.x > anchor.x + kSwipeSideways) fire(TouchType::Right);
    if (at.x < anchor.x - kSwipeSideways) fire(TouchType::Left);
    if (at.y < anchor.y - kSwipeDown) fire(TouchType::Down);
}

// Type 1 puts both turns under each hand (outer left and inner right quarters turn counter-clockwise);
// type 2 splits the screen in halves. A place left of the screen counts as its left edge.
void hMatchInput::tap(int id, Vec2 at) {
    const float w = engine::Director::getInstance()->getVisibleSize().width;
    TouchType action = TouchType::None;
    // With a width of 1280, type 1 turns left below 320 and from 640 up to 960, and right
    // elsewhere.
    if (hGame::get()->padType == 1)
        action = at.x < w / 4 || (at.x >= w / 2 && at.x < w * 3 / 4) ? TouchType::RotateLeft : TouchType::RotateRight;
    else if (hGame::get()->padType == 2)
        action = at.x < w / 2 ? TouchType::RotateLeft : TouchType::RotateRight;
    // With another padType a tap leaves a waiting request untouched.
    if (action == TouchType::None) return;
    pendingAction = action;
    touchAnchor[id] = at;
}

void hMatchInput::schedulePadStepArrow(float interval) {
    // Scheduling it again only changes the interval: a held direction keeps its count.
    screen_->schedule([this](float dt) { PadStepArrow(dt); }, interval, kPadStepArrowKey);
}

void hMatchInput::unschedulePadStepArrow() { screen_->unschedule(kPadStepArrowKey); }

void hMatchInput::PadArrow(engine::Ref* sender, ControlEvent event) {
    const auto* button = dynamic_cast<const engine::Node*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    switch (event) {
    case ControlEvent::TouchUpInside:
    case ControlEvent::TouchUpOutside:
    case ControlEvent::TouchCancel:
        // Only the three arrow buttons send releases. They share one heldArrow, so releasing any
        // of them ends the repeat. pendingRepeat is left as it is, so a press shorter than a
        // Stepkey tick still moves the piece once.
        heldArrow = hPad::kNone;
        unschedulePadStepArrow();
        break;
    case ControlEvent::DragEnter:
        // Only the side arrows resume; the down arrow waits for a new press.
        if (tag == kTagPadLeft) heldArrow = hPad::kLeft;
        // Nothing is scheduled here: the tick kept running after DragExit and picks the direction
        // up again.
        if (tag == kTagPadRight) heldArrow = hPad::kRight;
        break;
    case ControlEvent::DragExit:
        heldArrow = hPad::kNone;  // the repeat keeps ticking and repeats nothing
        break;
    case ControlEvent::TouchDown: pressed(tag); break;
    default: break;
    }
}

// Turns and the drop go into pendingAction, directions into pendingRepeat, so that one cannot
// overwrite the other. A direction is played by the next Stepkey, and the delay counts only
// towards its first repeat.
void hMatchInput::pressed(int tag) {
    switch (tag) {
    case kTagPadA:
    case kTagStickA: pendingAction = TouchType::RotateLeft; break;
    case kTagPadB:
    case kTagStickB: pendingAction = TouchType::RotateRight; break;
    case kTagPadUp: pendingAction = TouchType::Drop; break;
    case kTagPadLeft:
        pendingRepeat = TouchType::Left;
        heldArrow = hPad::kLeft;
        schedulePadStepArrow(kPadSideDelay);
        break;
    case kTagPadRight:
        pendingRepeat = TouchType::Right;
        heldArrow = hPad::kRight;
        schedulePadStepArrow(kPadSideDelay);
        break;
    case kTagPadDown:
        pendingRepeat = TouchType::Down;
        heldArrow = hPad::kDown;
        schedulePadStepArrow(kDownDelay);
        break;
    default: break;
    }
}

// Only fills the slot; Stepkey moves the piece. With kNone it fills nothing but keeps ticking,
// which lets DragEnter resume.
void hMatchInput::PadStepArrow(float) {
    switch (heldArrow) {
    case hPad::kLeft: pendingRepeat = TouchType::Left; break;
    case hPad::kRight: pendingRepeat = TouchType::Right; break;
    case hPad::kDown: pendingRepeat = TouchType::Down; break;
    default: break;
    }
    // Replaces the longer first delay, which would otherwise separate all the repeats.
    schedulePadStepArrow(kRepeatInterval);
}

void hMatchInput::padTouchEvent(int direction) {
    switch (direction) {
    case hPad::kNone:
        // The stick is back at rest. A request already in a slot is still played.
        heldArrow = hPad::kNone;
        unschedulePadStepArrow();
        break;
    case hPad::kLeft:
        heldArrow = hPad::kLeft;
        pendingRepeat = TouchType::Left;
        schedulePadStepArrow(kStickSideDelay);
        break;
    case hPad::kRight:
        heldArrow = hPad::kRight;
        pendingRepeat = TouchType::Right;
        schedulePadStepArrow(kStickSideDelay);
        break;
    case hPad::kUp: pendingAction = TouchType::Drop; break;  // a side repeat already running goes on
    case hPad::kDown:
        heldArrow = hPad::kDown;
        // The first step down uses the one-shot slot, unlike the d-pad's down arrow, and so
        // replaces a turn or drop still waiting there. The repeats come through pendingRepeat.
        pendingAction = TouchType::Down;
        schedulePadStepArrow(kDownDelay);
        break;
    default: break;
    }
}

void hMatchInput::onKeyPressed(engine::KeyCode key) {
    hBoard* board = Board();
    // Keys skip the slots and so do not wait for Stepkey to be scheduled; without a board they are
    // ignored.
    if (!board) return;
    using engine::KeyCode;
    switch (key) {
    case KeyCode::LeftArrow: board->MoveMini(TouchType::Left); break;
    case KeyCode::RightArrow: board->MoveMini(TouchType::Right); break;
    case KeyCode::DownArrow: board->MoveMini(TouchType::Down); break;
    case KeyCode::Space: board->MoveMini(TouchType::Drop); break;
    case KeyCode::Z:
    case KeyCode::Menu: board->MoveMini(TouchType::RotateLeft); break;
    case KeyCode::X: board->MoveMini(TouchType::RotateRight); break;
    // The number keys call the item effects on the player's own board directly, without MoveMini.
    case KeyCode::Key1: board->itemEffectCloud(); break;
    case KeyCode::Key2: board->itemEffectBubble(); break;
    case KeyCode::Key3: board->itemEFFectMagnet(); break;
    default: break;  // the up arrow, Enter and the back key do nothing here
    }
}

void hMatchInput::onKeyReleased(engine::KeyCode) {}
