// TTF labels: text rendered through the installed font rasterizer, cached per text and style.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/Backend.h"
#include "engine/DrawList.h"
#include "engine/Node.h"
#include "engine/Texture2D.h"

namespace engine {

using TextHAlignment = TextStyle::Align;

// A font file and size; `outlineSize` is the outline the font is set up with (0 for none).
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
    int outlineSize = 0;
    TTFConfig() = default;
    TTFConfig(std::string file, float size, int outline = 0)
        : fontFilePath(std::move(file)), fontSize(size), outlineSize(outline) {}
};

class Label : public Node {
public:
    // Text in `fontFile` (a resource name or an absolute path) at `fontSize`. Non-zero `dimensions`
    // fix the content size; their width also wraps the text.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment align = TextHAlignment::Left);
    // Text in the config's font; the config's outline size is switched on in black.
    // `maxLineWidth` > 0 wraps lines at that width.
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment align = TextHAlignment::Left, float maxLineWidth = 0);

    // Changes the text; nothing is rendered again when it is the same. The content size follows.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    // Another font, size or font outline; a missing font file is recorded.
    void setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return config_; }
    // The colour of the glyphs themselves (the node's colour tints the whole rendering on top).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return style_.textColor; }
    // Outline of `size` pixels (below 1: the config's outline size, or 1 when it has none).
    void enableOutline(const Color4B& color, int size = -1);
    void enableShadow(const Color4B& color = Color4B{0, 0, 0, 160}, const Size& offset = Size(2, -2));
    // Switches outline and shadow off.
    void disableEffect();
    // How lines sit against each other, and the text within its dimensions.
    void setAlignment(TextHAlignment align);
    TextHAlignment getAlignment() const { return style_.align; }
    // Wraps lines longer than `width` (0: only at explicit line breaks).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return style_.maxLineWidth; }
    // A fixed content size (0 on an axis: that axis follows the text); the width also wraps.
    // The text sits at the top, placed across by the alignment.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }

    // Alpha (normal) or additive blending of the text's quad.
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    // The rendered text (null when it could not be rendered, or the text is empty).
    Texture2D* getTexture();
    // The full style handed to the rasterizer.
    const TextStyle& getTextStyle() const { return style_; }

    // One quad of the rendering in the displayed colour and opacity.
    void draw(DrawContext& ctx) override;

    // The rasterizer every label renders through; null until a backend installs one.
    static void setRasterizer(std::shared_ptr<FontRasterizer> rasterizer);
    static FontRasterizer* getRasterizer();
    // Renderings kept for reuse (the most recently used ones, up to a bound).
    static size_t cachedRenderings();
    static void clearCache();

protected:
    // Anchored at the centre, so a position places its middle.
    Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

private:
    void applyConfig(const TTFConfig& config);
    void refresh();
    void layout();

    std::string text_;
    TTFConfig config_;
    TextStyle style_;
    Size dimensions_;
    RefPtr<Texture2D> texture_;
    BlendMode blend_ = BlendMode::Alpha;
    bool dirty_ = true;
};

}  // namespace engine
