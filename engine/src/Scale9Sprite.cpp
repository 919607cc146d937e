// Nine-slice sprites: the slices of the source rectangle laid over the preferred size.
#include "engine/Scale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "QuadDrawing.h"
#include "engine/TextureCache.h"

namespace engine {
namespace {

// One axis of the slicing: the three source lengths and the three drawn lengths.
struct Axis {
    float source[3];
    float drawn[3];
};

// `first`/`middle` come from the insets; the caps keep their length while they fit, else they share
// the space in proportion and the middle gets none.
Axis sliceAxis(float total, float first, float middle, float drawnTotal) {
    first = std::clamp(first, 0.0f, total);
    middle = std::clamp(middle, 0.0f, total - first);
    const float last = total - first - middle;
    Axis a{{first, middle, last}, {first, drawnTotal - first - last, last}};
    if (drawnTotal < first + last) {
        const float k = first + last > 0 ? drawnTotal / (first + last) : 0;
        a.drawn[0] = first * k;
        a.drawn[1] = 0;
        a.drawn[2] = last * k;
    }
    return a;
}

}  // namespace

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    return createWithTexture(t, t ? Rect(Vec2(0, 0), t->getContentSize()) : Rect());
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect) { return create(file, rect, Rect()); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return createWithTexture(TextureCache::getInstance()->addImage(file), rect, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    s->autorelease();
    s->init(texture, rect, capInsets);
    return s;
}

void Scale9Sprite::init(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    texture_ = texture;
    rect_ = rect;
    setCapInsets(capInsets);
    setContentSize(rect.size);
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
    const bool unset = insets.size.width <= 0 && insets.size.height <= 0 && insets.origin == Vec2(0, 0);
    if (!unset) {
        insets_ = insets;
        return;
    }
    // The caps take whole texels, a third each rounded down, and the middle the rest: slices that
    // start inside a texel cannot be drawn as plain copies.
    const float capX = std::floor(rect_.size.width / 3), capY = std::floor(rect_.size.height / 3);
    insets_ = Rect(capX, capY, rect_.size.width - 2 * capX, rect_.size.height - 2 * capY);
}

void Scale9Sprite::draw(DrawContext& ctx) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    const Size& size = getContentSize();
    const Axis across = sliceAxis(rect_.size.width, insets_.origin.x, insets_.size.width, size.width);
    // Rows from the top of the picture, as the insets are given.
    const Axis down = sliceAxis(rect_.size.height, insets_.origin.y, insets_.size.height, size.height);
    const AffineTransform world = drawing::drawingTransform(ctx, *this);
    const Color4B color = drawing::vertexColor(ctx);

    float srcY = rect_.getMinY(), top = size.height;
    for (int row = 0; row < 3; ++row) {
        const float srcH = down.source[row], drawnH = down.drawn[row];
        float srcX = rect_.getMinX(), left = 0;
        for (int col = 0; col < 3; ++col) {
            const float srcW = across.source[col], drawnW = across.drawn[col];
            if (srcW > 0 && srcH > 0 && drawnW > 0 && drawnH > 0)
                drawing::addBox(ctx.list, world, texture_.get(), blend_, Rect(left, top - drawnH, drawnW, drawnH),
                                drawing::uvOf(*texture_, Rect(srcX, srcY, srcW, srcH)), color);
            srcX += srcW;
            left += drawnW;
        }
        srcY += srcH;
        top -= drawnH;
    }
}

}  // namespace engine
