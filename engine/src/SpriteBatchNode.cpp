// Sprite batches: the shared sheet, and the blend mode handed to the batch's sprites.
#include "engine/SpriteBatchNode.h"

#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace engine {

// Keeps one blend mode across the sprites directly under the batch: a change is passed to those
// already there, and a sprite added later takes the current mode. Deeper descendants and other
// nodes are left alone.
SpriteBatchNode* SpriteBatchNode::create(const std::string& file, int capacity) {
    return createWithTexture(TextureCache::getInstance()->addImage(file), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* b = new SpriteBatchNode();
    b->autorelease();
    b->texture_ = texture;
    return b;
}

void SpriteBatchNode::setBlendMode(BlendMode mode) {
    blend_ = mode;
    for (const auto& child : getChildren())
        if (auto* sprite = dynamic_cast<Sprite*>(child.get())) sprite->setBlendMode(mode);
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    Node::addChild(child, zOrder, tag);
    // Asked after the base call, so a child that did not end up under this batch keeps its own
    // mode.
    if (child && child->getParent() == this)
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setBlendMode(blend_);
}

}  // namespace engine
