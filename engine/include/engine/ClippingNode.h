// Clipping nodes: children are drawn only inside the stencil's bounding box on screen.
#pragma once

#include "engine/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    // A clipping node without a stencil: it clips nothing until one is set.
    static ClippingNode* create();
    // `stencil` is placed in this node's space and is not drawn itself.
    static ClippingNode* create(Node* stencil);

    // The node whose bounding box (in design space, through this node's transform) clips the
    // children. Without a stencil nothing is clipped.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    // Stencil pixels at or below the threshold do not count. Kept for the stencil's shape; the
    // clip itself is the stencil's box.
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    // Inverted: children are drawn only outside the stencil's box.
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    // Draws this node and its children under the stencil's clip box.
    void visit(DrawList& list, const AffineTransform& parentWorld, uint8_t parentOpacity,
               const Color3B& parentColor) override;

    // The stencil shares this node's life: it enters, exits and is cleaned up with it, so its
    // actions run.
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // The stencil's box in design space for a node drawn with world transform `world`.
    Rect stencilBoxInWorld(const AffineTransform& world) const;

protected:
    ClippingNode() = default;

private:
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1;
    bool inverted_ = false;
};

}  // namespace engine
