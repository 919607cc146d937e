// Character-map labels: text drawn from a sheet of fixed-size cells, one quad per character.
#pragma once

#include <string>

#include "engine/DrawList.h"
#include "engine/Node.h"
#include "engine/Texture2D.h"

namespace engine {

class LabelAtlas : public Node {
public:
    // Cells of `itemWidth` x `itemHeight` pixels, row by row from the sheet's top-left; the first
    // cell is character `startCharMap`. A missing sheet gives a label that sizes itself but draws nothing.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startCharMap);

    // Changes the text; the content size becomes (characters x cell width, cell height).
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Texture2D* getTexture() const { return texture_.get(); }

    // Alpha (normal) or additive blending of the characters.
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    // One quad per character that has a cell; a character without one leaves its gap.
    void draw(DrawContext& ctx) override;

protected:
    LabelAtlas() = default;

private:
    RefPtr<Texture2D> texture_;
    std::string text_;
    int itemWidth_ = 0, itemHeight_ = 0, startChar_ = 0;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
