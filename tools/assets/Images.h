// The separate pictures the game loads by file name: backgrounds, logo, badges, effects, previews.
#pragma once

#include <string>

#include "Canvas.h"

namespace assets {

void writeImages(const std::string& outDir);

// The tutorial's phone screen number `n` (0-6) without words; the localized ones add their words.
void drawPhoneScreen(cairo_t* cr, const Box& b, int n);

// The digit sheets: score, result, level-up (one row of cells from "0").
void writeCharSheets(const std::string& outDir);

}  // namespace assets
