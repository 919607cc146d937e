// The stick: touch area with its margin, the dead zone, the four sectors and the faces that show them.
#include "widgets/hPad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Director.h"
#include "engine/EventListener.h"
#include "shell/hUtil.h"

using engine::Rect;
using engine::Vec2;

namespace {

// The face of each direction code, 360 x 360 each.
constexpr Rect kFaces[] = {
    Rect(0, 474, 360, 360),    // none
    Rect(0, 1198, 360, 360),   // left
    Rect(362, 999, 360, 360),  // right
    Rect(901, 404, 360, 360),  // up
    Rect(0, 836, 360, 360),    // down
};

// A point of the screen in the space of the node's parent, where the stick's box and area lie.
Vec2 inParent(const engine::Node* node, Vec2 worldPoint) {
    return node->getParent() ? node->getParent()->convertToNodeSpace(worldPoint) : worldPoint;
}

}  // namespace

hPad* hPad::create() {
    auto* pad = new hPad();
    pad->autorelease();
    pad->build();
    return pad;
}

void hPad::build() {
    setContentSize(engine::Size(kSide, kSide));
    engine::Sprite* face = hUtil::CreateSprite(kFaces[kNone]);
    face->setPosition(kSide / 2, kSide / 2);
    addChild(face, 1, kFaceTag);

    // A finger the stick takes steers only the stick, never the gestures or buttons behind it.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](engine::Touch* t) { onTouchMoved(t); };
    listener->onTouchEnded = [this](engine::Touch* t) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](engine::Touch* t) { onTouchEnded(t); };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    lastDirection = kNone;
}

Rect hPad::touchArea() const {
    const Rect box = getBoundingBox();
    const float m = float(int(box.size.width / 3 / 3));
    return Rect(box.origin.x - m, box.origin.y - m, box.size.width + 2 * m, box.size.height + 2 * m);
}

bool hPad::isTouchInside(const engine::Touch* touch) const {
    return touchArea().containsPoint(inParent(this, touch->getLocation()));
}

int hPad::directionAt(Vec2 worldPoint) const {
    const Rect area = touchArea();
    const Vec2 p = inParent(this, worldPoint) - area.origin;
    const float w = area.size.width, h = area.size.height;
    // The area is square, so its centre is taken as (w/2, w/2) on both axes.
    const float dx = p.x - w / 2, dy = p.y - w / 2;
    if ((w / 12) * (w / 12) > dx * dx + dy * dy) return kNone;
    // Straight up is 0 (or 360), right 90, down 180, left 270; 57.3 lets d stray just past 0 or 360.
    const float d = 180 + std::atan2(w / 2 - p.x, h / 2 - p.y) * 57.3f;
    if (d < 45 || d >= 315) return kUp;
    if (d < 135) return kRight;
    if (d < 225) return kDown;
    return kLeft;
}

void hPad::sendTouch(int direction) {
    engine::Node* parent = getParent();
    if (auto* listener = parent ? dynamic_cast<hPadListener*>(parent->getParent()) : nullptr)
        listener->padTouchEvent(direction);
}

void hPad::setBackOpacity(float opacity) {
    auto* face = getChildByTag<engine::Sprite>(kFaceTag);
    if (!face) return;
    // Truncated through a wide integer first: a float out of an integer's range has no conversion.
    const double v = std::isfinite(opacity) ? std::clamp(double(opacity), -2147483648.0, 2147483647.0) : 0.0;
    face->setOpacity(uint8_t(uint32_t(int64_t(v)) & 0xffu));
}

void hPad::showFace(int direction) {
    if (auto* face = getChildByTag<engine::Sprite>(kFaceTag))
        face->setTextureRect(kFaces[direction >= kNone && direction <= kDown ? direction : kNone]);
}

bool hPad::onTouchBegan(engine::Touch* touch) {
    if (!isTouchInside(touch) || !isVisible() || !getParent() || !getParent()->isVisible()) return false;
    const int direction = directionAt(touch->getLocation());
    showFace(direction);
    lastDirection = direction;
    if (direction != kNone) sendTouch(direction);
    return true;
}

void hPad::onTouchMoved(engine::Touch* touch) {
    moveDirection = directionAt(touch->getLocation());
    showFace(moveDirection);
    if (moveDirection != lastDirection) {
        sendTouch(moveDirection);
        lastDirection = moveDirection;
    }
}

void hPad::onTouchEnded(engine::Touch*) {
    sendTouch(kNone);
    lastDirection = kNone;
    showFace(kNone);
}
