// Sprites: construction from files, sheet rectangles and textures, and their quad.
#include "engine/Sprite.h"

#include "QuadDrawing.h"
#include "engine/TextureCache.h"

namespace engine {

// Sprites get their picture from the shared texture cache, and one rectangle decides both the
// content size and the part of the texture drawn. The factories all go through the plain create(),
// which hands the sprite to autorelease. A null texture leaves a sprite that draws nothing.
Sprite* Sprite::create() {
    auto* s = new Sprite();
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file) { return createWithTexture(TextureCache::getInstance()->addImage(file)); }

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createWithTexture(TextureCache::getInstance()->addImage(file), rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* s = create();
    s->setTexture(texture);
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    Sprite* s = create();
    // Stored directly, because setTexture() would select the whole sheet only for the next line to
    // replace it.
    s->texture_ = texture;
    s->setTextureRect(rect);
    return s;
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    setTextureRect(texture ? Rect(Vec2(0, 0), texture->getContentSize()) : Rect());
}

void Sprite::setTexture(const std::string& file) { setTexture(TextureCache::getInstance()->addImage(file)); }

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(DrawContext& ctx) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    // The quad spans the content size while its texture coordinates come from rect_, so the
    // picture stretches if the two differ.
    const Size& size = getContentSize();
    drawing::addBox(ctx.list, drawing::drawingTransform(ctx, *this), texture_.get(), blend_,
                    Rect(0, 0, size.width, size.height), drawing::uvOf(*texture_, rect_), drawing::vertexColor(ctx));
}

}  // namespace engine
