// The null backend: frame counting, PNG header reading with grey pixels, and box-shaped text.
#include "engine/NullBackend.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/PngHeader.h"
#include "engine/TextureCache.h"

namespace engine {
namespace {

// Code points of one line of UTF-8 (continuation bytes do not count).
size_t codePoints(const std::string& line) {
    // Continuation bytes have 10 as their top two bits. In C3 A9 the first byte masks to C0 and
    // counts, the second to 80 and does not.
    return size_t(std::count_if(line.begin(), line.end(), [](char ch) { return (uint8_t(ch) & 0xc0) != 0x80; }));
}

}  // namespace

// Draws nothing. The frame count grows with each call, while the command and triangle counts
// describe the latest list only.
void NullRenderer::render(const DrawList& list) {
    ++frames_;
    lastCommands_ = list.commands().size();
    lastTriangles_ = 0;
    for (const DrawCommand& c : list.commands()) lastTriangles_ += c.indices.size() / 3;
}

// Only the size comes from the file; the pixels are a flat grey. When the header is refused, out
// is left as it was.
bool NullImageDecoder::decode(const std::string& bytes, Image& out) {
    PngHeader header;
    if (!PngHeader::read(bytes, header)) return false;
    out.width = int(header.width);
    out.height = int(header.height);
    out.rgba.assign(size_t(header.width) * header.height * 4, kGrey);
    // The fill above also wrote grey into alpha, so every fourth byte is made opaque.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

// Each character is half the font size wide. At size 20 with a maximum width of 100, a line holds
// 10, so 25 characters make 3 lines and a 100 by 60 image before outline and shadow.
bool NullFontRasterizer::render(const std::string& utf8, const TextStyle& style, Image& out) {
    out = Image{};
    if (utf8.empty()) return true;
    const float charWidth = style.fontSize / 2;
    // Zero means no wrapping. Otherwise at least one character fits, which keeps the division
    // below from dividing by zero.
    const size_t perLine =
        style.maxLineWidth > 0 && charWidth > 0 ? std::max<size_t>(1, size_t(style.maxLineWidth / charWidth)) : 0;
    size_t lines = 0, widest = 0, start = 0;
    for (;;) {
        const size_t end = utf8.find('\n', start);
        const size_t n = codePoints(utf8.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (perLine && n > perLine) {
            lines += (n + perLine - 1) / perLine;
            widest = std::max(widest, perLine);
        } else {
            // An empty line still takes up height.
            lines += 1;
            widest = std::max(widest, n);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const int outline = std::max(0, style.outlineSize);
    const int shadowX = style.shadow ? int(std::ceil(std::fabs(style.shadowOffset.x))) : 0;
    const int shadowY = style.shadow ? int(std::ceil(std::fabs(style.shadowOffset.y))) : 0;
    // The outline widens both sides, the shadow just one, whichever way it falls.
    const int w = int(std::ceil(float(widest) * charWidth)) + 2 * outline + shadowX;
    const int h = int(std::ceil(float(lines) * style.fontSize)) + 2 * outline + shadowY;
    // Text of nothing but line breaks succeeds with an empty image.
    if (widest == 0 || w <= 0 || h <= 0) return true;
    out.width = w;
    out.height = h;
    out.rgba.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < out.rgba.size(); i += 4) {
        out.rgba[i] = style.textColor.r;
        out.rgba[i + 1] = style.textColor.g;
        out.rgba[i + 2] = style.textColor.b;
        out.rgba[i + 3] = style.textColor.a;
    }
    return true;
}

// One renderer serves every call and is reset in place, so pointers returned earlier stay valid
// but lose their counts.
NullRenderer* installNullBackend() {
    static auto* renderer = new NullRenderer();
    *renderer = NullRenderer();
    TextureCache::setDecoder(std::make_shared<NullImageDecoder>());
    Label::setRasterizer(std::make_shared<NullFontRasterizer>());
    Director::getInstance()->setRenderer(renderer);
    return renderer;
}

}  // namespace engine
