// The match screen's input: gestures, the d-pad, the stick and the keys become actions on the
// player's board, touches and buttons through two pending slots that Stepkey applies, keys at once.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "board/hBoardTypes.h"
#include "engine/ControlButton.h"
#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/InputEvent.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

class hBoard;

class hMatchInput {
public:
    // The match screen's control layers, created empty by the screen and filled here.
    static constexpr int kTagDPadLayer = 9400;
    static constexpr int kTagStickLayer = 9300;
    // Children of the d-pad layer.
    static constexpr int kTagPadB = 9201;
    static constexpr int kTagPadA = 9202;
    static constexpr int kTagPadDown = 9203;
    static constexpr int kTagPadUp = 9204;
    static constexpr int kTagPadRight = 9205;
    static constexpr int kTagPadLeft = 9206;
    // Children of the stick layer.
    static constexpr int kTagStick = 9301;
    static constexpr int kTagStickA = 9302;
    static constexpr int kTagStickB = 9303;

    static constexpr int kTouchSlots = 6;  // anchors kept per touch id 0-5
    static constexpr int kMaxTouchId = 4;  // touches with a larger id are ignored
    static constexpr float kStepkeyInterval = 0.01f;

    // `screen` is the match screen's layer, which owns this object: board 1001 and the layers 9400
    // and 9300 are found among its children by tag when needed, and every handler and schedule
    // made here has `screen` as its target, so they end with the screen.
    explicit hMatchInput(engine::Layer* screen);
    // Ends the handlers and schedules made here, should the screen outlive its input.
    ~hMatchInput();
    hMatchInput(const hMatchInput&) = delete;
    hMatchInput& operator=(const hMatchInput&) = delete;

    // Called by the screen's build when `hGame::padType` is 1 or 2: swipes and taps anywhere.
    void initTouchListener();
    // Called by the screen's build when `padType` is 3: the six d-pad buttons into layer 9400.
    void initDPadLayer();
    // Called by the screen's build when `padType` is 4: the stick and its two buttons into layer 9300.
    void initPadLayer();
    // Called by the screen's build for every `padType`: keys act on board 1001 at once.
    void initKeyListener();

    // Key handlers, called by the key listener per press and release (also a controller's buttons);
    // a release does nothing.
    void onKeyPressed(engine::KeyCode key);
    void onKeyReleased(engine::KeyCode key);

    // Touch handlers of initTouchListener, called by the engine with the touches of one event.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches);

    // Called by the d-pad and stick buttons for their events; the sender's tag says which button.
    void PadArrow(engine::Ref* sender, engine::ControlEvent event);
    // The auto-repeat tick, scheduled on the screen by a held direction; repeats every 0.06 s after the first.
    void PadStepArrow(float dt);
    // Called by the screen, which forwards hPadListener::padTouchEvent of its stick (direction codes of hPad).
    void padTouchEvent(int direction);
    // Applies the pending slots to board 1001, then clears them; runs every 0.01 s once scheduled.
    void Stepkey(float dt);
    // Called by the match flow when the boards start: clears `pendingAction`, schedules Stepkey every 0.01 s.
    void scheduleStepkey();

    // Called after every touches-began event of initTouchListener (the screen closes the top bar's panels).
    std::function<void()> onAnyTouchBegan;

    // The engine values of a layout's size and opacity steps (0.5 + step x 0.1; 25 + step x 25 in 0-255).
    static float StepScale(float step);
    static uint8_t StepOpacity(float step);

    TouchType pendingAction = TouchType::None;  // one-shot request of a gesture, a tap or a button
    TouchType pendingRepeat = TouchType::None;  // request of a held direction, first press and repeats
    engine::Vec2 touchAnchor[kTouchSlots];      // where the next swipe of each touch is measured from
    bool touchFired[kTouchSlots] = {};          // a swipe already fired for this touch
    int heldArrow = 0;                          // the repeating direction: hPad::kNone, kLeft, kRight or kDown

private:
    hBoard* Board() const;
    void listen(engine::EventListener* listener);
    void pressed(int tag);
    void schedulePadStepArrow(float interval);
    void unschedulePadStepArrow();
    void swipe(int id, engine::Vec2 at);
    void tap(int id, engine::Vec2 at);

    engine::Layer* screen_;
    std::vector<engine::RefPtr<engine::EventListener>> listeners_;
};
