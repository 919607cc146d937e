// SDL 2.26's software copy, pixel for pixel: which blend arithmetic it picks for which settings,
// how it clips a stretched copy, and where it stretches whole before clipping. The pixels match its
// own (the renderer's tests compare them); the work is done on four pixels at a time.
#include "SoftwareCopy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "PixelLanes.h"
#include "StretchCache.h"

namespace engine {
namespace {

using lanes::Bytes16;
using lanes::div255;
using lanes::Words8;

// The arithmetic SDL picks. A plain alpha blend without modulation goes through its MMX blitter,
// which weighs in 1/256ths and takes fully opaque and fully clear texels as they are; everything
// else through its generic blitters, which divide by 255 and round down (with no modulation to
// apply, an addition only). A mirrored copy goes through a picture of another channel order first,
// and a plain alpha blend from that through a blitter that moves d by (s - d) * a / 256 instead.
enum class Arithmetic { Copy, PixelAlpha, MirroredPixelAlpha, Modulated, Unmodulated };

struct RowStyle {
    Arithmetic arithmetic = Arithmetic::Copy;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Words8 tint{};  // r, g, b, a for each of two pixels
};

RowStyle styleFor(SDL_BlendMode blend, SDL_Color tint) {
    RowStyle s;
    s.blend = blend;
    const bool modulated = (tint.r & tint.g & tint.b) != 255 || tint.a != 255;
    if (!modulated && blend == SDL_BLENDMODE_NONE) s.arithmetic = Arithmetic::Copy;
    else if (!modulated && blend == SDL_BLENDMODE_BLEND) s.arithmetic = Arithmetic::PixelAlpha;
    else s.arithmetic = modulated ? Arithmetic::Modulated : Arithmetic::Unmodulated;
    s.tint = Words8{tint.r, tint.g, tint.b, tint.a, tint.r, tint.g, tint.b, tint.a};
    return s;
}

// Each pixel's alpha in all four of its channels.
inline Words8 alphaOf(Words8 v) { return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7); }

constexpr Words8 kAlphaLanes{0, 0, 0, 255, 0, 0, 0, 255};
constexpr Words8 kAlphaMask{0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF};  // every bit of the alpha lanes

inline Words8 select(Words8 mask, Words8 yes, Words8 no) { return (yes & mask) | (no & ~mask); }

// Two pixels of source `s` over destination `d`, a channel in each lane.
template <Arithmetic arithmetic, SDL_BlendMode blend>
inline Words8 blendLanes(Words8 s, Words8 d, Words8 tint) {
    if constexpr (arithmetic == Arithmetic::PixelAlpha) {
        const Words8 a = alphaOf(s);
        // Colour s*a/256 + d*(255-a)/256, alpha s*255/256 + d*(255-a)/256, each part rounded down.
        const Words8 out = ((s * (a | kAlphaLanes)) >> 8) + ((d * (255 - a)) >> 8);
        return select(Words8(a == 255), s, select(Words8(a == 0), d, out));
    } else if constexpr (arithmetic == Arithmetic::MirroredPixelAlpha) {
        const Words8 a = alphaOf(s);
        // Colour d + (s-d)*a/256 rounded down, which is (s*a + d*(256-a)) / 256 (below 2^16 for
        // every a); alpha a + d*(255-a)/256.
        const Words8 colour = (s * a + d * (256 - a)) >> 8, alpha = a + ((d * (255 - a)) >> 8);
        return select(Words8(a == 255), s, select(Words8(a == 0), d, select(kAlphaMask, alpha, colour)));
    } else {
        Words8 m = s;
        if constexpr (arithmetic == Arithmetic::Modulated) m = div255(s * tint);
        if constexpr (blend == SDL_BLENDMODE_NONE) return m;
        const Words8 a = alphaOf(m);
        const Words8 pre = div255(m * (a | kAlphaLanes));  // colour times alpha; alpha kept
        if constexpr (blend == SDL_BLENDMODE_ADD) {
            Words8 out = pre + d;
            out = select(Words8(out > 255), Words8{} + 255, out);
            return select(kAlphaMask, d, out);  // alpha left as it was
        } else {
            return pre + div255((255 - a) * d);
        }
    }
}

// Four pixels of source `s` over destination `d`, sixteen bytes each.
template <Arithmetic arithmetic, SDL_BlendMode blend>
inline void blendFour(const uint8_t* s16, uint8_t* d16, Words8 tint) {
    Bytes16 sb, db;
    std::memcpy(&sb, s16, 16);
    std::memcpy(&db, d16, 16);
    const Words8 lo = blendLanes<arithmetic, blend>(lanes::widenLow(sb), lanes::widenLow(db), tint);
    const Words8 hi = blendLanes<arithmetic, blend>(lanes::widenHigh(sb), lanes::widenHigh(db), tint);
    db = lanes::narrow(lo, hi);
    std::memcpy(d16, &db, 16);
}

constexpr uint64_t kTwoAlphas = 0xFF000000FF000000ull;

template <Arithmetic arithmetic, SDL_BlendMode blend>
void blendRowAs(uint8_t* d, const uint8_t* s, int pixels, Words8 tint) {
    // A blend or an addition leaves the picture as it is under clear texels, and SDL's plain blend
    // takes opaque ones as they are: sprites are mostly one or the other, so four at a time skip
    // the arithmetic.
    constexpr bool clearKeeps = blend != SDL_BLENDMODE_NONE;
    constexpr bool opaqueCopies = arithmetic == Arithmetic::PixelAlpha || arithmetic == Arithmetic::MirroredPixelAlpha;
    const size_t bytes = size_t(pixels) * 4;
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        uint64_t lo, hi;
        std::memcpy(&lo, s + i, 8);
        std::memcpy(&hi, s + i + 8, 8);
        if (clearKeeps && ((lo | hi) & kTwoAlphas) == 0) continue;
        if (opaqueCopies && (lo & hi & kTwoAlphas) == kTwoAlphas) {
            std::memcpy(d + i, s + i, 16);
            continue;
        }
        blendFour<arithmetic, blend>(s + i, d + i, tint);
    }
    if (i < bytes) {
        // The last one to three pixels, through the same arithmetic; moved in copies of fixed
        // size, which stay inline where a copy of any size would be a call on every row.
        uint8_t sv[16] = {}, dv[16] = {};
        const size_t left = bytes - i;
        for (size_t k : {0, 4, 8})
            if (k < left) {
                std::memcpy(sv + k, s + i + k, 4);
                std::memcpy(dv + k, d + i + k, 4);
            }
        blendFour<arithmetic, blend>(sv, dv, tint);
        for (size_t k : {0, 4, 8})
            if (k < left) std::memcpy(d + i + k, dv + k, 4);
    }
}

