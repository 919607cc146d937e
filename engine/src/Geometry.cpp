// Geometry helpers that need the maths library.
#include "engine/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Defines the shared colour constants and the vector and affine arithmetic. A transform maps x to
// a*x + c*y + tx and y to b*x + d*y + ty.
const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::GRAY{166, 166, 166};

float Vec2::length() const { return std::sqrt(x * x + y * y); }

// The result applies f first and this transform second, so the order of the operands matters.
AffineTransform AffineTransform::after(const AffineTransform& f) const {
    return {a * f.a + c * f.b,        b * f.a + d * f.b,        a * f.c + c * f.d,
            b * f.c + d * f.d,        a * f.tx + c * f.ty + tx, b * f.tx + d * f.ty + ty};
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // A singular transform has no inverse, so a default one is returned. Otherwise, scale 2 with
    // tx 10 inverts to scale 0.5 with tx -5.
    if (det == 0) return {};
    float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // Rotation or a negative scale can make any corner the extreme one, so all four are mapped.
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (auto& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
