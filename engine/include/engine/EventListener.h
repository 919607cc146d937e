// Input handlers that attach to a node (or stand alone with a fixed priority).
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/InputEvent.h"
#include "engine/Ref.h"
#include "engine/Touch.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, TouchAllAtOnce, Keyboard, TextInput };
    Kind kind() const { return kind_; }
    // A disabled handler is skipped; it keeps its place.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    bool paused_ = false;
    bool removed_ = false;
    Node* node_ = nullptr;  // scene-graph priority, or null for a fixed priority
    int fixedPriority_ = 0;
};

// One touch at a time: a handler that returns true from onTouchBegan claims that touch and gets
// its moves and its end; with swallowing on, handlers behind it never see the touch.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    bool swallow_ = false;
    std::set<int> claimed_;
};

// Every touch that no swallowing handler took, several at once.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    std::function<void(const std::vector<Touch*>&)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&)> onTouchesCancelled;

private:
    EventListenerTouchAllAtOnce() : EventListener(Kind::TouchAllAtOnce) {}
};

// Every key goes to every keyboard handler in priority order, unless one swallows it.
class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
    // When set as a handler returns, handlers behind this one do not get that key event.
    // A handler may change it for each key (a text box swallows keys only while editing).
    void setSwallowKeys(bool on) { swallow_ = on; }
    bool isSwallowKeys() const { return swallow_; }

private:
    bool swallow_ = false;

    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

// Typed text (already composed by the platform), for text boxes.
class EventListenerTextInput : public EventListener {
public:
    static EventListenerTextInput* create();
    std::function<void(const std::string&)> onText;

private:
    EventListenerTextInput() : EventListener(Kind::TextInput) {}
};

}  // namespace engine
