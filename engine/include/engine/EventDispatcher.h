// Delivers queued input to handlers: touches front to back by scene-graph or fixed priority, keys to all.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/EventListener.h"
#include "engine/InputEvent.h"
#include "engine/Ref.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    // Orders the handler with its node: the node drawn in front asks first. Gone with the node.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Lower priorities ask first; negative ones before all scene-graph handlers, others after.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Safe inside a handler: the removed handler is not called again.
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void pauseEventListenersForTarget(const Node* node);
    void resumeEventListenersForTarget(const Node* node);
    void removeAllEventListeners();
    // Ends every touch still down with a cancel to whoever claimed it, freeing its id.
    void cancelAllTouches();
    // Drops every handler and forgets the touches that were down: a clean start.
    void reset();
    int listenerCount() const;

    // Delivers one input event. Called by the Director at the start of a frame for each queued event.
    void dispatch(const InputEvent& event);
    // Touches currently down, by id.
    const std::map<int, std::unique_ptr<Touch>>& activeTouches() const { return touches_; }

private:
    std::vector<RefPtr<EventListener>> orderedListeners(EventListener::Kind kind);
    bool callable(const EventListener* l) const;
    void dispatchTouches(const InputEvent& event);
    void dispatchKey(const InputEvent& event);
    void dispatchText(const InputEvent& event);
    void sweep();
    void forgetClaims(int id, bool beginning);
    bool wasClaimedBy(const EventListener* l) const;

    std::vector<RefPtr<EventListener>> listeners_;
    std::map<int, std::unique_ptr<Touch>> touches_;
    std::vector<const EventListener*> endingClaims_;  // who held the touch whose end is being delivered
    int dispatching_ = 0;
};

}  // namespace engine
