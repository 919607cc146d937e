// Pictures of sprite_total.png for the items: buttons, timers, picks, tabs, clouds, bubbles, magnets.
#include <cmath>

#include "Art.h"
#include "Motifs.h"
#include "Text.h"

namespace assets {

// Indexes the table directly, so item must be 0, 1 or 2. Both itemButton and itemPick colour
// themselves from here, and a fourth item would need an entry here as well as one in the price
// table of itemPick.
Rgb itemColour(int item) {
    const unsigned table[] = {0x9aa2e0, 0x3fc0f0, 0xff7a3a};
    return Rgb::hex(table[item]);
}

namespace {

// The radius comes from the width alone, so the box has to be about square. Look 2 takes the early
// return; other looks go on to sideColour, which must know them.
void itemButton(cairo_t* cr, const Box& b, int item, int look) {
    double r = b.w / 2 - 5;
    if (look == 2) {  // the dim face a running timer drains over
        draw::circle(cr, b.cx(), b.cy(), r);
        draw::fillKeep(cr, Rgb::hex(0x3a3448, 0.85));
        draw::stroke(cr, ink::outline, 4);
        // The icon is painted into a group and then laid down once at 0.3. Drawing each of its
        // shapes at that alpha would let overlapping parts show through one another.
        cairo_push_group(cr);
        motif::item(cr, b.cx(), b.cy(), b.w * 0.62, item);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.3);
        return;
    }
    draw::circle(cr, b.cx(), b.cy(), r);
    draw::fillKeep(cr, sideColour(look));
    draw::stroke(cr, ink::outline, 4);
    // Being nine pixels smaller, this disc leaves a rim of the look's colour, so the button shows
    // both the look and the item.
    draw::disc(cr, b.cx(), b.cy(), r - 9, itemColour(item), 3);
    motif::item(cr, b.cx(), b.cy() + 2, b.w * 0.6, item);
}

void itemPick(cairo_t* cr, const Box& b, int item, bool picked) {
    Box c = b.inset(4);
    draw::roundRect(cr, c, 18);
    if (picked)
        draw::fillVertical(cr, c, itemColour(item).lighter(0.45), itemColour(item).darker(0.1), true);
    else
        draw::fillVertical(cr, c, Rgb::hex(0x8a8698), Rgb::hex(0x5a566a), true);
    // No path is built between the fill and this stroke: the card's outline relies on the fill
    // having kept it.
    draw::stroke(cr, picked ? Rgb::hex(0xffc21a) : ink::outline, picked ? 6 : 4);
    cairo_push_group(cr);
    motif::item(cr, b.cx(), b.y + 52, 80, item);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, picked ? 1.0 : 0.75);
    if (picked) {
        draw::disc(cr, c.right() - 16, c.y + 16, 15, Rgb::hex(0x3fc84a), 3);
        draw::tick(cr, c.right() - 16, c.y + 16, 16, ink::white, 4);
    }
    // The price in coins of taking the item into a match.
    const char* price[] = {"600", "700", "500"};
    // The coin is centred 16 in with radius 11, so it covers 5 to 27 of the tag, and the price
    // starts clear of it at 30. A box 100 wide gives a tag of 80 and a word box of 46.
    Box tag{c.x + 6, c.bottom() - 36, c.w - 12, 30};
    draw::roundRect(cr, tag, 14);
    draw::fill(cr, Rgb{0, 0, 0, 0.35});
    draw::coin(cr, tag.x + 16, tag.cy(), 11);
    TextStyle t;
    t.size = 22;
    t.outlineWidth = 4;
    t.fill = picked ? ink::white : Rgb::hex(0xffe07a);
    drawWord(cr, price[item], Box{tag.x + 30, tag.y + 2, tag.w - 34, tag.h - 4}, t);
}

// The outer edge of the dark stroke always lands one pixel inside the box. For a width of 9 in a
// box of 100, the radius is 41.5 and the 15 wide stroke reaches 49. The coloured stroke then
// leaves 3 dark pixels on either side.
void ring(cairo_t* cr, const Box& b, const Rgb& c, double width) {
    draw::circle(cr, b.cx(), b.cy(), b.w / 2 - width / 2 - 4);
    draw::stroke(cr, ink::outline, width + 6);
    draw::circle(cr, b.cx(), b.cy(), b.w / 2 - width / 2 - 4);
    draw::stroke(cr, c, width);
}

