// Moves along straight lines, cubic Bézier curves and hops.
#include "engine/ActionMove.h"

#include <cmath>

#include "engine/Node.h"

namespace engine {

void PositionPath::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
    measureFrom(start_);
}

void PositionPath::update(float t) {
    Node* node = target_;
    // Whatever moved the node since our last step moved our path with it.
    if (!owns_) start_ += node->getPosition() - previous_;
    const Vec2 p = owns_ && t >= 1.0f ? end_ : start_ + offsetAt(t);
    node->setPosition(p);
    previous_ = p;
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return autoreleased<MoveBy>(duration, delta); }

MoveTo* MoveTo::create(float duration, const Vec2& position) { return autoreleased<MoveTo>(duration, position); }

Vec2 BezierBy::offsetAt(float t) const {
    const float u = 1.0f - t;
    return c1_ * (3 * u * u * t) + c2_ * (3 * u * t * t) + end_ * (t * t * t);
}

BezierBy* BezierBy::create(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end) {
    return autoreleased<BezierBy>(duration, control1, control2, end);
}

void BezierTo::measureFrom(const Vec2& start) {
    c1_ = absC1_ - start;
    c2_ = absC2_ - start;
    end_ = exactEnd() - start;
}

BezierTo* BezierTo::create(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end) {
    return autoreleased<BezierTo>(duration, control1, control2, end);
}

Vec2 JumpBy::offsetAt(float t) const {
    // Each hop is the parabola 4 h f (1 - f) over its share f of the way.
    const float f = std::fmod(t * float(jumps_), 1.0f);
    return Vec2(delta_.x * t, delta_.y * t + height_ * 4 * f * (1 - f));
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return autoreleased<JumpBy>(duration, delta, height, jumps);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return autoreleased<JumpTo>(duration, position, height, jumps);
}

}  // namespace engine
