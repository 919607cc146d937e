// Progress timers: the radial sweep as a triangle fan, the bar as one quad.
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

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

    // The outline of the swept part: the start at 12 o'clock, each corner passed, the end. At most
    // six points, so the fan is built in place: a timer drawn every frame allocates nothing.
    std::array<Vec2, 6> rim;
    size_t rimCount = 0;
    rim[rimCount++] = edgePoint(centre, 0, sign, s);
    struct Corner {
        float angle;
        Vec2 at;
    };
    std::array<Corner, 4> corners;
    size_t cornerCount = 0;
    for (Vec2 c : {Vec2(s.width, s.height), Vec2(s.width, 0), Vec2(0, 0), Vec2(0, s.height)}) {
        const Vec2 d = c - centre;
        if (d.x == 0 && d.y == 0) continue;
        corners[cornerCount++] = {sweepAngle(d, sign), c};
    }
    for (size_t i = 1; i < cornerCount; ++i)  // in sweep order; four at most
        for (size_t j = i; j > 0 && corners[j - 1].angle > corners[j].angle; --j) std::swap(corners[j - 1], corners[j]);
    for (size_t i = 0; i < cornerCount; ++i)
        if (corners[i].angle > 0 && corners[i].angle < sweep) rim[rimCount++] = corners[i].at;
    rim[rimCount++] = edgePoint(centre, std::min(sweep, kTwoPi), sign, s);

    const drawing::UVBox uv = drawing::uvOf(*sprite_->getTexture(), sprite_->getTextureRect());
    const AffineTransform world = drawing::drawingTransform(ctx, *this);
    const Color4B color = timerColor(ctx, *sprite_);
    auto vertexAt = [&](Vec2 p) {
        return Vertex{world.apply(p), color, uv.u0 + (uv.u1 - uv.u0) * p.x / s.width,
                      uv.v0 + (uv.v1 - uv.v0) * (1 - p.y / s.height)};
    };
    std::array<Vertex, 7> vertices;
    size_t vertexCount = 0;
    vertices[vertexCount++] = vertexAt(centre);
    for (size_t i = 0; i < rimCount; ++i) vertices[vertexCount++] = vertexAt(rim[i]);
    std::array<uint32_t, 15> indices;
    size_t indexCount = 0;
    for (uint32_t i = 1; i + 1 < vertexCount; ++i) {
        indices[indexCount++] = 0;
        indices[indexCount++] = i;
        indices[indexCount++] = i + 1;
    }
    ctx.list.addTriangles(sprite_->getTexture(), sprite_->getBlendMode(), vertices.data(), vertexCount,
                          indices.data(), indexCount);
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
