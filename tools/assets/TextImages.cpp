// The pictures that carry words, each in its Korean (".png"), Japanese ("_ja.png") and English
// ("_en.png") variant. Panel pictures put their captions where the game puts the numbers they name.
#include "TextImages.h"

#include <cmath>
#include <functional>

#include "Images.h"
#include "Motifs.h"
#include "Words.h"

namespace assets {
namespace {

using Painter = std::function<void(cairo_t*, Lang, const Box&)>;

// Paints each picture that carries words once per language and saves the variants as PNG files.
// writeTextImages runs the groups in turn; each hands write3 a file stem, a pixel size and a
// painter, and write3 calls the painter with a new canvas for each language. Painters look up
// their words with caption(key).in(lang) and set them through the text functions, so the fonts
// must be loaded first. Panel painters take heights from the bottom of the picture, which line and
// slot turn into cairo's downward y.
const Lang languages[] = {Lang::Ko, Lang::Ja, Lang::En};

// Korean is the variant without a language suffix: "title_text" becomes "title_text.png",
// "title_text_ja.png" and "title_text_en.png".
std::string variant(const std::string& base, Lang lang) {
    return base + (lang == Lang::Ko ? ".png" : lang == Lang::Ja ? "_ja.png" : "_en.png");
}

// Each language gets its own canvas, so nothing painted or set for one carries over to the next.
// The painter runs before this returns, which is why callers can capture loop variables by
// reference.
void write3(const std::string& out, const std::string& base, int w, int h, const Painter& paint) {
    for (Lang lang : languages) {
        Canvas c(w, h);
        paint(c.cr(), lang, c.box());
        c.savePng(out + "/" + variant(base, lang));
    }
}

TextStyle plain(double size, const Rgb& fill = ink::white, double outline = 0, Align align = Align::Centre,
                Role role = Role::Display) {
    // Shadow, outline colour and line spacing keep their TextStyle defaults; a caller that needs
    // another value sets it on the result.
    TextStyle s;
    s.size = size;
    s.fill = fill;
    s.outlineWidth = outline;
    s.align = align;
    s.role = role;
    return s;
}

// A line of words given in the game's own coordinates: centre y measured from the picture's bottom.
void line(cairo_t* cr, const std::string& text, Lang lang, double x0, double x1, double yUp, double height,
          const Box& pic, TextStyle s) {
    // The box top is the picture height less yUp less half the height. In a 627 high picture, yUp
    // 570 and height 24 give a top of 45, so the middle lies at 57, which is 570 up from the
    // bottom.
    drawText(cr, text, lang, Box{x0, pic.h - yUp - height / 2, x1 - x0, height}, s);
}

// A value slot behind a number the game draws, in the game's coordinates (centre y from the bottom).
void slot(cairo_t* cr, double x0, double x1, double yUp, double height, const Box& pic, const Rgb& c) {
    // Uses the same flip as line, so a slot and a caption given the same yUp share a middle. The
    // corner radius follows the height: a 34 high slot gets 13.6.
    draw::roundRect(cr, Box{x0, pic.h - yUp - height / 2, x1 - x0, height}, height * 0.4);
    draw::fill(cr, c);
}

void fancyWord(cairo_t* cr, const std::string& text, Lang lang, const Box& box, const Rgb& top, const Rgb& bottom,
               double size) {
    // textPath strokes nothing, so the outline width here only reserves room when the word is
    // fitted. The visible strokes are the two below.
    TextStyle s = plain(size, ink::white, size * 0.16);
    textPath(cr, text, lang, box, s);
    // The wide dark stroke goes first, the narrower white one over it and the gradient last. At
    // size 120 they reach 12 and 4.8 beyond the letter edge, leaving a white rim inside a dark
    // one. Both widths follow `size` as passed, not the fitted size.
    draw::strokeKeep(cr, ink::outline, size * 0.2);
    draw::strokeKeep(cr, ink::white, size * 0.08);
    // The gradient gets a band `size` high rather than the whole box, so the colour change falls
    // on the letters.
    draw::fillVertical(cr, box.centred(box.w, size), top, bottom, true);
    // The fill keeps the path, so it is cleared here to stay out of whatever the painter draws
    // next.
    cairo_new_path(cr);
}

void darkPanel(cairo_t* cr, const Box& b, const Rgb& tint) {
    // The inset of 3 leaves room for the outer half, 2.5, of the 5 wide border, which would
    // otherwise be cut off at the picture's edge.
    Box p = b.inset(3);
    draw::roundRect(cr, p, 22);
    draw::fillVertical(cr, p, tint.darker(0.45).withAlpha(0.92), tint.darker(0.7).withAlpha(0.92), true);
    draw::stroke(cr, ink::outline, 5);
    // The light inner line sits 7 further in, clear of the dark border, with a smaller radius so
    // its corners follow the outer ones.
    draw::roundRect(cr, p.inset(7), 16);
    draw::stroke(cr, tint.lighter(0.3).withAlpha(0.6), 2.5);
}

void buttonTexts(const std::string& out) {
    struct B { const char* base; int w, h; };
    // `base` is both the file stem and the caption key, so a new entry needs a caption of the same
    // name. The sizes are pixels.
    const B list[] = {{"btn_text_ready", 250, 64},   {"btn_text_unready", 250, 64}, {"btn_text_exit", 250, 64},
                      {"btn_text_make", 250, 64},    {"btn_text_join", 250, 64},    {"btn_text_resume", 250, 64},
                      {"btn_text_retry", 250, 64},   {"btn_text_opexit", 260, 60},  {"btn_text_opreset", 260, 60},
                      {"btn_text_opsize", 260, 60},  {"btn_text_opalpha", 260, 60}, {"btn_text_upgrade", 160, 50},
                      {"btn_text_custom", 250, 54},  {"btn_text_getcoin", 260, 42}};
    for (const B& b : list)
        write3(out, b.base, b.w, b.h, [&](cairo_t* cr, Lang lang, const Box& box) {
            // Lettering scales with the button: a height of 50 gives size 36 and outline 7. Longer
            // words are shrunk further by drawText.
            drawText(cr, caption(b.base).in(lang), lang, box.inset(2), plain(b.h * 0.72, ink::white, b.h * 0.14));
        });
    // Control types: grey words on the plain button, yellow on the chosen one.
    for (const char* base : {"btn_text_touch1", "btn_text_touch2", "btn_text_joypad1", "btn_text_joypad2"})
        for (int chosen = 0; chosen < 2; ++chosen)
            write3(out, std::string(base) + (chosen ? "y" : "g"), 260, 60, [&](cairo_t* cr, Lang lang, const Box& box) {
                // The caption is looked up by `base` without the "g" or "y" that goes into the
                // file name, so both colours carry the same words.
                Rgb fill = chosen ? Rgb::hex(0xffe14a) : Rgb::hex(0xdcdfea);
                drawText(cr, caption(base).in(lang), lang, box.inset(2), plain(42, fill, 8));
            });
}

void titles(const std::string& out) {
    write3(out, "title_text", 560, 190, [](cairo_t* cr, Lang lang, const Box& b) {
        // Top left corners for four 48 by 46 pieces, each 4 from the picture's edges: 52 is 48 + 4
        // and 50 is 46 + 4. The loop's k picks the corner as k - 1 and is also passed on to the
        // piece.
        const double corner[][2] = {{4, 4}, {b.w - 52, 4}, {4, b.h - 50}, {b.w - 52, b.h - 50}};
        for (int k = 1; k <= 4; ++k) motif::piece(cr, Box{corner[k - 1][0], corner[k - 1][1], 48, 46}, k, 0);
        // The side inset of 58 keeps the word clear of the corner pieces, which end 52 in from
        // each side.
        fancyWord(cr, caption("title_text").in(lang), lang, b.inset(58, 24), Rgb::hex(0xfff27a), Rgb::hex(0xff6a2a), 120);
    });
    write3(out, "title_touch", 520, 70, [](cairo_t* cr, Lang lang, const Box& b) {
        drawText(cr, caption("title_touch").in(lang), lang, b.inset(4), plain(50, ink::white, 9));
    });
    for (const char* base : {"upgrade_title", "joy_title"})
        write3(out, base, 380, 58, [&](cairo_t* cr, Lang lang, const Box& b) {
            drawText(cr, caption(base).in(lang), lang, b.inset(2), plain(44, ink::white, 8, Align::Start));
        });
    write3(out, "title_result", 360, 70, [](cairo_t* cr, Lang lang, const Box& b) {
        drawText(cr, caption("title_result").in(lang), lang, b.inset(2), plain(56, Rgb::hex(0xffe14a), 9));
    });
    write3(out, "text_winstreak", 110, 40, [](cairo_t* cr, Lang lang, const Box& b) {
        drawText(cr, caption("text_winstreak").in(lang), lang, b.inset(1), plain(30, Rgb::hex(0xfff2b0), 6, Align::Start));
    });
    for (int i = 0; i < 4; ++i) {
        std::string base = "lobby_text_" + std::to_string(i);
        write3(out, base, 900, 140, [&](cairo_t* cr, Lang lang, const Box& b) {
            const std::string& text = caption(base).in(lang);
            // The caption must hold a newline: what precedes it is the heading and the rest is the
            // smaller line. Without one, npos + 1 wraps to 0 and the whole text would be set in
            // both places.
            size_t nl = text.find('\n');
            // The two boxes split the 140 high picture into 4..82 and 88..134, so each part is
            // fitted on its own and a long second line does not shrink the heading.
            drawText(cr, text.substr(0, nl), lang, Box{b.x, b.y + 4, b.w, 78}, plain(66, Rgb::hex(0xffe14a), 10));
            drawText(cr, text.substr(nl + 1), lang, Box{b.x, b.y + 88, b.w, 46}, plain(34, ink::white, 6, Align::Centre, Role::Body));
        });
    }
    // These run from 0 to 12, while the classname pictures below start at 1, so a caption
    // "classtext0" is needed but no "classname0".
    for (int c = 0; c <= 12; ++c) {
        std::string base = "classtext" + std::to_string(c);
        write3(out, base, 300, 46, [&](cairo_t* cr, Lang lang, const Box& b) {
            drawText(cr, caption(base).in(lang), lang, b.inset(2), plain(36, Rgb::hex(0xfff2b0), 7));
        });
    }
    for (int n = 1; n <= 12; ++n) {
        std::string base = "classname" + std::to_string(n);
        write3(out, base, 160, 36, [&](cairo_t* cr, Lang lang, const Box& b) {
            drawText(cr, caption(base).in(lang), lang, b.inset(1), plain(28, ink::white, 6));
        });
    }
}

// The single-play counters: captions over seven rows whose numbers the game draws at the right.
void singleBack(cairo_t* cr, Lang lang, const Box& b) {
    darkPanel(cr, b, Rgb::hex(0x5a3a92));
    // Row middles measured up from the bottom of the 627 high picture, listed from top to bottom.
    // They pair with `caps` by index, so both lists must change together.
    const double rows[] = {570, 480, 387, 294, 200, 108, 13};
    const char* caps[] = {"cap_time", "cap_maxchain", "cap_clears", "cap_garbage", "cap_time", "cap_chain", "cap_attack"};
    TextStyle cap = plain(20, Rgb::hex(0xffe07a), 4, Align::Start);
    for (int i = 0; i < 7; ++i) {
        double y = rows[i];
        // The lowest row, 13, is raised to 18 so that its 34 high slot stays inside the picture:
        // it then starts at 1 instead of -4.
        slot(cr, 16, b.w - 6, std::max(y, 18.0), 34, b, Rgb{0, 0, 0, 0.35});
        // A caption sits 30 above its row. Being 24 high it begins 18 above the middle, just over
        // the slot's top edge at 17.
        line(cr, caption(caps[i]).in(lang), lang, 18, b.w - 16, std::max(y, 18.0) + 30, 24, b, cap);
    }
    // The minutes-seconds colons, and in Korean and Japanese the unit after each count.
    TextStyle colon = plain(26, ink::white, 4);
    line(cr, ":", lang, 233, 252, 572, 30, b, colon);
    line(cr, ":", lang, 233, 252, 202, 30, b, colon);
    if (lang != Lang::En) {
        TextStyle unit = plain(20, ink::white, 4, Align::Start);
        // Where a unit starts depends on the language and the row: the two block rows use `far`,
        // the chain and times rows `near`.
        double near = lang == Lang::Ko ? 247 : 242, far = lang == Lang::Ko ? 275 : 268;
        line(cr, caption("unit_chain").in(lang), lang, near, b.w - 8, 480, 26, b, unit);
        line(cr, caption("unit_times").in(lang), lang, near, b.w - 8, 387, 26, b, unit);
        line(cr, caption("unit_blocks").in(lang), lang, far, b.w - 6, 294, 26, b, unit);
        line(cr, caption("unit_chain").in(lang), lang, near, b.w - 8, 108, 26, b, unit);
        // Drawn at 18 rather than 13 to match the raised slot of the last row.
        line(cr, caption("unit_blocks").in(lang), lang, far, b.w - 6, 18, 26, b, unit);
    }
    // The last chain's three rows form a group of their own.
    cairo_move_to(cr, 16, b.h - 262);
    cairo_line_to(cr, b.w - 16, b.h - 262);
    draw::stroke(cr, Rgb{1, 1, 1, 0.4}, 2);
    line(cr, caption("cap_lastchain").in(lang), lang, 16, b.w - 16, 262, 22, b,
         plain(18, ink::white, 4, Align::Centre));
}

void gameInfo(cairo_t* cr, Lang lang, const Box& b, int side) {
    // `side` only chooses the panel colour here; the layout is the same for both sides.
    darkPanel(cr, b, sideColour(side));
    double w = b.w;
    slot(cr, 108, w - 14, 520, 52, b, Rgb{0, 0, 0, 0.35});                   // name
    slot(cr, 24, 148, 457, 40, b, Rgb{0, 0, 0, 0.35});                       // level
    slot(cr, 168, w - 24, 457, 40, b, Rgb{0, 0, 0, 0.35});                   // rating
    // The star takes the left end of the rating slot: centred at 188 with radius 13, it starts at
    // 175, inside the slot's edge at 168.
    draw::star(cr, 188, b.h - 457, 13, 6, 5);
    draw::fillKeep(cr, Rgb::hex(0xffe14a));
    draw::stroke(cr, ink::outline, 2);
    // Fits the narrow gap between the slots: the rating slot ends at 477, the name slot starts at
    // 494, and this caption covers 477 to 493.
    line(cr, caption("cap_rating").in(lang), lang, 168, w - 24, 485, 16, b, plain(14, Rgb::hex(0xffe07a), 3));
    const double rows[] = {390, 348, 308, 266};
    const char* caps[] = {"cap_win", "cap_lose", "cap_draw", "cap_cut"};
    for (int i = 0; i < 4; ++i) {
        // Alternating opacity stripes the four rows. At 36 high and 40 to 42 apart, the stripes
        // leave gaps of 4 to 6.
        slot(cr, 24, w - 24, rows[i], 36, b, Rgb{1, 1, 1, i % 2 ? 0.06 : 0.12});
        line(cr, caption(caps[i]).in(lang), lang, 36, 240, rows[i], 30, b, plain(24, ink::white, 5, Align::Start));
    }
    // The rule at 229 falls between the last row, which ends at 248, and the total's slot, which
    // starts at 216.
    cairo_move_to(cr, 24, b.h - 229);
    cairo_line_to(cr, w - 24, b.h - 229);
    draw::stroke(cr, Rgb{1, 1, 1, 0.5}, 2);
    slot(cr, 24, w - 24, 196, 40, b, Rgb{0, 0, 0, 0.3});
    line(cr, caption("cap_total").in(lang), lang, 36, 250, 196, 30, b, plain(24, Rgb::hex(0xfff45c), 5, Align::Start));
    line(cr, caption("cap_items").in(lang), lang, 20, w - 20, 165, 20, b, plain(16, Rgb::hex(0xffe07a), 3));
    slot(cr, 18, w - 18, 90, 140, b, Rgb{0, 0, 0, 0.25});
}

void infoBack(cairo_t* cr, Lang lang, const Box& b) {
    darkPanel(cr, b, Rgb::hex(0x5a3a92));
    double w = b.w;
    // Upper part, seen when the panel is slid down: class, rating and the counters.
    slot(cr, 70, w - 70, 417, 40, b, Rgb{0, 0, 0, 0.35});
    // Column middles shared by both rows of counters. They are 115 apart, so the 104 wide slots
    // leave 11 between them and the 112 wide captions leave 3.
    const double xs[] = {100, 215, 330};
    const char* row1[] = {"cap_win", "cap_lose", "cap_draw"};
    const char* row2[] = {"cap_cut", "cap_streak", "cap_beststreak"};
    TextStyle cap = plain(17, Rgb::hex(0xffe07a), 4);
    for (int i = 0; i < 3; ++i) {
        slot(cr, xs[i] - 52, xs[i] + 52, 315, 40, b, Rgb{0, 0, 0, 0.35});
        // Captions sit 37 above their slot's middle in both rows (352 over 315, 257 over 220), so
        // a row moves only if both numbers change alike.
        line(cr, caption(row1[i]).in(lang), lang, xs[i] - 56, xs[i] + 56, 352, 22, b, cap);
        slot(cr, xs[i] - 52, xs[i] + 52, 220, 40, b, Rgb{0, 0, 0, 0.35});
        line(cr, caption(row2[i]).in(lang), lang, xs[i] - 56, xs[i] + 56, 257, 22, b, cap);
    }
    // Only two columns here, with slots 140 wide: they cover 80 to 220 and 250 to 390.
    const double xs3[] = {150, 320};
    const char* row3[] = {"cap_coinbonus", "cap_expbonus"};
    for (int i = 0; i < 2; ++i) {
        slot(cr, xs3[i] - 70, xs3[i] + 70, 161, 40, b, Rgb{0, 0, 0, 0.35});
        line(cr, caption(row3[i]).in(lang), lang, xs3[i] - 80, xs3[i] + 80, 196, 22, b, cap);
    }
    // Lower strip, always seen under the top bar: badge, name, level and experience bar.
    cairo_move_to(cr, 14, b.h - 124);
    cairo_line_to(cr, w - 14, b.h - 124);
    draw::stroke(cr, Rgb{1, 1, 1, 0.5}, 2);
    line(cr, caption("cap_profile").in(lang), lang, 14, w - 14, 138, 16, b, plain(14, Rgb{1, 1, 1, 0.7}, 0));
}

void textResult(cairo_t* cr, Lang lang, const Box& b) {
    // Game coordinates of the result panel, shifted to this picture (centred 30 above the panel's centre).
    auto X = [](double px) { return px - 30; };
    auto Y = [](double py) { return py - 125; };
    // End alignment puts each caption's last letter next to its value slot: the left captions stop
    // at 262 and the slots start at 268.
    TextStyle cap = plain(26, ink::outline, 0, Align::End, Role::Body);
    line(cr, caption("cap_ratechange").in(lang), lang, X(50), X(262), Y(450), 34, b, cap);
    line(cr, caption("cap_coinbonus").in(lang), lang, X(420), X(600), Y(450), 34, b, cap);
    line(cr, caption("cap_maxchain").in(lang), lang, X(50), X(262), Y(392), 34, b, cap);
    line(cr, caption("cap_expbonus").in(lang), lang, X(420), X(600), Y(392), 34, b, cap);
    for (double py : {450.0, 392.0}) {
        slot(cr, X(268), X(382), Y(py), 44, b, Rgb::hex(0x7a4a2a, 0.18));
        slot(cr, X(606), X(714), Y(py), 44, b, Rgb::hex(0x7a4a2a, 0.18));
    }
    cairo_move_to(cr, X(50), b.h - Y(345));
    cairo_line_to(cr, X(770), b.h - Y(345));
    draw::stroke(cr, Rgb::hex(0xc49a5c), 3);
    const double rows[] = {293, 230, 170};
    const char* caps[] = {"cap_rating", "cap_coins", "cap_exp"};
    for (int i = 0; i < 3; ++i) {
        slot(cr, X(360), X(752), Y(rows[i]), 54, b, Rgb::hex(0xffffff, 0.9));
        // The slot has already been filled, so the same rectangle is built again for the border.
        // The 27 is half the 54 height, matching the flip inside slot.
        draw::roundRect(cr, Box{X(360), b.h - Y(rows[i]) - 27, X(752) - X(360), 54}, 21);
        draw::stroke(cr, Rgb::hex(0xc49a5c), 3);
        line(cr, caption(caps[i]).in(lang), lang, X(110), X(345), Y(rows[i]), 44, b,
             plain(36, Rgb::hex(0x6a3a1a), 0, Align::Start, Role::Body));
    }
    // The star, coin and badge share the middle X(80) and the heights of the three rows above, so
    // moving a row means moving its icon too. The captions start at X(110), clear of all three.
    draw::star(cr, X(80), b.h - Y(293), 20, 9, 5);
    draw::fillKeep(cr, Rgb::hex(0xffc21a));
    draw::stroke(cr, ink::outline, 2.5);
    draw::coin(cr, X(80), b.h - Y(230), 19);
    // Built by hand around the same middle: 58 + 44 / 2 is 80, and the 15 is half the height.
    Box xp{X(58), b.h - Y(170) - 15, 44, 30};
    draw::roundRect(cr, xp, 15);
    draw::fillKeep(cr, Rgb::hex(0x3fc84a));
    draw::stroke(cr, ink::outline, 2.5);
    // drawWord takes no language, so the badge reads the same in all three variants.
    drawWord(cr, "XP", xp.inset(6, 3), plain(20, ink::white, 4));
}

void lvupSubBack(cairo_t* cr, Lang lang, const Box& b) {
    // The same idea as in textResult with other offsets. The columns 175, 410 and 645 become 115,
    // 350 and 585, so the 210 wide slots leave 10 free at either end of the 700 wide picture.
    auto X = [](double px) { return px - 60; };
    auto Y = [](double py) { return py - 115; };
    const double xs[] = {175, 410, 645};
    const char* caps[] = {"cap_reward", "cap_expbonus", "cap_coinbonus"};
    for (int i = 0; i < 3; ++i) {
        slot(cr, X(xs[i]) - 105, X(xs[i]) + 105, Y(165), 52, b, Rgb::hex(0x2a1a48, 0.75));
        line(cr, caption(caps[i]).in(lang), lang, X(xs[i]) - 112, X(xs[i]) + 112, Y(218), 34, b,
             plain(24, Rgb::hex(0x6a3a1a), 0, Align::Centre, Role::Body));
    }
    // Only the first slot holds a coin. Its middle is at 31 with radius 16, so it starts 5 inside
    // the slot's left edge.
    draw::coin(cr, X(175) - 84, b.h - Y(165), 16);
}

void descriptions(const std::string& out) {
    for (int i = 0; i < 3; ++i) {
        std::string base = "item_text_" + std::to_string(i);
        write3(out, base, 480, 150, [&](cairo_t* cr, Lang lang, const Box& b) {
            const std::string& text = caption(base).in(lang);
            // The first line is the heading and everything after it the description, which may
            // itself have several lines, since drawText splits them. As with the lobby texts, the
            // caption needs a newline.
            size_t nl = text.find('\n');
            drawText(cr, text.substr(0, nl), lang, Box{b.x + 6, b.y + 2, b.w - 12, 44},
                     plain(36, Rgb::hex(0xff7a2a), 6, Align::Start));
            drawText(cr, text.substr(nl + 1), lang, Box{b.x + 6, b.y + 50, b.w - 12, 96},
                     plain(28, Rgb::hex(0x4a2a1a), 0, Align::Start, Role::Body));
        });
    }
    for (int i = 0; i <= 10; ++i) {
        std::string base = "help_text_" + std::to_string(i);
        write3(out, base, 740, 200, [&](cairo_t* cr, Lang lang, const Box& b) {
            draw::roundRect(cr, b.inset(2), 24);
            draw::fill(cr, Rgb{0.1, 0.05, 0.2, 0.55});
            TextStyle s = plain(34, ink::white, 6, Align::Start, Role::Body);
            // The wider spacing counts when the text is fitted. In the 168 high box three lines
            // keep size 34, but four need 3 * 45.9 + 43.4 = 181.1 and are shrunk.
            s.lineSpacing = 1.35;
            drawText(cr, caption(base).in(lang), lang, b.inset(22, 16), s);
        });
    }
}

void comboSheet(const std::string& out) {
    // The sheet is 14 cells of 68: digits 0 to 9, the leading "1" in cell 10, and the word across
    // cells 11 to 13. Code that cuts the sheet depends on this order and width.
    write3(out, "game_combo", 68 * 14, 68, [](cairo_t* cr, Lang lang, const Box& b) {
        for (int i = 0; i <= 10; ++i) {
            Box cell{b.x + 68.0 * i, b.y, 68, 68};
            // Cell 10 is the narrow leading "1" of 10-19, set against the digit after it.
            std::string d = i < 10 ? std::to_string(i) : "1";
            // The narrow "1" ends at 62 of 68, leaving 6 on the right. That and the insets of the
            // other digits leave room for the 5 that the 10 wide stroke adds outside the ink.
            Box at = i < 10 ? cell.inset(7, 6) : Box{cell.x + 34, cell.y + 6, 28, 56};
            // Digits are set as English in each variant, so only the word at the end differs
            // between languages.
            inkPath(cr, d, Lang::En, at);
            draw::strokeKeep(cr, ink::outline, 10);
            // The gradient spans the whole cell rather than the glyph, so the colours line up from
            // digit to digit.
            draw::fillVertical(cr, cell, Rgb::hex(0xfff27a), Rgb::hex(0xff7a1a));
        }
        Box word{b.x + 68.0 * 11, b.y, 68 * 3, 68};
        inkPath(cr, caption("combo_word").in(lang), lang, word.inset(10, 12));
        draw::strokeKeep(cr, ink::outline, 9);
        draw::fillVertical(cr, word, Rgb::hex(0xffffff), Rgb::hex(0xffd24a));
    });
}

void phoneScreens(const std::string& out) {
    write3(out, "phone_bgr_0", 593, 342, [](cairo_t* cr, Lang lang, const Box& b) {
        // The screen goes down first because the words are painted over it. Its number matches the
        // one in the file name.
        drawPhoneScreen(cr, b, 0);
        // Uses the same caption and colours as the title picture, at a smaller size, so a change
        // to the title's words shows up in both.
        fancyWord(cr, caption("title_text").in(lang), lang, Box{b.x + 80, b.y + 60, b.w - 160, 130},
                  Rgb::hex(0xfff27a), Rgb::hex(0xff6a2a), 90);
        drawText(cr, caption("phone_hello").in(lang), lang, Box{b.x + 100, b.y + 210, b.w - 200, 50},
                 plain(38, ink::white, 7));
    });
    write3(out, "phone_bgr_5", 593, 342, [](cairo_t* cr, Lang lang, const Box& b) {
        drawPhoneScreen(cr, b, 5);
        fancyWord(cr, caption("phone_thanks").in(lang), lang, Box{b.x + 60, b.y + 30, b.w - 120, 110},
                  Rgb::hex(0xffffff), Rgb::hex(0xff8ad8), 80);
    });
}

}  // namespace

// Call after loadFonts. Each picture is written on its own, so the order of these calls does not
// matter.
void writeTextImages(const std::string& out) {
    buttonTexts(out);
    titles(out);
    // The painters hold fixed coordinates made for these sizes, so a size changed here needs its
    // painter changed with it.
    write3(out, "single_back", 301, 627, singleBack);
    // gameInfo takes a side as well, so a lambda binds it to fit the three-argument Painter: 0 for
    // the "_r" picture and 1 for "_b".
    write3(out, "gameinfo_r", 406, 570, [](cairo_t* cr, Lang l, const Box& b) { gameInfo(cr, l, b, 0); });
    write3(out, "gameinfo_b", 406, 570, [](cairo_t* cr, Lang l, const Box& b) { gameInfo(cr, l, b, 1); });
    write3(out, "info_back", 420, 500, infoBack);
    write3(out, "text_result", 760, 380, textResult);
    write3(out, "lvup_sub_back", 700, 150, lvupSubBack);
    descriptions(out);
    comboSheet(out);
    phoneScreens(out);
}

}  // namespace assets