void copyRow(uint8_t* d, const uint8_t* s, int pixels, Words8) { std::memcpy(d, s, size_t(pixels) * 4); }

using RowBlender = void (*)(uint8_t* d, const uint8_t* s, int pixels, Words8 tint);

RowBlender blenderFor(const RowStyle& style) {
    switch (style.arithmetic) {
    case Arithmetic::Copy: return copyRow;
    case Arithmetic::PixelAlpha: return blendRowAs<Arithmetic::PixelAlpha, SDL_BLENDMODE_BLEND>;
    case Arithmetic::MirroredPixelAlpha: return blendRowAs<Arithmetic::MirroredPixelAlpha, SDL_BLENDMODE_BLEND>;
    case Arithmetic::Unmodulated: return blendRowAs<Arithmetic::Unmodulated, SDL_BLENDMODE_ADD>;
    case Arithmetic::Modulated: break;
    }
    if (style.blend == SDL_BLENDMODE_NONE) return blendRowAs<Arithmetic::Modulated, SDL_BLENDMODE_NONE>;
    if (style.blend == SDL_BLENDMODE_ADD) return blendRowAs<Arithmetic::Modulated, SDL_BLENDMODE_ADD>;
    return blendRowAs<Arithmetic::Modulated, SDL_BLENDMODE_BLEND>;
}

// `src` (the size of `dst`) onto `dst` cut to `bounds`, as SDL's unscaled blit cuts it; mirrored
// first as `flip` says.
void blendBox(SDL_Surface* surface, const SDL_Rect& bounds, const TexelBox& src, const SDL_Rect& dst,
              const RowStyle& style, SDL_RendererFlip flip = SDL_FLIP_NONE) {
    SDL_Rect box;
    if (!SDL_IntersectRect(&dst, &bounds, &box)) return;
    const bool acrossFlipped = (flip & SDL_FLIP_HORIZONTAL) != 0, downFlipped = (flip & SDL_FLIP_VERTICAL) != 0;
    // The source pixel under the box's first one, and the step from row to row.
    const int x0 = acrossFlipped ? dst.x + dst.w - (box.x + box.w) : box.x - dst.x;
    const int y0 = downFlipped ? dst.y + dst.h - 1 - box.y : box.y - dst.y;
    const uint8_t* from = src.pixels + ptrdiff_t(src.box.y + y0) * src.pitch + ptrdiff_t(src.box.x + x0) * 4;
    const ptrdiff_t step = downFlipped ? -ptrdiff_t(src.pitch) : ptrdiff_t(src.pitch);
    uint8_t* to = static_cast<uint8_t*>(surface->pixels) + size_t(box.y) * size_t(surface->pitch) + size_t(box.x) * 4;
    const RowBlender blendRow = blenderFor(style);
    static thread_local std::vector<uint8_t> mirrored;
    if (acrossFlipped) mirrored.resize(size_t(box.w) * 4);
    for (int y = 0; y < box.h; ++y, from += step, to += surface->pitch) {
        const uint8_t* row = from;
        if (acrossFlipped) {
            for (int x = 0; x < box.w; ++x) std::memcpy(&mirrored[size_t(x) * 4], from + size_t(box.w - 1 - x) * 4, 4);
            row = mirrored.data();
        }
        blendRow(to, row, box.w, style.tint);
    }
}

