// Progress timers: part of a sprite shown as a radial sweep or a bar, by percentage.
#pragma once

#include "engine/DrawList.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // A radial timer over `sprite`'s texture rect; its content size is the sprite's. Starts at 0 %.
    static ProgressTimer* create(Sprite* sprite);

    // Radial sweep (the default) or bar.
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // 0 to 100 (clamped). Radial: the sweep from 12 o'clock, clockwise unless reversed.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // Radial sweeps counter-clockwise when reversed.
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    // Radial: the centre of the sweep as a fraction of the content (default the middle).
    // Bar: the fixed point the bar grows from.
    void setMidpoint(const Vec2& midpoint) { midpoint_ = midpoint; }
    const Vec2& getMidpoint() const { return midpoint_; }
    // Bar: how much each axis follows the percentage, (1, 0) a horizontal bar, (0, 1) a vertical one.
    void setBarChangeRate(const Vec2& rate) { barRate_ = rate; }
    const Vec2& getBarChangeRate() const { return barRate_; }

    Sprite* getSprite() const { return sprite_.get(); }
    // Draws a triangle fan (radial) or one quad (bar) with the sprite's texture, colour, opacity
    // and blend mode.
    void draw(DrawContext& ctx) override;

protected:
    // Anchored at the centre, so a position places its middle.
    ProgressTimer() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

private:
    void drawRadial(DrawContext& ctx);
    void drawBar(DrawContext& ctx);

    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barRate_{1, 0};
};

}  // namespace engine
