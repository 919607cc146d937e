// Clipping nodes: the stencil's screen box pushed around the drawing of the children.
#include "engine/ClippingNode.h"

#include <algorithm>

namespace engine {
namespace {

// Far enough beyond any screen that the outside of a box can be cut into four boxes.
constexpr float kFar = 1.0e6f;

// The union of the drawn boxes of `node` and its descendants, through `world` (node space to
// design space); false when nothing in it has a size.
bool subtreeBox(Node& node, const AffineTransform& world, Rect& box) {
    bool any = false;
    const Size& s = node.getContentSize();
    if (s.width > 0 && s.height > 0) {
        box = world.applyToRect(Rect(0, 0, s.width, s.height));
        any = true;
    }
    for (const auto& child : node.getChildren()) {
        Rect c;
        if (!subtreeBox(*child, world.after(child->getNodeToParentTransform()), c)) continue;
        if (!any) {
            box = c;
        } else {
            const float x0 = std::min(box.getMinX(), c.getMinX()), y0 = std::min(box.getMinY(), c.getMinY());
            const float x1 = std::max(box.getMaxX(), c.getMaxX()), y1 = std::max(box.getMaxY(), c.getMaxY());
            box = Rect(x0, y0, x1 - x0, y1 - y0);
        }
        any = true;
    }
    return any;
}

}  // namespace

ClippingNode* ClippingNode::create() {
    auto* n = new ClippingNode();
    n->autorelease();
    return n;
}

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* n = create();
    n->setStencil(stencil);
    return n;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    if (stencil_ && isRunning()) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && isRunning()) stencil_->onEnter();
}

Rect ClippingNode::stencilBoxInWorld(const AffineTransform& world) const {
    Rect box;
    if (!stencil_ || !subtreeBox(*stencil_, world.after(stencil_->getNodeToParentTransform()), box)) return Rect();
    return box;
}

void ClippingNode::visit(DrawList& list, const AffineTransform& parentWorld, uint8_t parentOpacity,
                         const Color3B& parentColor) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(list, parentWorld, parentOpacity, parentColor);
        return;
    }
    const Rect box = stencilBoxInWorld(parentWorld.after(getNodeToParentTransform()));
    if (!inverted_) {
        if (box.size.width <= 0 || box.size.height <= 0) return;  // an empty window shows nothing
        list.pushClip(box);
        Node::visit(list, parentWorld, parentOpacity, parentColor);
        list.popClip();
        return;
    }
    // Outside the box: a band left, one right, and between them one below and one above.
    const Rect outside[4] = {
        Rect(-kFar, -kFar, box.getMinX() + kFar, 2 * kFar),
        Rect(box.getMaxX(), -kFar, kFar - box.getMaxX(), 2 * kFar),
        Rect(box.getMinX(), -kFar, box.size.width, box.getMinY() + kFar),
        Rect(box.getMinX(), box.getMaxY(), box.size.width, kFar - box.getMaxY()),
    };
    for (const Rect& part : outside) {
        if (part.size.width <= 0 || part.size.height <= 0) continue;
        list.pushClip(part);
        Node::visit(list, parentWorld, parentOpacity, parentColor);
        list.popClip();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

}  // namespace engine