// SDL's clipping of a stretched copy to the clip box: the cut-off part of the destination taken off
// the source in proportion, and both rounded to whole texels and pixels, so a clipped sprite is
// stretched from a slightly different box than an unclipped one. False when nothing is left.
bool clipStretched(const SDL_Rect& clip, SDL_Rect& src, SDL_Rect& dst) {
    const double scaleX = double(dst.w) / src.w, scaleY = double(dst.h) / src.h;
    double sx0 = src.x, sy0 = src.y, sx1 = src.x + src.w, sy1 = src.y + src.h;
    double dx0 = dst.x - clip.x, dy0 = dst.y - clip.y, dx1 = dx0 + dst.w, dy1 = dy0 + dst.h;
    if (dx0 < 0) {
        sx0 -= dx0 / scaleX;
        dx0 = 0;
    }
    if (dx1 > clip.w) {
        sx1 -= (dx1 - clip.w) / scaleX;
        dx1 = clip.w;
    }
    if (dy0 < 0) {
        sy0 -= dy0 / scaleY;
        dy0 = 0;
    }
    if (dy1 > clip.h) {
        sy1 -= (dy1 - clip.h) / scaleY;
        dy1 = clip.h;
    }
    dx0 += clip.x;
    dx1 += clip.x;
    dy0 += clip.y;
    dy1 += clip.y;
    src = SDL_Rect{int(std::round(sx0)), int(std::round(sy0)), int(std::round(sx1 - sx0)), int(std::round(sy1 - sy0))};
    dst = SDL_Rect{int(std::round(dx0)), int(std::round(dy0)), std::max(0, int(std::round(dx1 - dx0))),
                   std::max(0, int(std::round(dy1 - dy0)))};
    return dst.w > 0 && dst.h > 0 && src.w > 0 && src.h > 0;
}

// The box stretched to `width` x `height`, kept in `cache` when there is one.
TexelBox stretchedBox(const CopySource& src, int width, int height, StretchCache* cache) {
    static thread_local std::vector<uint8_t> scratch;
    const uint8_t* pixels = nullptr;
    if (cache && src.picture != 0) {
        pixels = cache->stretched(src.picture, src.texels, width, height);
    } else {
        stretchLinear(src.texels, width, height, scratch);
        pixels = scratch.data();
    }
    return TexelBox{pixels, width * 4, SDL_Rect{0, 0, width, height}};
}

}  // namespace

void copyTexels(SDL_Surface* surface, const SDL_Rect& clip, const CopySource& src, const SDL_Rect& dst,
                SDL_BlendMode blend, SDL_Color tint, SDL_RendererFlip flip, StretchCache* cache) {
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_Rect bounds;
    if (dst.w <= 0 || dst.h <= 0 || !SDL_IntersectRect(&clip, &whole, &bounds)) return;
    if (blend != SDL_BLENDMODE_NONE && tint.a == 0) return;  // blended at no opacity: nothing changes
    const RowStyle style = styleFor(blend, tint);
    const SDL_Rect& box = src.texels.box;
    // A mirrored copy is stretched whole, mirrored, and cut exactly.
    if (flip != SDL_FLIP_NONE) {
        const TexelBox texels = box.w == dst.w && box.h == dst.h ? src.texels : stretchedBox(src, dst.w, dst.h, cache);
        RowStyle mirrored = style;
        if (style.arithmetic == Arithmetic::PixelAlpha) mirrored.arithmetic = Arithmetic::MirroredPixelAlpha;
        blendBox(surface, bounds, texels, dst, mirrored, flip);
        return;
    }
    if (box.w == dst.w && box.h == dst.h) {
        blendBox(surface, bounds, src.texels, dst, style);
        return;
    }
    // Past the picture's edge SDL stretches the whole box first and cuts the result exactly.
    if (dst.x < 0 || dst.y < 0 || dst.x + dst.w > surface->w || dst.y + dst.h > surface->h) {
        blendBox(surface, bounds, stretchedBox(src, dst.w, dst.h, cache), dst, style);
        return;
    }
    CopySource cut = src;
    SDL_Rect to = dst;
    if (!clipStretched(bounds, cut.texels.box, to)) return;
    // Rounding may reach a texel past the box, never past the picture.
    const SDL_Rect picture{0, 0, src.width, src.height};
    if (!SDL_IntersectRect(&cut.texels.box, &picture, &cut.texels.box)) return;
    blendBox(surface, bounds, stretchedBox(cut, to.w, to.h, cache), to, style);
}

}  // namespace engine
