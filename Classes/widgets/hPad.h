// The on-screen stick: a finger on or near it steers by its angle from the centre, and every change
// of direction is told to the screen that holds the stick's layer.
#pragma once

#include <cstdint>

#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

// What the stick reports to: the node two levels above it (the match screen) implements this.
class hPadListener {
public:
    // Called on every change of the stick's direction (hPad::kNone ... hPad::kDown), and on release.
    virtual void padTouchEvent(int direction) = 0;

protected:
    ~hPadListener() = default;
};

class hPad : public engine::Layer {
public:
    // Direction codes, as reported to hPadListener::padTouchEvent.
    static constexpr int kNone = 0;  // released, or the finger is in the dead zone
    static constexpr int kLeft = 1;
    static constexpr int kRight = 2;
    static constexpr int kUp = 3;
    static constexpr int kDown = 4;

    static constexpr float kSide = 360;  // the stick's square area, before scaling
    static constexpr int kFaceTag = 1;   // the picture showing the current direction

    // Builds the stick with the centre face and its swallowing single-touch handler.
    static hPad* create();

    // True when the touch lies in the stick's box grown by a margin of a ninth of its width.
    bool isTouchInside(const engine::Touch* touch) const;
    // Reports `direction` to the parent's parent when it is an hPadListener; nothing otherwise.
    void sendTouch(int direction);
    // The picture's opacity: the value truncated to an integer, its low 8 bits.
    void setBackOpacity(float opacity);

    // The direction a point (in world space) stands for: dead zone, then four 90-degree sectors.
    int directionAt(engine::Vec2 worldPoint) const;

    int lastDirection = kNone;  // the direction last reported
    int moveDirection = kNone;  // the direction found by the latest move of a finger

protected:
    hPad() = default;

private:
    void build();
    // The touch area in the parent's space: the bounding box grown by its margin on every side.
    engine::Rect touchArea() const;
    void showFace(int direction);
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
};
