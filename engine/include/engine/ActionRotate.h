// Actions that turn a node: in its plane (rotation) and about the vertical axis (orbit turn).
#pragma once

#include "engine/Action.h"
#include "engine/Ref.h"

namespace engine {

// Turns to `degrees` (clockwise positive). No shortest way is taken: the node turns through the
// plain difference from its rotation at the start, so 350 -> 10 turns 340 degrees counter-clockwise.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    RotateTo(float duration, float degrees) : ActionInterval(duration), given_(degrees) {}
    float given_;
    float start_ = 0, end_ = 0;
};

// Turns by `degrees` from the rotation at the start (clockwise positive).
class RotateBy : public RotateTo {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;

private:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    RotateBy(float duration, float degrees) : RotateTo(duration, degrees) {}
};

// A turn about the vertical axis through `angle` degrees from `startAngle`, drawn flat as a
// horizontal squash: scaleX = face-on scaleX * cos(current angle), negative meaning mirrored.
// The face-on scaleX is read at the start as scaleX / cos(startAngle), so turns chain (0->180 then
// 180->360 comes back face-on). A turn that starts edge-on (cos 0) cannot read its width back from
// a zero scaleX; it takes the magnitude of scaleY as the face-on width instead.
class OrbitTurn : public ActionInterval {
public:
    static OrbitTurn* create(float duration, float startAngle, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    OrbitTurn(float duration, float startAngle, float angle)
        : ActionInterval(duration), startAngle_(startAngle), angle_(angle) {}
    float startAngle_, angle_;
    float faceOnScaleX_ = 1;
};

}  // namespace engine
