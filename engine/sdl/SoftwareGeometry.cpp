// SDL 2.26's software renderer has three faults with geometry, each met here:
// - given two triangles that look like a rectangle, it draws them as one copy, and gets quarter turns
//   (mirrored) and some neighbouring halves (left out) wrong: quads that truly are axis-aligned
//   copies are drawn as copies here, and every other triangle goes on its own;
// - it carries a triangle's doubled area times its texture coordinates (in texels) in 32 bits, which
//   wrap past about 2^29: a wrong picture, or reads outside the texture. Large triangles are halved
//   across their longest edge until they fit;
// - its triangle path stretches a texture's first n-1 texels over n: copies do not, so the common
//   case (unturned sprites) is exact.
#include "SoftwareGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr double kTriangleLimit = double(1 << 28);
constexpr float kSamePixel = 1e-3f;

bool same(float a, float b, float eps = kSamePixel) { return std::fabs(a - b) <= eps; }

bool sameColour(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool wholeTexel(float t) { return same(t, std::round(t)); }

// A quad a-b-c-d (two triangles a-b-c and a-c-d) whose edges run along the frame's axes, a-b across
// and b-c down, with the texture unturned (u changes only across, v only down) and one colour.
bool drawAsCopy(SDL_Renderer* renderer, SDL_Texture* texture, int texW, int texH, const SDL_Vertex& a,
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
    if (!texture) {
        if (dst.w <= 0 || dst.h <= 0) return true;  // covers no pixel
        SDL_SetRenderDrawColor(renderer, col.r, col.g, col.b, col.a);
        SDL_RenderFillRect(renderer, &dst);
        return true;
    }
    const float uA = a.tex_coord.x * float(texW), uB = b.tex_coord.x * float(texW);
    const float vB = b.tex_coord.y * float(texH), vC = c.tex_coord.y * float(texH);
    if (!same(a.tex_coord.y * float(texH), vB) || !same(c.tex_coord.x * float(texW), uB) ||
        !same(d.tex_coord.y * float(texH), vC) || !same(d.tex_coord.x * float(texW), uA))
        return false;
    // Copies take whole texels; a slice that starts inside a texel is left to the triangles.
    if (!wholeTexel(uA) || !wholeTexel(uB) || !wholeTexel(vB) || !wholeTexel(vC)) return false;
    const SDL_Rect src{int(std::lround(std::min(uA, uB))), int(std::lround(std::min(vB, vC))),
                       int(std::lround(std::fabs(uB - uA))), int(std::lround(std::fabs(vC - vB)))};
    if (src.w <= 0 || src.h <= 0) return false;
    if (dst.w <= 0 || dst.h <= 0) return true;  // covers no pixel
    int flip = SDL_FLIP_NONE;
    if ((pb.x - pa.x) * (uB - uA) < 0) flip |= SDL_FLIP_HORIZONTAL;
    if ((pc.y - pb.y) * (vC - vB) < 0) flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureColorMod(texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(texture, col.a);
    SDL_RenderCopyEx(renderer, texture, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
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
void drawTriangle(SDL_Renderer* renderer, SDL_Texture* texture, int texW, int texH, const SDL_Vertex& a0,
                  const SDL_Vertex& b0, const SDL_Vertex& c0) {
    std::vector<std::array<SDL_Vertex, 3>> pending{{a0, b0, c0}};
    while (!pending.empty()) {
        const std::array<SDL_Vertex, 3> t = pending.back();
        pending.pop_back();
        const SDL_FPoint a = t[0].position, b = t[1].position, c = t[2].position;
        const double cross = std::fabs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y));
        double reach = 256;  // colours are interpolated in the same arithmetic
        for (const SDL_Vertex& v : t)
            reach = std::max({reach, std::fabs(double(v.tex_coord.x)) * texW, std::fabs(double(v.tex_coord.y)) * texH});
        if (cross * reach <= kTriangleLimit || cross < 2) {
            static const int kOne[3] = {0, 1, 2};
            SDL_RenderGeometry(renderer, texture, t.data(), 3, kOne, 3);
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

void drawSoftwareGeometry(SDL_Renderer* renderer, SDL_Texture* texture, int texW, int texH,
                          const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
    for (size_t i = 0; i + 2 < indices.size();) {
        const int* q = &indices[i];
        // The quads of the draw list come as a-b-c, a-c-d.
        if (i + 5 < indices.size() && q[3] == q[0] && q[4] == q[2] &&
            drawAsCopy(renderer, texture, texW, texH, vertices[size_t(q[0])], vertices[size_t(q[1])],
                       vertices[size_t(q[2])], vertices[size_t(q[5])])) {
            i += 6;
            continue;
        }
        drawTriangle(renderer, texture, texW, texH, vertices[size_t(q[0])], vertices[size_t(q[1])], vertices[size_t(q[2])]);
        i += 3;
    }
}

}  // namespace engine
