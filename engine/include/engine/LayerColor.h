// Colour layers: a plain rectangle of colour and opacity under their children.
#pragma once

#include "engine/DrawList.h"
#include "engine/Scene.h"

namespace engine {

class LayerColor : public Layer {
public:
    // Transparent black over the whole design screen.
    static LayerColor* create();
    // `color` (its alpha becomes the layer's opacity) over the whole design screen.
    static LayerColor* create(const Color4B& color);
    // `color` over (0, 0)-(width, height).
    static LayerColor* create(const Color4B& color, float width, float height);

    // The content rectangle in the displayed colour and opacity.
    void draw(DrawContext& ctx) override;

    // Alpha (normal) or additive blending of the rectangle.
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

protected:
    LayerColor() = default;

private:
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