// The rings sit at 0.55, 0.75 and 0.95 of the radius while their alpha falls from 0.8 to 0.6 to
// 0.4. The glow painted over them is clear in the middle and strongest at the rim.
void halo(cairo_t* cr, const Box& b) {
    double r = b.w / 2 - 2;
    for (int i = 0; i < 3; ++i) {
        draw::circle(cr, b.cx(), b.cy(), r * (0.55 + 0.2 * i));
        draw::stroke(cr, Rgb::hex(0xff9a6a, 0.8 - 0.2 * i), r * 0.06);
    }
    draw::circle(cr, b.cx(), b.cy(), r);
    draw::fillRadial(cr, b.cx(), b.cy(), r, Rgb::hex(0xffd0a0, 0.0), Rgb::hex(0xff7a3a, 0.35));
}

void burstRays(cairo_t* cr, const Box& b, const Rgb& c) {
    double r = std::min(b.w, b.h) / 2 - 3;
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        cairo_move_to(cr, b.cx() + r * 0.55 * std::cos(a), b.cy() + r * 0.55 * std::sin(a));
        cairo_line_to(cr, b.cx() + r * std::cos(a), b.cy() + r * std::sin(a));
    }
    // All twelve rays, 30 degrees apart, are gathered in one path and stroked together here.
    draw::stroke(cr, c, 7);
    draw::circle(cr, b.cx(), b.cy(), r * 0.45);
    draw::stroke(cr, c.lighter(0.4), 5);
}

void pill(cairo_t* cr, const Box& b, const char* word, const Rgb& c) {
    draw::roundRect(cr, b.inset(1.5), b.h / 2);
    draw::fillKeep(cr, c);
    draw::stroke(cr, ink::outline, 2.5);
    TextStyle t;
    t.size = 20;
    t.outlineWidth = 3.5;
    drawWord(cr, word, b.inset(6, 3), t);
}

}  // namespace

// Returns true once a picture of this group is drawn and false for any other Art, so a caller can
// tell whether it was handled. The meaning of arg changes with each case.
bool drawItemArt(cairo_t* cr, const Box& b, Art art, int arg) {
    switch (art) {
    // Here arg is item * 4 + look: 6 means item 1 with look 2, the dim one.
    case Art::ItemButton: itemButton(cr, b, arg / 4, arg % 4); return true;
    // Here arg is item * 2 + picked: 5 means item 2, picked.
    case Art::ItemPick: itemPick(cr, b, arg / 2, arg % 2 == 1); return true;
    case Art::ItemSmall: motif::item(cr, b.cx(), b.cy(), std::min(b.w, b.h * 1.2) * 0.92, arg); return true;
    case Art::ItemTab:
        draw::slab(cr, b.inset(3), 24, arg ? Rgb::hex(0xffb23a) : Rgb::hex(0xc8a878));
        return true;
    case Art::SelectRing: ring(cr, b, Rgb::hex(0xffe14a), 9); return true;
    case Art::IconFrame:
        draw::circle(cr, b.cx(), b.cy(), b.w / 2 - 8);
        draw::fillRadial(cr, b.cx(), b.cy() - 10, b.w / 2, Rgb::hex(0x7a5aa8), Rgb::hex(0x2a1a48), true);
        draw::stroke(cr, ink::outline, 5);
        // With width 8 the ring gets the radius b.w / 2 - 8, the same as the disc, so it covers
        // the disc's edge and must come after it.
        ring(cr, b, Rgb::hex(0xd8a040), 8);
        return true;
    case Art::Coin: draw::coin(cr, b.cx(), b.cy(), b.w / 2 - 2); return true;
    case Art::VsMark: pill(cr, b, "VS", Rgb::hex(0xff7a3a)); return true;
    case Art::XpMark: pill(cr, b, "XP", Rgb::hex(0x3fc84a)); return true;
    case Art::CloudPuff:
        if (arg == 2) {
            draw::cloud(cr, b, Rgb::hex(0xc8c8de), 4);
            motif::eyes(cr, b.cx(), b.cy() + 16, 70, 3);
        } else {
            draw::cloud(cr, b, Rgb::hex(0xf4f8ff, 0.95), 0);
        }
        return true;
    case Art::BubbleBurst:
        ring(cr, b, Rgb::hex(0x8ae0ff), 6);
        // The distance and size are fixed, reaching 58 from the centre, so the box should be at
        // least 116 each way.
        for (int i = 0; i < 8; ++i) {
            double a = i * M_PI / 4;
            draw::bubble(cr, b.cx() + 50 * std::cos(a), b.cy() + 50 * std::sin(a), 8);
        }
        return true;
    case Art::Bubble: draw::bubble(cr, b.cx(), b.cy(), b.w / 2 - 2); return true;
    case Art::MagnetBurst: burstRays(cr, b, Rgb::hex(0xff6a3a)); return true;
    case Art::Magnet: draw::magnet(cr, b.cx(), b.cy() + 4, b.w * 0.95); return true;
    case Art::Halo: halo(cr, b); return true;
    default: return false;
    }
}

}  // namespace assets
