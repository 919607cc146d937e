// Rotation to and by an angle, and the orbit turn's squash.
#include "engine/ActionRotate.h"

#include <cmath>
#include <numbers>

#include "engine/Node.h"

namespace engine {
namespace {

// Cosine of an angle in degrees, exact at the quarter turns so an edge-on or mirrored node is
// exactly 0 or -1 wide and not a rounding error away from it.
double cosDegrees(double degrees) {
    const double r = std::fmod(std::fabs(degrees), 360.0);
    if (r == 0) return 1;
    if (r == 90 || r == 270) return 0;
    if (r == 180) return -1;
    return std::cos(r * std::numbers::pi / 180.0);
}

// Below this |cos| the scale at the start says nothing reliable about the face-on width.
constexpr double kEdgeOn = 1e-3;

}  // namespace

RotateTo* RotateTo::create(float duration, float degrees) { return autoreleased<RotateTo>(duration, degrees); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    end_ = given_;
}

void RotateTo::update(float t) { target_->setRotation(t >= 1.0f ? end_ : start_ + (end_ - start_) * t); }

RotateBy* RotateBy::create(float duration, float degrees) { return autoreleased<RotateBy>(duration, degrees); }

void RotateBy::startWithTarget(Node* target) {
    RotateTo::startWithTarget(target);
    end_ = start_ + given_;
}

OrbitTurn* OrbitTurn::create(float duration, float startAngle, float angle) {
    return autoreleased<OrbitTurn>(duration, startAngle, angle);
}

void OrbitTurn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const double c = cosDegrees(startAngle_);
    faceOnScaleX_ = std::fabs(c) > kEdgeOn ? float(target->getScaleX() / c) : std::fabs(target->getScaleY());
}

void OrbitTurn::update(float t) {
    const double angle = t >= 1.0f ? double(startAngle_) + angle_ : startAngle_ + double(angle_) * t;
    target_->setScaleX(float(faceOnScaleX_ * cosDegrees(angle)));
}

}  // namespace engine
