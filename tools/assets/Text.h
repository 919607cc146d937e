// Words drawn into pictures: the three font faces and text layout with outline and fitting.
#pragma once

#include <string>

#include "Canvas.h"

namespace assets {

// The player's language as the game numbers it.
enum class Lang { En = 0, Ko = 1, Ja = 2 };

// Which face a text is set in. Display words use the Latin display font in English; Korean always
// uses the Korean font and Japanese the kana-capable one, whatever the role.
enum class Role { Display, Body };

struct FontFiles {
    std::string latin;     // the display font shipped as "Valken.ttf"
    std::string korean;    // "NanumBarunGothicBold.ttf"
    std::string japanese;  // a font with kana and kanji, used only while drawing
};

// Loads the faces; call once before any text is drawn. Throws when a file cannot be read.
void loadFonts(const FontFiles& files);
void unloadFonts();

enum class Align { Start, Centre, End };

struct TextStyle {
    double size = 32;
    Rgb fill = ink::white;
    Rgb outline = ink::outline;
    double outlineWidth = 0;  // total stroke width behind the fill; 0 for none
    bool shadow = false;      // a soft shadow below and right
    Role role = Role::Display;
    Align align = Align::Centre;
    double lineSpacing = 1.25;
};

// Draws `text` (UTF-8, "\n" between lines) in `lang` inside `box`: aligned horizontally by
// style.align, centred vertically, and shrunk until it fits the box.
void drawText(cairo_t* cr, const std::string& text, Lang lang, const Box& box, TextStyle style);

// Leaves the outline of the fitted text (as drawText would place it) as the current path.
void textPath(cairo_t* cr, const std::string& text, Lang lang, const Box& box, TextStyle style);

// Leaves the outline of `text` as the current path, scaled so its ink (not its line box) fills
// `box` as far as it can without distorting; for digits and single glyphs in fixed cells.
void inkPath(cairo_t* cr, const std::string& text, Lang lang, const Box& box, Role role = Role::Display);

// Width and height `text` takes at style.size.
void measureText(cairo_t* cr, const std::string& text, Lang lang, const TextStyle& style, double& width,
                 double& height);

// Latin display words (banners, button faces that carry no text image), same in every language.
void drawWord(cairo_t* cr, const std::string& text, const Box& box, TextStyle style);

}  // namespace assets
