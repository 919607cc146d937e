// The pending-garbage indicator above a well: six icons that add up to the units owed.
#pragma once

#include "engine/Geometry.h"
#include "engine/Scene.h"

class hBlock : public engine::Layer {
public:
    // Icon i (0-5, from the left) is child kFirstIconTag + i.
    static constexpr int kFirstIconTag = 900;

    // The 372 x 60 layer with six empty icons.
    static hBlock* create();

    // Shows `value` with the pop animation, starting `delay` seconds from now.
    void Set(int value, float delay);
    // Dims the icons while a bubble holds garbage back, brightens them after.
    void BubbleEffect(bool on);

    // The picture icon `i` shows for `value`: the largest worth that fits what the icons before left.
    static engine::Rect IconPicture(int value, int i);
    // The value the icons show now.
    int shownValue() const { return shown_; }

protected:
    hBlock() = default;

private:
    void Redraw(int value);
    int shown_ = 0;
};
