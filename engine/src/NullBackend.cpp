// The null backend: frame counting, PNG header reading with grey pixels, and box-shaped text.
#include "engine/NullBackend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/TextureCache.h"

namespace engine {
namespace {

uint32_t bigEndian32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}

// The checksum PNG chunks carry (ISO 3309 / ITU-T V.42).
uint32_t crc32(const std::string& b, size_t from, size_t length) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xffffffffu;
    for (size_t i = from; i < from + length; ++i) c = table[(c ^ uint8_t(b[i])) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Code points of one line of UTF-8 (continuation bytes do not count).
size_t codePoints(const std::string& line) {
    return size_t(std::count_if(line.begin(), line.end(), [](char ch) { return (uint8_t(ch) & 0xc0) != 0x80; }));
}

}  // namespace

void NullRenderer::render(const DrawList& list) {
    ++frames_;
    lastCommands_ = list.commands().size();
    lastTriangles_ = 0;
    for (const DrawCommand& c : list.commands()) lastTriangles_ += c.indices.size() / 3;
}

bool NullImageDecoder::decode(const std::string& bytes, Image& out) {
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return false;
    uint32_t width = 0, height = 0;
    bool header = false;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = bigEndian32(bytes, at);
        if (length > bytes.size() - at - 12) return false;  // cut short
        const std::string type = bytes.substr(at + 4, 4);
        if (crc32(bytes, at + 4, 4 + length) != bigEndian32(bytes, at + 8 + length)) return false;
        if (!header) {
            if (type != "IHDR" || length != 13) return false;
            width = bigEndian32(bytes, at + 8);
            height = bigEndian32(bytes, at + 12);
            if (width == 0 || height == 0 || width > uint32_t(kMaxSide) || height > uint32_t(kMaxSide)) return false;
            header = true;
        } else if (type == "IEND") {
            out.width = int(width);
            out.height = int(height);
            out.rgba.assign(size_t(width) * height * 4, kGrey);
            for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
            return true;
        }
        at += 12 + length;
    }
    return false;  // no end chunk: the file was cut
}

bool NullFontRasterizer::render(const std::string& utf8, const TextStyle& style, Image& out) {
    out = Image{};
    if (utf8.empty()) return true;
    const float charWidth = style.fontSize / 2;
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
            lines += 1;
            widest = std::max(widest, n);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const int outline = std::max(0, style.outlineSize);
    const int shadowX = style.shadow ? int(std::ceil(std::fabs(style.shadowOffset.x))) : 0;
    const int shadowY = style.shadow ? int(std::ceil(std::fabs(style.shadowOffset.y))) : 0;
    const int w = int(std::ceil(float(widest) * charWidth)) + 2 * outline + shadowX;
    const int h = int(std::ceil(float(lines) * style.fontSize)) + 2 * outline + shadowY;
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

NullRenderer* installNullBackend() {
    static auto* renderer = new NullRenderer();
    *renderer = NullRenderer();
    TextureCache::setDecoder(std::make_shared<NullImageDecoder>());
    Label::setRasterizer(std::make_shared<NullFontRasterizer>());
    Director::getInstance()->setRenderer(renderer);
    return renderer;
}

}  // namespace engine
