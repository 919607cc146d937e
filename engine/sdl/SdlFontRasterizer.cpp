// Text pictures: each line rendered by SDL2_ttf as a shape, then laid out and composited in colour.
#include "engine_sdl/SdlFontRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/LineBreak.h"
#include "engine/Utf8.h"

namespace engine {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

SurfacePtr noSurface() { return SurfacePtr(nullptr, SDL_FreeSurface); }

// The line's glyph coverage as white RGBA pixels; null for an empty line.
SurfacePtr shape(TTF_Font* font, const std::string& line) {
    if (line.empty()) return noSurface();
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return noSurface();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return SurfacePtr(rgba, SDL_FreeSurface);
}

int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// A text in Japanese: kana, kanji or the CJK marks, and no Hangul. The game's Korean face carries
// kana too, but with Korean metrics (a hairline long-vowel mark, gaps inside words), so a Japanese
// face, when one is given as a fallback, draws such a text.
bool readsAsJapanese(const std::vector<char32_t>& text) {
    bool japanese = false;
    for (char32_t c : text) {
        if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7A3)) return false;
        japanese = japanese || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
                   (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF9F);
    }
    return japanese;
}

// Straight-alpha "over" of a white coverage surface, painted in `colour`, onto `dst` at (x, y).
void paint(Image& dst, const SDL_Surface* src, int x, int y, Color4B colour) {
    if (!src) return;
    const auto* pixels = static_cast<const uint8_t*>(src->pixels);
    for (int sy = 0; sy < src->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst.height) continue;
        for (int sx = 0; sx < src->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst.width) continue;
            const float a = pixels[sy * src->pitch + sx * 4 + 3] / 255.0f * (colour.a / 255.0f);
            if (a <= 0) continue;
            uint8_t* d = &dst.rgba[(size_t(dy) * size_t(dst.width) + size_t(dx)) * 4];
            const float da = d[3] / 255.0f;
            const float oa = a + da * (1 - a);
            const uint8_t src3[3] = {colour.r, colour.g, colour.b};
            for (int c = 0; c < 3; ++c)
                d[c] = uint8_t(std::lround((src3[c] * a + d[c] * da * (1 - a)) / oa));
            d[3] = uint8_t(std::lround(oa * 255));
        }
    }
}

}  // namespace

SdlFontRasterizer::SdlFontRasterizer() { TTF_Init(); }

SdlFontRasterizer::~SdlFontRasterizer() {
    for (auto& entry : fonts_)
        if (entry.second) TTF_CloseFont(entry.second);
    TTF_Quit();
}

TTF_Font* SdlFontRasterizer::font(const std::string& file, int size, int outline) {
    const auto key = std::make_tuple(file, size, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), size);
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    // A font that failed stays null in the cache: one failed open per key, not one per frame.
    fonts_[key] = f;
    return f;
}

const std::string& SdlFontRasterizer::faceFor(const std::string& utf8, const std::string& file, int size) {
    auto holdsAll = [&](TTF_Font* f, const std::vector<char32_t>& text) {
        for (char32_t c : text)
            if (c >= 0x20 && !TTF_GlyphIsProvided32(f, Uint32(c))) return false;
        return true;
    };
    TTF_Font* own = font(file, size, 0);
    if (!own || fallbacks_.empty()) return file;
    const std::vector<char32_t> text = utf8CodePoints(utf8);
    const bool ownFirst = !readsAsJapanese(text);
    if (ownFirst && holdsAll(own, text)) return file;
    for (const std::string& fallback : fallbacks_)
        if (TTF_Font* f = font(fallback, size, 0); f && holdsAll(f, text)) return fallback;
    return file;
}

bool SdlFontRasterizer::render(const std::string& utf8, const TextStyle& style, Image& out) {
    out = Image{};
    const int size = std::max(1, int(std::lround(style.fontSize)));
    const int pad = std::max(0, style.outlineSize);
    const std::string& face = faceFor(utf8, style.fontFile, size);
    TTF_Font* base = font(face, size, 0);
    TTF_Font* outlined = pad > 0 ? font(face, size, pad) : nullptr;
    if (!base || (pad > 0 && !outlined)) return false;
    if (utf8.empty()) return true;

    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = utf8.find('\n', start);
        breakParagraph(utf8.substr(start, end == std::string::npos ? std::string::npos : end - start),
                       int(style.maxLineWidth), [base](const std::string& piece) { return textWidth(base, piece); },
                       lines);
        if (end == std::string::npos) break;
        start = end + 1;
    }

    struct Line {
        SurfacePtr text = noSurface(), border = noSurface();
        int width = 0;
    };
    std::vector<Line> rendered(lines.size());
    int widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        rendered[i].text = shape(base, lines[i]);
        if (outlined) rendered[i].border = shape(outlined, lines[i]);
        rendered[i].width = rendered[i].text ? rendered[i].text->w : 0;
        widest = std::max(widest, rendered[i].width);
    }

    const int skip = TTF_FontLineSkip(base), height = TTF_FontHeight(base);
    const int shadowX = style.shadow ? int(std::lround(style.shadowOffset.x)) : 0;
    // Shadow offsets are in design units, y up; picture rows grow downwards.
    const int shadowY = style.shadow ? -int(std::lround(style.shadowOffset.y)) : 0;
    const int contentW = std::max(1, widest + 2 * pad);
    const int contentH = skip * int(lines.size() - 1) + height + 2 * pad;
    out.width = contentW + std::abs(shadowX);
    out.height = contentH + std::abs(shadowY);
    out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
    const int originX = shadowX < 0 ? -shadowX : 0, originY = shadowY < 0 ? -shadowY : 0;

    auto lineX = [&](int width) {
        switch (style.align) {
            case TextStyle::Align::Left: return pad;
            case TextStyle::Align::Right: return pad + widest - width;
            case TextStyle::Align::Center: break;
        }
        return pad + (widest - width) / 2;
    };
    // Back to front: the shadow of the whole shape, the outline, then the letters.
    for (int layer = 0; layer < 3; ++layer) {
        for (size_t i = 0; i < rendered.size(); ++i) {
            const int x = originX + lineX(rendered[i].width), y = originY + pad + int(i) * skip;
            const SDL_Surface* silhouette = rendered[i].border ? rendered[i].border.get() : rendered[i].text.get();
            const int sx = rendered[i].border ? x - pad : x, sy = rendered[i].border ? y - pad : y;
            if (layer == 0 && style.shadow) paint(out, silhouette, sx + shadowX, sy + shadowY, style.shadowColor);
            if (layer == 1 && rendered[i].border) paint(out, rendered[i].border.get(), x - pad, y - pad, style.outlineColor);
            if (layer == 2) paint(out, rendered[i].text.get(), x, y, style.textColor);
        }
    }
    return true;
}

}  // namespace engine
