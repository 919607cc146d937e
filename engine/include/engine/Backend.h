// The narrow table a platform backend fills in: drawing, image decoding and text rasterizing.
// The SDL backend and the null backend implement these; the core never names a platform.
#pragma once

#include <string>

#include "engine/DrawList.h"
#include "engine/Image.h"

namespace engine {

// Draws a finished frame. Main thread only.
class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws `list` over a cleared frame; the list is in design units.
    virtual void render(const DrawList& list) = 0;
};

// Turns an image file's bytes into pixels. Called on worker threads, so it must be thread-safe.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // False when the bytes are not a picture it can read.
    [[nodiscard]] virtual bool decode(const std::string& bytes, Image& out) = 0;
};

// How a label's text looks.
struct TextStyle {
    std::string fontFile;  // a path the rasterizer can open
    float fontSize = 24;
    Color4B textColor{255, 255, 255, 255};
    int outlineSize = 0;     // pixels around each glyph, 0 for none
    Color4B outlineColor{0, 0, 0, 255};
    bool shadow = false;
    Vec2 shadowOffset{2, -2};
    Color4B shadowColor{0, 0, 0, 160};
    enum class Align { Left, Center, Right } align = Align::Center;
    float maxLineWidth = 0;  // 0: no wrapping beyond explicit line breaks
};

// Renders text in its colours, outline and shadow included, on transparent pixels. Main thread only.
class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;
    // False when the font cannot be opened; `out` then stays empty.
    [[nodiscard]] virtual bool render(const std::string& utf8, const TextStyle& style, Image& out) = 0;
};

}  // namespace engine
