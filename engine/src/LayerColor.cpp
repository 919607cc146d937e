// Colour layers: one untextured quad in the layer's colour.
#include "engine/LayerColor.h"

#include "QuadDrawing.h"
#include "engine/Director.h"

namespace engine {

LayerColor* LayerColor::create() { return create(Color4B{0, 0, 0, 0}); }

LayerColor* LayerColor::create(const Color4B& color) {
    return create(color, Director::kDesignSize.width, Director::kDesignSize.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    l->autorelease();
    l->setColor(Color3B{color.r, color.g, color.b});
    l->setOpacity(color.a);
    l->setContentSize(Size(width, height));
    // A dimming layer must not make the dialog on it see-through.
    l->setCascadeOpacityEnabled(false);
    return l;
}

void LayerColor::draw(DrawContext& ctx) {
    const Size& s = getContentSize();
    if (ctx.opacity == 0 || s.width <= 0 || s.height <= 0) return;
    drawing::addBox(ctx.list, ctx.world, nullptr, blend_, Rect(0, 0, s.width, s.height), {}, drawing::vertexColor(ctx));
}

}  // namespace engine
