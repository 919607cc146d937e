// Eased clocks: the inner action is handed the time the curve has reached since the last step.
#include "engine/ActionEase.h"

#include <algorithm>
#include <cmath>
#include <limits>


namespace engine {

ActionEase::ActionEase(FiniteTimeAction* inner, float rate)
    : ActionInterval(inner->getDuration()), rate_(std::max(0.0f, rate)), inner_(inner) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    fed_ = 0;
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (!inner_->isDone()) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (inner_->isDone()) return;
    RefPtr<ActionEase> keep(this);  // an inner callback may stop and drop this action
    const double total = inner_->getDuration();
    // The last step hands over exactly what is left, so the inner action ends with this one.
    const double reached = t >= 1.0f ? total : std::clamp(ease(t), 0.0, 1.0) * total;
    const double give = std::max(0.0, reached - fed_);
    fed_ += give;
    inner_->step(give);
}

EaseIn* EaseIn::create(FiniteTimeAction* inner, float rate) {
    return inner ? autoreleased<EaseIn>(inner, rate) : nullptr;
}

double EaseIn::ease(double t) const { return std::pow(t, rate_); }

EaseOut* EaseOut::create(FiniteTimeAction* inner, float rate) {
    return inner ? autoreleased<EaseOut>(inner, rate) : nullptr;
}

double EaseOut::ease(double t) const {
    return std::pow(t, rate_ > 0 ? 1.0 / rate_ : std::numeric_limits<double>::infinity());
}

EaseInOut* EaseInOut::create(FiniteTimeAction* inner, float rate) {
    return inner ? autoreleased<EaseInOut>(inner, rate) : nullptr;
}

double EaseInOut::ease(double t) const {
    if (t < 0.5) return 0.5 * std::pow(2 * t, rate_);
    return 1.0 - 0.5 * std::pow(2 * (1 - t), rate_);
}

}  // namespace engine
