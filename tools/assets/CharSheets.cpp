// The digit sheets read by the game's character-map labels: one row of fixed cells from "0".
#include "Images.h"
#include "Text.h"

namespace assets {
namespace {

void digits(const std::string& path, int cw, int ch, const Rgb& top, const Rgb& bottom, double outline) {
    Canvas c(cw * 10, ch);
    cairo_t* cr = c.cr();
    for (int d = 0; d < 10; ++d) {
        Box cell{double(cw * d), 0, double(cw), double(ch)};
        // Every digit gets the same height; the narrow "1" stays narrow, centred in its cell.
        Box ink = cell.inset(outline / 2 + 1.5);
        inkPath(cr, std::to_string(d), Lang::En, Box{ink.x, ink.y, ink.w, ink.h});
        draw::strokeKeep(cr, ink::outline, outline);
        draw::fillVertical(cr, cell, top, bottom);
    }
    c.savePng(path);
}

}  // namespace

void writeCharSheets(const std::string& out) {
    digits(out + "/game_score_r.png", 36, 40, Rgb::hex(0xffd0d4), Rgb::hex(0xff5060), 6);
    digits(out + "/game_score_b.png", 36, 40, Rgb::hex(0xd0e0ff), Rgb::hex(0x4a88ff), 6);
    digits(out + "/font_result.png", 24, 25, Rgb::hex(0xffffff), Rgb::hex(0xffe07a), 4);
    digits(out + "/font_lvup.png", 58, 63, Rgb::hex(0xfff6b0), Rgb::hex(0xff9a1a), 9);
}

}  // namespace assets
