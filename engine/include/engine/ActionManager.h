// Runs every node's actions each frame, in the order they were started. A running action holds its node.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"

namespace engine {

class Node;

class ActionManager {
public:
    // Starts `action` on `target`. It is first stepped in the frame after the one it was added in
    // (or in the next frame, when added between frames).
    void addAction(Action* action, Node* target, bool paused);
    // Stops and drops one action / all of a target's / a target's first with a tag. Safe in callbacks.
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    // Actions started on `target` that have not ended or been stopped.
    int getNumberOfRunningActionsInTarget(const Node* target) const;

    // A paused target's actions keep their place and time until it is resumed.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Opens a frame: actions started from now on are first stepped in the next frame. Called by the
    // Director before anything of the frame runs (queued work, input, schedules).
    void beginFrame() { ++frame_; }
    // Steps every action by `dt`. Called by the Director once per frame, after beginFrame.
    void update(double dt);
    // Stops and drops every action.
    void clear();

private:
    struct Element {
        RefPtr<Node> target;
        RefPtr<Action> action;
        uint64_t addedInFrame;  // first stepped in the frame after this one
        bool removed = false;
    };
    void drop(Element& e);
    void finish(Element& e);
    void sweep();

    std::vector<Element> elements_;
    uint64_t frame_ = 0;
    bool updating_ = false;
};

}  // namespace engine
