// Action bookkeeping: an index walk over a vector, with removals swept after each frame.
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    RefPtr<Action> keep(action);
    elements_.push_back(Element{target, action, frame_});
    ++target->runningActions_;
    if (paused) target->actionsPaused_ = true;
    action->startWithTarget(target);
}

// Marks the element gone; the sweep after the frame's walk lets go of it.
void ActionManager::finish(Element& e) {
    e.removed = true;
    --e.target->runningActions_;
}

void ActionManager::drop(Element& e) {
    if (e.removed) return;
    finish(e);
    if (!e.action->isDone()) e.action->stop();
}

void ActionManager::sweep() {
    if (updating_) return;
    std::erase_if(elements_, [](const Element& e) { return e.removed; });
}

void ActionManager::removeAction(Action* action) {
    for (size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i].action.get() == action) drop(elements_[i]);
    sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    RefPtr<Node> keep(target);  // dropping its last action may release the node
    for (size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i].target.get() == target) drop(elements_[i]);
    sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (size_t i = 0; i < elements_.size(); ++i) {
        Element& e = elements_[i];
        if (!e.removed && e.target.get() == target && e.action->getTag() == tag) {
            drop(e);
            break;
        }
    }
    sweep();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    for (const Element& e : elements_)
        if (!e.removed && e.target.get() == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

int ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const { return target->runningActions_; }

void ActionManager::pauseTarget(Node* target) { target->actionsPaused_ = true; }
void ActionManager::resumeTarget(Node* target) { target->actionsPaused_ = false; }

void ActionManager::update(double dt) {
    updating_ = true;
    const size_t count = elements_.size();
    for (size_t i = 0; i < count; ++i) {
        if (elements_[i].removed || elements_[i].addedInFrame >= frame_ || elements_[i].target->actionsPaused_)
            continue;
        RefPtr<Action> action = elements_[i].action;  // the vector may move while the action runs
        action->step(dt);
        Element& e = elements_[i];
        if (!e.removed && action->isDone()) {
            finish(e);
            action->stop();
        }
    }
    updating_ = false;
    sweep();
}

void ActionManager::clear() {
    // From inside an action the walk still holds the elements; it sweeps them when it ends.
    const bool walking = updating_;
    updating_ = true;
    for (size_t i = 0; i < elements_.size(); ++i) drop(elements_[i]);
    updating_ = walking;
    if (!walking) elements_.clear();
}

}  // namespace engine
