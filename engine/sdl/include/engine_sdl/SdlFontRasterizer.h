// Label text through SDL2_ttf: colour, outline, shadow, alignment, line breaks and wrapping.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Backend.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class SdlFontRasterizer : public FontRasterizer {
public:
    SdlFontRasterizer();
    ~SdlFontRasterizer() override;
    SdlFontRasterizer(const SdlFontRasterizer&) = delete;
    SdlFontRasterizer& operator=(const SdlFontRasterizer&) = delete;

    // Lines break at '\n' and, with a maximum width, between words (inside a word too long for a
    // line, between characters). Empty text gives an empty picture and true.
    [[nodiscard]] bool render(const std::string& utf8, const TextStyle& style, Image& out) override;

    // Faces to draw a text in when the label's own font lacks one of its characters, and to draw
    // Japanese texts in (the game's Korean face has kana of its own, with Korean metrics): the first
    // that has every character draws the whole text.
    void setFallbackFonts(std::vector<std::string> files) { fallbacks_ = std::move(files); }

private:
    // The label's font file, or the first fallback holding every character of `utf8`: tried first for
    // a Japanese text, else only when the label's own font lacks a character.
    const std::string& faceFor(const std::string& utf8, const std::string& file, int size);
    // Opened once per (file, size, outline) and kept.
    TTF_Font* font(const std::string& file, int size, int outline);

    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    std::vector<std::string> fallbacks_;
};

}  // namespace engine
