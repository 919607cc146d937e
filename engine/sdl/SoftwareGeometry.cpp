// SDL 2.26's software renderer has three faults with geometry, each met here:
// - given two triangles that look like a rectangle, it draws them as one copy, and gets quarter turns
//   (mirrored) and some neighbouring halves (left out) wrong: quads that truly are axis-aligned
//   copies are drawn as copies here, and every other triangle goes on its own;
// - it carries a triangle's doubled area times its texture coordinates (in texels) in 32 bits, which
//   wrap past about 2^29: a wrong picture, or reads outside the texture. Large triangles are halved
//   across their longest edge until they fit;
// - its triangle path stretches a texture's first n-1 texels over n: copies do not, so the common
//   case (unturned sprites) is exact.
// Copies are also many times cheaper per pixel than triangles, and drawing without blending cheaper
// still, so both are used wherever the picture is the same.
#include "SoftwareGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "PixelLanes.h"
#include "SoftwareCopy.h"

namespace engine {
namespace {

constexpr double kTriangleLimit = double(1 << 28);
constexpr float kSamePixel = 1e-3f;

bool same(float a, float b, float eps = kSamePixel) { return std::fabs(a - b) <= eps; }

bool sameColour(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool wholeTexel(float t) { return same(t, std::round(t)); }

// Alpha blending of a draw that hides what lies under it gives the same pixels as no blending.
SDL_BlendMode blendFor(SDL_BlendMode blend, bool opaqueSource, Uint8 alpha) {
    return blend == SDL_BLENDMODE_BLEND && opaqueSource && alpha == 255 ? SDL_BLENDMODE_NONE : blend;
}

// The texels a span of texture coordinates (in texels) reads from, whole ones only.
void texelSpan(float a, float b, int& first, int& count) {
    const float lo = std::min(a, b), hi = std::max(a, b);
    first = int(std::floor(lo + kSamePixel));
    count = int(std::ceil(hi - kSamePixel)) - first;
}

// x / 255 for x up to 255 * 255, without the division.
inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// SDL's own blend of a plain colour over the picture, d = s*a/255 + d*(255-a)/255 on each channel
// (both parts rounded down, so the pixels are the ones SDL's fill gives): a translucent veil over the
// whole screen is common (message boxes, fades), and SDL's fill takes several times as long over it.
void blendRect(SDL_Surface* surface, const SDL_Rect& box, SDL_Color c) {
    const uint16_t a = c.a, keep = uint16_t(255 - a);
    // RGBA32 keeps its bytes r, g, b, a in memory order.
    const uint8_t add[4] = {uint8_t(div255(c.r * a)), uint8_t(div255(c.g * a)), uint8_t(div255(c.b * a)), uint8_t(a)};
    const lanes::Words8 add8{add[0], add[1], add[2], add[3], add[0], add[1], add[2], add[3]};
    for (int y = box.y; y < box.y + box.h; ++y) {
        uint8_t* p = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch) + size_t(box.x) * 4;
        const size_t bytes = size_t(box.w) * 4;
        size_t i = 0;
        for (; i + 16 <= bytes; i += 16) {
            lanes::Bytes16 d;
            std::memcpy(&d, p + i, 16);
            d = lanes::narrow(lanes::div255(lanes::widenLow(d) * keep) + add8,
                              lanes::div255(lanes::widenHigh(d) * keep) + add8);
            std::memcpy(p + i, &d, 16);
        }
        for (; i < bytes; ++i) p[i] = uint8_t(add[i & 3] + div255(p[i] * keep));
    }
}

// A rectangle of one colour.
void fillRect(const SoftwareTarget& target, SDL_BlendMode blend, const SDL_Rect& dst, SDL_Color c) {
    const SDL_BlendMode mode = blendFor(blend, true, c.a);
    if (c.a == 0 && mode != SDL_BLENDMODE_NONE) return;  // leaves every pixel as it is
    SDL_Rect box;
    if (mode == SDL_BLENDMODE_BLEND && target.surface && target.surface->format->format == SDL_PIXELFORMAT_RGBA32 &&
        SDL_IntersectRect(&dst, &target.clip, &box)) {
        const SDL_Rect whole{0, 0, target.surface->w, target.surface->h};
        if (!SDL_IntersectRect(&box, &whole, &box)) return;
        SDL_RenderFlush(target.renderer);  // what SDL has queued lies under this
        blendRect(target.surface, box, c);
        return;
    }
    SDL_SetRenderDrawBlendMode(target.renderer, mode);
    SDL_SetRenderDrawColor(target.renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(target.renderer, &dst);
}

// Texels this many or fewer are looked at to see whether a copy is really a plain rectangle.
constexpr int kLookedAtTexels = 4096;

// A quad a-b-c-d (two triangles a-b-c and a-c-d) whose edges run along the frame's axes, a-b across
// and b-c down, with the texture unturned (u changes only across, v only down) and one colour.
bool drawAsCopy(const SoftwareTarget& target, const SoftwareTexture& tex, SDL_BlendMode blend, const SDL_Vertex& a,
                const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d) {
    const SDL_FPoint pa = a.position, pb = b.position, pc = c.position, pd = d.position;
    if (!same(pa.y, pb.y) || !same(pb.x, pc.x) || !same(pc.y, pd.y) || !same(pd.x, pa.x)) return false;
    if (!sameColour(a.color, b.color) || !sameColour(a.color, c.color) || !sameColour(a.color, d.color)) return false;
    // Edges snap to whole pixels, the same way for every quad: neighbours (the slices of a nine-slice
    // sprite) meet without a seam or an overlap at any scale.
    const int x0 = int(std::lround(std::min(pa.x, pb.x))), x1 = int(std::lround(std::max(pa.x, pb.x)));
    const int y0 = int(std::lround(std::min(pb.y, pc.y))), y1 = int(std::lround(std::max(pb.y, pc.y)));
    const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
    const SDL_Color col = a.color;
    if (!tex.texture) {
        if (dst.w > 0 && dst.h > 0) fillRect(target, blend, dst, col);
        return true;
    }
    const float texW = float(tex.width), texH = float(tex.height);
    const float uA = a.tex_coord.x * texW, uB = b.tex_coord.x * texW;
    const float vB = b.tex_coord.y * texH, vC = c.tex_coord.y * texH;
    if (!same(a.tex_coord.y * texH, vB) || !same(c.tex_coord.x * texW, uB) || !same(d.tex_coord.y * texH, vC) ||
        !same(d.tex_coord.x * texW, uA))
        return false;
    const bool whole = wholeTexel(uA) && wholeTexel(uB) && wholeTexel(vB) && wholeTexel(vC);
    SDL_Rect src;
    texelSpan(uA, uB, src.x, src.w);
    texelSpan(vB, vC, src.y, src.h);
    if (src.w <= 0 || src.h <= 0) return false;
    const bool inside = src.x >= 0 && src.y >= 0 && src.x + src.w <= tex.width && src.y + src.h <= tex.height;
    // Texels all of one value, stretched, are a plain rectangle of that value times the colour; and a
    // slice that starts inside a texel is a copy only then: otherwise it is left to the triangles.
    SDL_Color texel;
    const bool plain = inside && tex.uniform && (!whole || src.w * src.h <= kLookedAtTexels) && tex.uniform(src, texel);
    if (!whole && !plain) return false;
    if (dst.w <= 0 || dst.h <= 0) return true;  // covers no pixel
    if (plain) {
        auto mul = [](Uint8 x, Uint8 y) { return Uint8(div255(uint32_t(x) * y)); };
        fillRect(target, blend, dst,
                 SDL_Color{mul(texel.r, col.r), mul(texel.g, col.g), mul(texel.b, col.b), mul(texel.a, col.a)});
        return true;
    }
    int flip = SDL_FLIP_NONE;
    if ((pb.x - pa.x) * (uB - uA) < 0) flip |= SDL_FLIP_HORIZONTAL;
    if ((pc.y - pb.y) * (vC - vB) < 0) flip |= SDL_FLIP_VERTICAL;
    if (inside && tex.texels && target.surface && target.surface->format->format == SDL_PIXELFORMAT_RGBA32) {
        SDL_RenderFlush(target.renderer);  // what SDL has queued lies under this
        copyTexels(target.surface, target.clip, CopySource{{tex.texels, tex.width * 4, src}, tex.width, tex.height, tex.picture},
                   dst, blendFor(blend, tex.opaque, col.a), col, SDL_RendererFlip(flip), target.stretches);
        return true;
    }
    SDL_SetTextureBlendMode(tex.texture, blendFor(blend, tex.opaque, col.a));
    SDL_SetTextureColorMod(tex.texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex.texture, col.a);
    SDL_RenderCopyEx(target.renderer, tex.texture, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    SDL_SetTextureColorMod(tex.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex.texture, 255);
    return true;
}

SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
    auto mix = [](Uint8 x, Uint8 y) { return Uint8((int(x) + int(y) + 1) / 2); };
    return SDL_Vertex{{(a.position.x + b.position.x) / 2, (a.position.y + b.position.y) / 2},
                      {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                       mix(a.color.a, b.color.a)},
                      {(a.tex_coord.x + b.tex_coord.x) / 2, (a.tex_coord.y + b.tex_coord.y) / 2}};
}

// One triangle, in pieces small enough for the rasterizer's arithmetic.
void drawTriangle(SDL_Renderer* renderer, const SoftwareTexture& tex, SDL_BlendMode blend, const SDL_Vertex& a0,
                  const SDL_Vertex& b0, const SDL_Vertex& c0) {
    const Uint8 alpha = std::min({a0.color.a, b0.color.a, c0.color.a});
    // Blended or added at no opacity anywhere, it leaves every pixel as it is (particles fading out).
    if (blend != SDL_BLENDMODE_NONE && std::max({a0.color.a, b0.color.a, c0.color.a}) == 0) return;
    const SDL_BlendMode mode = blendFor(blend, !tex.texture || tex.opaque, alpha);
    if (tex.texture) SDL_SetTextureBlendMode(tex.texture, mode);
    else SDL_SetRenderDrawBlendMode(renderer, mode);
    // Kept between calls (drawing is on one thread at a time), so a frame allocates nothing here.
    static thread_local std::vector<std::array<SDL_Vertex, 3>> pending;
    pending.clear();
    pending.push_back({a0, b0, c0});
    while (!pending.empty()) {
        const std::array<SDL_Vertex, 3> t = pending.back();
        pending.pop_back();
        const SDL_FPoint a = t[0].position, b = t[1].position, c = t[2].position;
        const double cross = std::fabs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y));
        double reach = 256;  // colours are interpolated in the same arithmetic
        for (const SDL_Vertex& v : t)
            reach = std::max({reach, std::fabs(double(v.tex_coord.x)) * tex.width,
                              std::fabs(double(v.tex_coord.y)) * tex.height});
        if (cross * reach <= kTriangleLimit || cross < 2) {
            static const int kOne[3] = {0, 1, 2};
            SDL_RenderGeometry(renderer, tex.texture, t.data(), 3, kOne, 3);
            continue;
        }
        auto length = [](SDL_FPoint p, SDL_FPoint q) { return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y); };
        // Turn the corners so that the longest edge runs from the first to the second, then halve it.
        std::array<SDL_Vertex, 3> r = t;
        const float ab = length(a, b), bc = length(b, c), ca = length(c, a);
        if (bc >= ab && bc >= ca) r = {t[1], t[2], t[0]};
        else if (ca >= ab) r = {t[2], t[0], t[1]};
        const SDL_Vertex m = midpoint(r[0], r[1]);
        pending.push_back({r[0], m, r[2]});
        pending.push_back({m, r[1], r[2]});
    }
}

}  // namespace

void drawSoftwareGeometry(const SoftwareTarget& target, const SoftwareTexture& texture, SDL_BlendMode blend,
                          const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
    for (size_t i = 0; i + 2 < indices.size();) {
        const int* q = &indices[i];
        // The quads of the draw list come as a-b-c, a-c-d.
        if (i + 5 < indices.size() && q[3] == q[0] && q[4] == q[2] &&
            drawAsCopy(target, texture, blend, vertices[size_t(q[0])], vertices[size_t(q[1])],
                       vertices[size_t(q[2])], vertices[size_t(q[5])])) {
            i += 6;
            continue;
        }
        drawTriangle(target.renderer, texture, blend, vertices[size_t(q[0])], vertices[size_t(q[1])],
                     vertices[size_t(q[2])]);
        i += 3;
    }
}

}  // namespace engine
