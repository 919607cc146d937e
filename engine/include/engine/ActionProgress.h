// Actions that move a progress timer's percentage over time.
#pragma once

#include "engine/Action.h"

namespace engine {

class ProgressTimer;

// From the timer's percentage when started to `percentage`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ProgressTo(float duration, float to) : ActionInterval(duration), to_(to) {}
    ProgressTimer* timer_ = nullptr;
    float from_ = 0, to_;
};

// From `from` to `to`, whatever the timer showed before.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float from, float to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ProgressFromTo(float duration, float from, float to) : ActionInterval(duration), from_(from), to_(to) {}
    ProgressTimer* timer_ = nullptr;
    float from_, to_;
};

}  // namespace engine
