// Sprite batches: a parent whose sprites share one sheet and one blend mode.
#pragma once

#include <string>

#include "engine/DrawList.h"
#include "engine/Node.h"
#include "engine/Texture2D.h"

namespace engine {

class SpriteBatchNode : public Node {
public:
    // A batch of sheet `file`; `capacity` is a hint of how many sprites it will hold.
    static SpriteBatchNode* create(const std::string& file, int capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = 29);

    // The shared sheet (null when the file was missing).
    Texture2D* getTexture() const { return texture_.get(); }
    // Hands `mode` to every sprite in the batch now and to each one added later.
    void setBlendMode(BlendMode mode);
    BlendMode getBlendMode() const { return blend_; }

    using Node::addChild;
    // Adds a child; a sprite child takes the batch's blend mode.
    void addChild(Node* child, int zOrder, int tag) override;

protected:
    SpriteBatchNode() = default;

private:
    RefPtr<Texture2D> texture_;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
