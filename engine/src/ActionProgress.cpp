// Progress actions: a timer's percentage moved linearly over the action's duration.
#include "engine/ActionProgress.h"

#include "engine/ProgressTimer.h"

namespace engine {

// Drives a ProgressTimer's percentage from the interval's clock. Starting a run casts the target,
// and a node of another kind leaves timer_ null, so the action just uses up its time without
// effect.
ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* a = new ProgressTo(duration, percentage);
    a->autorelease();
    return a;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    timer_ = dynamic_cast<ProgressTimer*>(target);
    from_ = timer_ ? timer_->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    if (timer_) timer_->setPercentage(t >= 1 ? to_ : from_ + (to_ - from_) * t);  // exactly on the end
}

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    auto* a = new ProgressFromTo(duration, from, to);
    a->autorelease();
    return a;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Unlike ProgressTo, from_ stays as given, so the timer may jump on the first update. From 20
    // to 80, t = 0.5 sets 50.
    timer_ = dynamic_cast<ProgressTimer*>(target);
}

void ProgressFromTo::update(float t) {
    if (timer_) timer_->setPercentage(t >= 1 ? to_ : from_ + (to_ - from_) * t);
}

}  // namespace engine
