// Sprites: one textured quad cut from a whole image or a rectangle of a sheet.
#pragma once

#include <string>

#include "engine/DrawList.h"
#include "engine/Node.h"
#include "engine/Texture2D.h"

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite: no texture, draws nothing until one is set.
    static Sprite* create();
    // The whole image `file` (loaded now through the texture cache). A missing or broken file gives
    // a sprite without texture, of size zero, recorded by the cache as missing.
    static Sprite* create(const std::string& file);
    // The rectangle `rect` of sheet `file`: x, y, width, height in sheet pixels, y from the top of the
    // image. Without the file the sprite keeps the rectangle's size and draws nothing.
    static Sprite* create(const std::string& file, const Rect& rect);
    // The whole texture / a rectangle of it (null texture: draws nothing).
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    // Shows the whole of `texture`; the content size becomes the texture's size.
    void setTexture(Texture2D* texture);
    // Shows the whole image `file` from the texture cache.
    void setTexture(const std::string& file);
    // The texture shown (null: the sprite draws nothing).
    Texture2D* getTexture() const { return texture_.get(); }
    // Cuts `rect` (sheet pixels, y from the top) from the texture; the content size becomes its size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    // Alpha (normal) or additive blending of the sprite's own quad.
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    // Adds the quad: corners of the content box, UVs of the rect, mirrored by the flip flags,
    // coloured by the displayed colour and opacity.
    void draw(DrawContext& ctx) override;

protected:
    // Anchored at the centre, so a position places its middle.
    Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
