// Nine-slice sprites: corners kept, edges and centre stretched to a preferred size.
#pragma once

#include <string>

#include "engine/DrawList.h"
#include "engine/Node.h"
#include "engine/Texture2D.h"

namespace engine {

class Scale9Sprite : public Node {
public:
    // The whole image `file`; centre slice the middle third each way (caps of whole texels, a
    // third rounded down, and the middle the rest).
    static Scale9Sprite* create(const std::string& file);
    // The rectangle `rect` (sheet pixels, y from the top) of `file`; centre slice the middle third.
    static Scale9Sprite* create(const std::string& file, const Rect& rect);
    // As above with cap insets: the centre slice as (x, y, width, height) inside `rect`, measured
    // from the rectangle's top-left corner. A zero rect means the middle third, as above.
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets = Rect());

    // The centre slice (see create); the content size is unchanged.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return insets_; }
    // The size drawn: corners keep their pixels, the rest stretches. The same as setContentSize.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    // The size of the source rectangle.
    Size getOriginalSize() const { return rect_.size; }
    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getTextureRect() const { return rect_; }

    // Alpha (normal) or additive blending of every slice.
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    // Adds up to nine quads. When the preferred size is smaller than the two caps of an axis, the
    // caps shrink in proportion and the centre vanishes.
    void draw(DrawContext& ctx) override;

protected:
    // Anchored at the centre, so a position places its middle.
    Scale9Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

private:
    void init(Texture2D* texture, const Rect& rect, const Rect& capInsets);

    RefPtr<Texture2D> texture_;
    Rect rect_;
    Rect insets_;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
