// Opacity fades and blinking.
#include "engine/ActionFade.h"

#include <cmath>

#include "engine/Node.h"

namespace engine {
namespace {
// Phase boundaries that fall on a frame count as reached on that frame despite rounding.
constexpr float kPhaseTolerance = 1e-4f;
}  // namespace

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return autoreleased<FadeTo>(duration, opacity); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (t >= 1.0f) {
        target_->setOpacity(end_);
        return;
    }
    const float value = float(start_) + (float(end_) - float(start_)) * t;
    target_->setOpacity(uint8_t(std::lround(std::fmin(255.0f, std::fmax(0.0f, value)))));
}

FadeIn* FadeIn::create(float duration) { return autoreleased<FadeIn>(duration); }

FadeOut* FadeOut::create(float duration) { return autoreleased<FadeOut>(duration); }

Blink* Blink::create(float duration, int times) { return autoreleased<Blink>(duration, times); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originallyVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (t >= 1.0f || times_ == 0) {
        target_->setVisible(originallyVisible_);
        return;
    }
    // Half-blink number: even halves are the flipped ones.
    const long half = long(std::floor(t * float(times_) * 2 + kPhaseTolerance));
    target_->setVisible(half % 2 == 0 ? !originallyVisible_ : originallyVisible_);
}

}  // namespace engine
