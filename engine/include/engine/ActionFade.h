// Actions on how much of a node shows: opacity fades and blinking.
#pragma once

#include <cstdint>

#include "engine/Action.h"
#include "engine/Ref.h"

namespace engine {

// Fades from the opacity at the start to `opacity` (0 clear .. 255 solid); ends exactly there.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    uint8_t start_ = 255;
    uint8_t end_;
};

// Fades to fully solid from the opacity at the start.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

private:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// Fades to fully clear from the opacity at the start.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

private:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// Blinks `times` times over the duration: each blink spends the first half of its share with the
// visibility flipped and the second half as it was. The visibility of the start is back at the
// end. Stopped early, the node keeps the phase it was in: whoever stops it sets what it needs.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    Blink(float duration, int times) : ActionInterval(duration), times_(times < 0 ? 0 : times) {}
    int times_;
    bool originallyVisible_ = true;
};

}  // namespace engine
