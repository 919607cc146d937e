// The null backend for headless runs without SDL: counts what would be drawn, reads PNG sizes,
// and renders text as plain boxes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Backend.h"

namespace engine {

// Records what each frame would draw instead of drawing it.
class NullRenderer : public Renderer {
public:
    void render(const DrawList& list) override;
    uint64_t framesRendered() const { return frames_; }
    // Of the last frame rendered.
    size_t lastCommandCount() const { return lastCommands_; }
    size_t lastTriangleCount() const { return lastTriangles_; }

private:
    uint64_t frames_ = 0;
    size_t lastCommands_ = 0;
    size_t lastTriangles_ = 0;
};

// Reads a PNG's size from its header and fills it with opaque grey. Refuses anything that is not a
// complete PNG (bad signature, a chunk cut short or with a wrong checksum, no end chunk).
class NullImageDecoder : public ImageDecoder {
public:
    static constexpr uint8_t kGrey = 128;
    // Larger sides are taken as a broken file.
    static constexpr int kMaxSide = 16384;
    [[nodiscard]] bool decode(const std::string& bytes, Image& out) override;
};

// Renders text as an opaque box in the text colour: each line as wide as its characters (code
// points) times half the font size, lines the font size high, the outline added on every side.
// Lines wrap at the style's line width. Empty text gives an empty image.
class NullFontRasterizer : public FontRasterizer {
public:
    [[nodiscard]] bool render(const std::string& utf8, const TextStyle& style, Image& out) override;
};

// Installs the null decoder and rasterizer and makes the Director draw through a NullRenderer,
// which the call returns (it lives for the whole run).
NullRenderer* installNullBackend();

}  // namespace engine
