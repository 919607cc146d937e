// Touch tests the controls share: whether a node is shown on screen and whether a touch lands on it.
#pragma once

#include <cmath>

#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

// True when the node and every one of its ancestors are visible.
inline bool isShownOnScreen(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// True when the touch's current place lies on the node's content rectangle (edges included).
// A node squashed flat (scale 0 on an axis, as a box is while it pops up) covers nothing.
inline bool touchLandsOn(const Node* node, const Touch& touch) {
    const AffineTransform world = node->getNodeToWorldTransform();
    if (std::fabs(world.a * world.d - world.b * world.c) < 1e-9f) return false;
    const Size& size = node->getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(world.inverted().apply(touch.getLocation()));
}

}  // namespace engine
