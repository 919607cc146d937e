// Eased actions: an inner action run on a curved clock (ease-in, ease-out, ease-in-out with a rate).
#pragma once

#include "engine/Action.h"
#include "engine/Ref.h"

namespace engine {

// Runs `inner` over the same duration, but at each moment as far along as the curve says. The
// inner action is fed time, not progress, so any kind can be eased: a move, a sequence of moves
// and callbacks, a spawn. Its callbacks run once the curve reaches them; the curves here never run
// backwards, and the inner action ends exactly when the ease does.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInner() const { return inner_.get(); }

protected:
    ActionEase(FiniteTimeAction* inner, float rate);
    // The curve: eased progress for plain progress `t` in [0, 1]; 0 at 0 and 1 at 1.
    virtual double ease(double t) const = 0;
    double rate_;

private:
    RefPtr<FiniteTimeAction> inner_;
    double fed_ = 0;  // inner seconds handed over so far
};

// Slow start: t^rate.
class EaseIn : public ActionEase {
public:
    // Null when `inner` is null. Rates below 0 count as 0.
    static EaseIn* create(FiniteTimeAction* inner, float rate);

private:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    EaseIn(FiniteTimeAction* inner, float rate) : ActionEase(inner, rate) {}
    double ease(double t) const override;
};

// Slow end: t^(1/rate). A rate of 0 holds the start until the very end.
class EaseOut : public ActionEase {
public:
    // Null when `inner` is null. Rates below 0 count as 0.
    static EaseOut* create(FiniteTimeAction* inner, float rate);

private:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    EaseOut(FiniteTimeAction* inner, float rate) : ActionEase(inner, rate) {}
    double ease(double t) const override;
};

// Slow start and end: the first half is an ease-in of `rate` squeezed into half the time, the
// second its mirror image.
class EaseInOut : public ActionEase {
public:
    // Null when `inner` is null. Rates below 0 count as 0.
    static EaseInOut* create(FiniteTimeAction* inner, float rate);

private:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    EaseInOut(FiniteTimeAction* inner, float rate) : ActionEase(inner, rate) {}
    double ease(double t) const override;
};

}  // namespace engine
