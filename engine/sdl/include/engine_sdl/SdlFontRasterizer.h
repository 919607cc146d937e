// Label text through SDL2_ttf: colour, outline, shadow, alignment, line breaks and wrapping.
#pragma once

#include <map>
#include <string>
#include <tuple>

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
    bool render(const std::string& utf8, const TextStyle& style, Image& out) override;

private:
    // Opened once per (file, size, outline) and kept.
    TTF_Font* font(const std::string& file, int size, int outline);

    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
};

}  // namespace engine
