// Progress timers: the radial sweep as a triangle fan, the bar as one quad.
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "QuadDrawing.h"

namespace engine {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// The angle of `d` measured from straight up, clockwise (or counter-clockwise when `sign` is -1),
// in [0, 2 pi).
float sweepAngle(Vec2 d, float sign) {
    float a = std::atan2(sign * d.x, d.y);
    if (a < 0) a += kTwoPi;
    return a;
}

// Where the ray from `from` at sweep angle `angle` leaves the box (0, 0)-(size).
Vec2 edgePoint(Vec2 from, float angle, float sign, const Size& size) {
    const Vec2 d(sign * std::sin(angle), std::cos(angle));
    float t = std::numeric_limits<float>::infinity();
    if (d.x > 1e-6f) t = std::min(t, (size.width - from.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -from.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (size.height - from.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -from.y / d.y);
    if (!std::isfinite(t)) t = 0;
    return from + d * t;
}

// The timer's displayed colour and opacity, with the sprite's own on top.
Color4B timerColor(const DrawContext& ctx, const Sprite& sprite) {
    const Color3B& tint = sprite.getColor();
    return {uint8_t(ctx.color.r * tint.r / 255), uint8_t(ctx.color.g * tint.g / 255),
            uint8_t(ctx.color.b * tint.b / 255), uint8_t(ctx.opacity * sprite.getOpacity() / 255)};
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    p->autorelease();
    p->sprite_ = sprite;
    if (sprite) p->setContentSize(sprite->getContentSize());
    return p;
}

void ProgressTimer::setPercentage(float percentage) { percentage_ = std::clamp(percentage, 0.0f, 100.0f); }

void ProgressTimer::draw(DrawContext& ctx) {
    if (!sprite_ || !sprite_->getTexture() || percentage_ <= 0) return;
    const Size& s = getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    if (type_ == Type::Radial)
        drawRadial(ctx);
    else
        drawBar(ctx);
}

void ProgressTimer::drawRadial(DrawContext& ctx) {
    const Size& s = getContentSize();
    const float sign = reverse_ ? -1.0f : 1.0f;
    const float sweep = kTwoPi * percentage_ / 100.0f;
    const Vec2 centre(midpoint_.x * s.width, midpoint_.y * s.height);

    // The outline of the swept part: the start at 12 o'clock, each corner passed, the end.
    std::vector<Vec2> rim{edgePoint(centre, 0, sign, s)};
    struct Corner {
        float angle;
        Vec2 at;
    };
    std::vector<Corner> corners;
    for (Vec2 c : {Vec2(s.width, s.height), Vec2(s.width, 0), Vec2(0, 0), Vec2(0, s.height)}) {
        const Vec2 d = c - centre;
        if (d.x == 0 && d.y == 0) continue;
        corners.push_back({sweepAngle(d, sign), c});
    }
    std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    for (const Corner& c : corners)
        if (c.angle > 0 && c.angle < sweep) rim.push_back(c.at);
    rim.push_back(edgePoint(centre, std::min(sweep, kTwoPi), sign, s));

    const drawing::UVBox uv = drawing::uvOf(*sprite_->getTexture(), sprite_->getTextureRect());
    const AffineTransform world = drawing::drawingTransform(ctx, *this);
    const Color4B color = timerColor(ctx, *sprite_);
    auto vertexAt = [&](Vec2 p) {
        return Vertex{world.apply(p), color, uv.u0 + (uv.u1 - uv.u0) * p.x / s.width,
                      uv.v0 + (uv.v1 - uv.v0) * (1 - p.y / s.height)};
    };
    std::vector<Vertex> vertices{vertexAt(centre)};
    for (Vec2 p : rim) vertices.push_back(vertexAt(p));
    std::vector<uint32_t> indices;
    for (uint32_t i = 1; i + 1 < vertices.size(); ++i) indices.insert(indices.end(), {0, i, i + 1});
    ctx.list.addTriangles(sprite_->getTexture(), sprite_->getBlendMode(), vertices.data(), vertices.size(),
                          indices.data(), indices.size());
}

void ProgressTimer::drawBar(DrawContext& ctx) {
    const Size& s = getContentSize();
    const float p = percentage_ / 100.0f;
    // Each axis shows the fraction it follows, grown from the midpoint.
    const float fx = 1 - barRate_.x * (1 - p), fy = 1 - barRate_.y * (1 - p);
    const float x0 = midpoint_.x * (1 - fx) * s.width, y0 = midpoint_.y * (1 - fy) * s.height;
    const Rect part(x0, y0, fx * s.width, fy * s.height);
    if (part.size.width <= 0 || part.size.height <= 0) return;
    const drawing::UVBox uv = drawing::uvOf(*sprite_->getTexture(), sprite_->getTextureRect());
    const Color4B color = timerColor(ctx, *sprite_);
    drawing::addBox(ctx.list, drawing::drawingTransform(ctx, *this), sprite_->getTexture(), sprite_->getBlendMode(),
                    part, drawing::subUV(uv, s, part), color);
}

}  // namespace engine
