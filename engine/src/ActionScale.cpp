// Scaling to a value and by a factor.
#include "engine/ActionScale.h"

#include "engine/Node.h"

namespace engine {

// Moves a node's two scale factors in a straight line from those it has at the start to an end
// pair; the relative kind changes only how that end is found.
ScaleTo* ScaleTo::create(float duration, float scale) { return autoreleased<ScaleTo>(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased<ScaleTo>(duration, scaleX, scaleY);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // Copied so that ScaleBy can replace the end and keep its factors for another run.
    endX_ = givenX_;
    endY_ = givenY_;
}

void ScaleTo::update(float t) {
    if (t >= 1.0f) {
        target_->setScale(endX_, endY_);
        return;
    }
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float factor) { return autoreleased<ScaleBy>(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased<ScaleBy>(duration, factorX, factorY);
}

void ScaleBy::startWithTarget(Node* target) {
    // Must come first, as it reads the start scale. A factor of 2 takes 1.5 to 3, and a second run
    // takes 3 to 6.
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * givenX_;
    endY_ = startY_ * givenY_;
}

}  // namespace engine
