// Actions that scale a node, uniformly or per axis.
#pragma once

#include "engine/Action.h"
#include "engine/Ref.h"

namespace engine {

// Scales to (sx, sy) from the scale the node has when the action starts; ends exactly there.
class ScaleTo : public ActionInterval {
public:
    // Both axes to `scale`.
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), givenX_(sx), givenY_(sy) {}
    float givenX_, givenY_;
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Multiplies the scale the node has when the action starts by (sx, sy).
class ScaleBy : public ScaleTo {
public:
    // Both axes by `factor`.
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;

private:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    ScaleBy(float duration, float fx, float fy) : ScaleTo(duration, fx, fy) {}
};

}  // namespace engine
