// Pictures of sprite_total.png for the screens: buttons, bars, frames, ribbons, tiles, option icons.
#include <cmath>

#include "Art.h"
#include "Motifs.h"
#include "Text.h"

namespace assets {

// Declared by hand for the "LEVEL UP!" word in drawUiArt. The parameter types must match the
// definition exactly, or the program will not link.
void bannerWord(cairo_t* cr, const std::string& word, const Box& box, const Rgb& top, const Rgb& bottom, double size);

// The index is not checked, so c must be 0 to 8. The named colours that drawUiArt passes, such as
// Green and Red, are positions in this table, so reordering it repaints those buttons, and also
// Art::Button, which passes its arg straight in.
Rgb buttonColour(int c) {
    const unsigned table[] = {0x4cc94a, 0xff9a2a, 0xe8404a, 0x3d8cf0, 0x6a7a9a, 0xffcc2a, 0x9a5ad8, 0x2ab8b0, 0xf0b020};
    return Rgb::hex(table[c]);
}

namespace {

// Corners grow with the height until they reach 30: a button 50 high gets 18, while one 100 high
// would get 36 and is held at 30.
double radiusFor(const Box& b) { return std::min(30.0, b.h * 0.36); }

// The teeth are an eight-pointed star with shallow notches, turned by half a tooth step. The
// middle is painted over it, not cut out, so the hole has a fixed colour and does not show the
// button behind.
void gear(cairo_t* cr, double cx, double cy, double r) {
    draw::star(cr, cx, cy, r, r * 0.78, 8, M_PI / 8);
    draw::fillKeep(cr, Rgb::hex(0xeef0f8));
    draw::stroke(cr, ink::outline, 3);
    draw::circle(cr, cx, cy, r * 0.55);
    draw::fillKeep(cr, Rgb::hex(0xeef0f8));
    draw::stroke(cr, ink::outline, 3);
    draw::circle(cr, cx, cy, r * 0.25);
    draw::fillKeep(cr, Rgb::hex(0x5a6a8a));
    draw::stroke(cr, ink::outline, 2.5);
}

// Here x is the left edge, not the centre, and the tip lies 0.85 of the height to its right.
// Callers have to allow for that when centring.
void playTriangle(cairo_t* cr, double x, double cy, double h) {
    double pts[] = {x, cy - h / 2, x + h * 0.85, cy, x, cy + h / 2};
    draw::polygon(cr, pts, 3);
    draw::fillKeep(cr, ink::white);
    draw::stroke(cr, ink::outline, 3.5);
}

void topBar(cairo_t* cr, const Box& b) {
    cairo_rectangle(cr, b.x, b.y, b.w, b.h - 8);
    draw::fillVertical(cr, b, Rgb::hex(0x5a3a92), Rgb::hex(0x2e1d52));
    // The gold line covers 10 to 4 pixels above the bottom while the purple stops at 8, so they
    // overlap by 2 and no seam appears. The translucent shadow fills the last 4.
    cairo_rectangle(cr, b.x, b.bottom() - 10, b.w, 6);
    draw::fill(cr, Rgb::hex(0xffc21a));
    cairo_rectangle(cr, b.x, b.bottom() - 4, b.w, 4);
    draw::fill(cr, Rgb{0, 0, 0, 0.35});
    cairo_rectangle(cr, b.x, b.y, b.w, 30);
    draw::fill(cr, Rgb{1, 1, 1, 0.08});
    // A faint trail of pieces across the bar.
    for (int i = 0; i < 20; ++i) {
        // The step of 64 is fixed, so the twenty pieces run from 30 to 1286 pixels from the left
        // whatever the width of the bar. The kinds repeat as 1, 2, 3, 4.
        Box c{b.x + 30 + i * 64, b.y + 30, 40, 38};
        cairo_save(cr);
        // Each piece is grouped so that it fades as one picture. The save and restore around it
        // put back the source that cairo_pop_group_to_source replaces.
        cairo_push_group(cr);
        motif::piece(cr, c, 1 + i % 4, 0);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.12);
        cairo_restore(cr);
    }
}

void coinBox(cairo_t* cr, const Box& b) {
    Box s = b.inset(4);
    draw::roundRect(cr, s, s.h / 2);
    draw::fillVertical(cr, s, Rgb::hex(0x1a1030, 0.85), Rgb::hex(0x2e1d52, 0.85), true);
    draw::stroke(cr, Rgb::hex(0xffc21a), 3);
    // The coin keeps to the left end, covering 16 to 60 pixels from the edge at any width, and the
    // rest of the box stays empty.
    draw::coin(cr, b.x + 38, b.cy(), 22);
}

void dialogFrame(cairo_t* cr, const Box& b) {
    // Nine-slice: the corners stay inside the 26 / 23 pixel caps, the centre is plain paper.
    Box f = b.inset(2.5);
    // The path lies 2.5 inside the box and the stroke is 5 wide, so the border just touches the
    // box's edge without being clipped.
    draw::roundRect(cr, f, 20);
    draw::fillKeep(cr, ink::cream);
    draw::stroke(cr, Rgb::hex(0x7a4a2a), 5);
    draw::roundRect(cr, f.inset(7), 14);
    draw::stroke(cr, Rgb::hex(0xe8c890), 2.5);
}

void darkStrip(cairo_t* cr, const Box& b) {
    draw::roundRect(cr, b.inset(1), 16);
    draw::fill(cr, Rgb{0.08, 0.04, 0.14, 0.6});
}

void fieldFrame(cairo_t* cr, const Box& b) {
    draw::roundRect(cr, b.inset(2), 14);
    draw::fillKeep(cr, Rgb::hex(0xfffdf6));
    draw::stroke(cr, Rgb::hex(0xb07a40), 3);
}

// Draws a panel with a small pointer on its top edge and a row of pale slots. The panel starts 18
// below the top of the box to leave room for the pointer.
void optionsMenu(cairo_t* cr, const Box& b, int slots) {
    Box p{b.x + 4, b.y + 18, b.w - 8, b.h - 24};
    double tail = b.x + b.w * 0.9;
    draw::roundRect(cr, p, 28);
    // The pointer's base lies 2 pixels below the panel's top edge, so the two shapes overlap and
    // no gap can open between them.
    double pts[] = {tail - 16, p.y + 2, tail, b.y + 2, tail + 16, p.y + 2};
    draw::polygon(cr, pts, 3);
    // Under this rule an overlap of shapes that run the same way round counts as inside, whereas
    // even-odd would punch it out. It is also cairo's default, so leaving it set does not disturb
    // a caller that uses the default.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    draw::fillVertical(cr, b, Rgb::hex(0x4a3382, 0.95), Rgb::hex(0x2a1a52, 0.95), true);
    draw::stroke(cr, ink::outline, 4);
    // The first slot's centre depends on the count so that the row sits evenly: five slots run
    // from 26 to 514, centred in a width of 540, and four run from 16 to 404, centred in 420. A
    // new count needs its own check here.
    double first = slots == 5 ? 70 : 60;
    for (int i = 0; i < slots; ++i) {
        Box slot{b.x + first + 100 * i - 44, b.y + b.h - 60 - 40, 88, 80};
        draw::roundRect(cr, slot, 18);
        draw::fill(cr, Rgb{1, 1, 1, 0.12});
    }
}

// Paints both tails first and then the middle band over their inner ends. With a tailw of 60 a
// tail reaches 62 pixels in and the band starts at 36, so 26 are hidden and the tail seems to come
// from behind.
void ribbon(cairo_t* cr, const Box& b, const Rgb& c, double tailw) {
    Box mid{b.x + tailw * 0.6, b.y + 4, b.w - tailw * 1.2, b.h - 14};
    for (int side = 0; side < 2; ++side) {
        // The sign s mirrors the shape: the left tail is built rightwards from its outer edge, the
        // right one leftwards, from the same five points.
        double x0 = side == 0 ? b.x + 2 : b.right() - 2, s = side == 0 ? 1 : -1;
        // The fifth point is the notch, 0.4 of the tail's width inwards at half its height.
        double pts[] = {x0, b.y + 16, x0 + s * tailw, b.y + 16, x0 + s * tailw, b.bottom() - 4, x0,
                        b.bottom() - 4, x0 + s * tailw * 0.4, (b.y + 16 + b.bottom() - 4) / 2};
        draw::polygon(cr, pts, 5);
        draw::fillKeep(cr, c.darker(0.3));
        draw::stroke(cr, ink::outline, 3.5);
    }
    draw::roundRect(cr, mid, 10);
    draw::fillVertical(cr, mid, c.lighter(0.3), c.darker(0.15), true);
    draw::stroke(cr, ink::outline, 4);
    // A pale strip over the upper part of the band gives it a shine, and must follow the band's
    // fill to be seen.
    draw::roundRect(cr, Box{mid.x + 10, mid.y + 5, mid.w - 20, mid.h * 0.3}, 6);
    draw::fill(cr, Rgb{1, 1, 1, 0.3});
}

void streakRibbon(cairo_t* cr, const Box& b) {
    ribbon(cr, b, Rgb::hex(0xff6a2a), 26);
    // Flames on the left end: a win streak is burning.
    for (int i = 0; i < 3; ++i) {
        // The flames are 14 apart and 12 wide, so they do not touch. Their half heights shrink
        // from 12 to 10 to 8, all about the same centre line.
        double x = b.x + 40 + i * 14, y = b.y + 28;
        draw::ellipse(cr, x, y, 6, 12 - i * 2);
        draw::fill(cr, Rgb::hex(i == 1 ? 0xffe14a : 0xffa020));
    }
}

void burst(cairo_t* cr, const Box& b) {
    double r = std::min(b.w, b.h) / 2 - 3;
    draw::star(cr, b.cx(), b.cy(), r, r * 0.72, 16);
    draw::fillRadial(cr, b.cx(), b.cy(), r, Rgb::hex(0xfff6c0), Rgb::hex(0xffa800), true);
    draw::stroke(cr, ink::outline, 4);
    draw::circle(cr, b.cx(), b.cy(), r * 0.58);
    // The centre of the light is raised by 0.2 of the radius, so the inner disc looks lit from
    // above.
    draw::fillRadial(cr, b.cx(), b.cy() - r * 0.2, r * 0.7, Rgb::hex(0xfffbe8), Rgb::hex(0xffd24a), true);
    draw::stroke(cr, ink::outline, 3);
}

// The colour table is indexed by mode itself, with an unused-looking black at 0 to keep modes 1 to
// 4 in step. Modes without a case of their own, 4 among them, get the single play picture. The
// pictures use fixed pixel sizes around the centre, so they do not scale with the tile.
void modeTile(cairo_t* cr, const Box& b, int mode) {
    const unsigned colour[] = {0, 0xff7a3a, 0x2ab8b0, 0x9a5ad8, 0x3d8cf0};
    Rgb c = Rgb::hex(colour[mode]);
    Box t = b.inset(6);
    draw::roundRect(cr, Box{t.x, t.y + 6, t.w, t.h - 6}, 34);
    draw::fill(cr, ink::shadow);
    // Shortening the tile now, after the shadow is drawn, makes both the same size with the shadow
    // 6 lower. In a box 200 high t is 188, and tile and shadow are both 182. The centre used below
    // is that of the shortened tile.
    t.h -= 6;
    draw::roundRect(cr, t, 34);
    draw::fillVertical(cr, t, c.lighter(0.35), c.darker(0.3), true);
    draw::stroke(cr, ink::outline, 6);
    draw::roundRect(cr, t.inset(14), 24);
    draw::stroke(cr, Rgb{1, 1, 1, 0.4}, 3);
    double cx = t.cx(), cy = t.cy();
    switch (mode) {
    case 1: {  // quick match: two players and a lightning bolt across a globe
        draw::circle(cr, cx, cy, 92);
        draw::fillRadial(cr, cx - 30, cy - 30, 130, Rgb::hex(0xbff0ff), Rgb::hex(0x3aa0e0), true);
        draw::stroke(cr, ink::outline, 5);
        cairo_move_to(cr, cx - 92, cy);
        cairo_line_to(cr, cx + 92, cy);
        draw::ellipse(cr, cx, cy, 40, 92);
        draw::stroke(cr, Rgb{1, 1, 1, 0.6}, 3);
        motif::piece(cr, Box{cx - 170, cy - 10, 96, 93}, 1, 0);
        motif::piece(cr, Box{cx + 74, cy - 10, 96, 93}, 3, 0);
        // The bolt comes last so that it lies over the globe and the two pieces, which themselves
        // overlap the globe's sides by 18 pixels.
        double bolt[] = {cx + 14, cy - 110, cx - 34, cy + 6, cx - 2, cy + 6, cx - 18, cy + 100, cx + 36, cy - 20, cx + 2, cy - 20};
        draw::polygon(cr, bolt, 6);
        draw::fillKeep(cr, Rgb::hex(0xffe14a));
        draw::stroke(cr, ink::outline, 5);
        break;
    }
    case 2: {  // room match: a house with two friends at its door
        double roof[] = {cx - 120, cy - 10, cx, cy - 110, cx + 120, cy - 10};
        draw::polygon(cr, roof, 3);
        draw::fillKeep(cr, Rgb::hex(0xe8404a));
        draw::stroke(cr, ink::outline, 5);
        // The house starts 4 pixels above the roof's base and is drawn after it, so it hides the
        // middle of that lower edge.
        Box house{cx - 95, cy - 14, 190, 120};
        draw::roundRect(cr, house, 10);
        draw::fillKeep(cr, Rgb::hex(0xfff0d0));
        draw::stroke(cr, ink::outline, 5);
        // The door ends at cy + 106, exactly where the house does, so its height and offset must
        // change together with those of the house.
        Box door{cx - 26, cy + 30, 52, 76};
        draw::roundRect4(cr, door, 24, 24, 4, 4);
        draw::fillKeep(cr, Rgb::hex(0x9a5a2a));
        draw::stroke(cr, ink::outline, 4);
        motif::piece(cr, Box{cx - 160, cy + 30, 80, 78}, 2, 4);
        motif::piece(cr, Box{cx + 80, cy + 30, 80, 78}, 4, 8);
        draw::star(cr, cx + 118, cy - 80, 16, 7, 5);
        draw::fillKeep(cr, Rgb::hex(0xffe14a));
        draw::stroke(cr, ink::outline, 3);
        break;
    }
    case 3: {  // computer stages: a robot head beside a stack of stage cards
        // Later cards lie in front, each 18 to the right and 10 lower, so the yellow one is on
        // top.
        for (int i = 0; i < 3; ++i) {
            Box cardBox{cx + 30 + i * 18, cy - 80 + i * 10, 90, 120};
            draw::roundRect(cr, cardBox, 12);
            draw::fillKeep(cr, Rgb::hex(i == 2 ? 0xf2c230 : (i == 1 ? 0xb8c4d4 : 0xc9803e)));
            draw::stroke(cr, ink::outline, 4);
        }
        Box head{cx - 150, cy - 70, 160, 140};
        draw::roundRect(cr, head, 30);
        draw::fillVertical(cr, head, Rgb::hex(0xe4e8f4), Rgb::hex(0x9aa4c0), true);
        draw::stroke(cr, ink::outline, 5);
        cairo_move_to(cr, head.cx(), head.y);
        cairo_line_to(cr, head.cx(), head.y - 30);
        draw::stroke(cr, ink::outline, 5);
        // The ball is centred 4 pixels above the end of the antenna and has radius 10, so it
        // covers the line's tip.
        draw::circle(cr, head.cx(), head.y - 34, 10);
        draw::fillKeep(cr, Rgb::hex(0xe8404a));
        draw::stroke(cr, ink::outline, 3);
        // The step of 2 skips zero, so e is -1 and then 1 and gives the two eyes mirrored about
        // the head's centre.
        for (int e = -1; e <= 1; e += 2) {
            draw::circle(cr, head.cx() + e * 36, head.cy() - 10, 18);
            draw::fillKeep(cr, Rgb::hex(0x5ff0ff));
            draw::stroke(cr, ink::outline, 4);
        }
        Box mouth{head.cx() - 40, head.cy() + 28, 80, 16};
        draw::roundRect(cr, mouth, 6);
        draw::fillKeep(cr, ink::outline);
        draw::stroke(cr, ink::outline, 2);
        break;
    }
    default: {  // single play: one well and a stopwatch
        motif::miniWell(cr, Box{cx - 130, cy - 105, 150, 210}, 0, 7);
        double sx = cx + 85, sy = cy + 10;
        draw::disc(cr, sx, sy, 62, Rgb::hex(0xf4f4fa), 5);
        Box knob{sx - 12, sy - 86, 24, 20};
        draw::roundRect(cr, knob, 5);
        draw::fillKeep(cr, Rgb::hex(0xe8404a));
        draw::stroke(cr, ink::outline, 4);
        // Each hand starts again from the centre with its own move, so one stroke draws both.
        cairo_move_to(cr, sx, sy);
        cairo_line_to(cr, sx, sy - 42);
        cairo_move_to(cr, sx, sy);
        cairo_line_to(cr, sx + 30, sy + 12);
        draw::stroke(cr, ink::outline, 6);
        break;
    }
    }
}

// Chooses the picture by icon; any value without a case gets the question mark. The on and off
// forms of music and sound share their drawing and differ through the off flag.
void optionIcon(cairo_t* cr, const Box& b, int icon) {
    double cx = b.cx(), cy = b.cy();
    Rgb w = ink::white;
    bool off = icon == MusicOff || icon == SoundOff;
    switch (icon) {
    case MusicOn:
    case MusicOff: {
        draw::ellipse(cr, cx - 12, cy + 16, 11, 8);
        draw::ellipse(cr, cx + 16, cy + 10, 11, 8);
        draw::fillKeep(cr, w);
        draw::stroke(cr, ink::outline, 3);
        // Both stems and the bar between them are one polygon, so no outline crosses where they
        // meet. It is drawn after the note heads and covers their inner edges.
        double beam[] = {cx - 2, cy + 16, cx - 2, cy - 22, cx + 26, cy - 28, cx + 26, cy + 10, cx + 20, cy + 10, cx + 20, cy - 18, cx + 4, cy - 14, cx + 4, cy + 16};
        draw::polygon(cr, beam, 8);
        draw::fillKeep(cr, w);
        draw::stroke(cr, ink::outline, 3);
        break;
    }
    case SoundOn:
    case SoundOff: {
        double spk[] = {cx - 26, cy - 9, cx - 14, cy - 9, cx + 2, cy - 24, cx + 2, cy + 24, cx - 14, cy + 9, cx - 26, cy + 9};
        draw::polygon(cr, spk, 6);
        draw::fillKeep(cr, w);
        draw::stroke(cr, ink::outline, 3);
        if (!off)
            for (int i = 1; i <= 2; ++i) {
                // If a current point were left over, cairo_arc would join it to the start of the
                // arc with a line. The second arc needs no such reset, because the stroke before
                // it has emptied the path.
                cairo_new_path(cr);
                cairo_arc(cr, cx + 4, cy, 10.0 * i, -0.9, 0.9);
                // A dark stroke of 8 under a white one of 4 leaves 2 dark pixels on each side as
                // the wave's outline.
                draw::stroke(cr, ink::outline, 8);
                cairo_arc(cr, cx + 4, cy, 10.0 * i, -0.9, 0.9);
                draw::stroke(cr, w, 4);
            }
        break;
    }
    case ScreenStretch:
    case ScreenFit: {
        Box scr{cx - 30, cy - 22, 60, 44};
        draw::roundRect(cr, scr, 6);
        draw::fillKeep(cr, Rgb::hex(0x3a2a5a));
        draw::stroke(cr, w, 3.5);
        if (icon == ScreenStretch) {  // the picture pulled to every edge
            draw::arrow(cr, cx - 13, cy, 20, 16, M_PI, Rgb::hex(0xffe14a), 2);
            draw::arrow(cr, cx + 13, cy, 20, 16, 0, Rgb::hex(0xffe14a), 2);
        } else {  // the whole picture kept, with bars beside it
            Box pic{cx - 18, cy - 16, 36, 32};
            cairo_rectangle(cr, pic.x, pic.y, pic.w, pic.h);
            draw::fill(cr, Rgb::hex(0xffe14a));
            // Each bar is 8 wide and starts 3 inside the screen, covering 27 to 19 pixels from the
            // centre. The picture ends at 18, so one pixel of screen shows between them.
            cairo_rectangle(cr, scr.x + 3, scr.y + 3, 8, scr.h - 6);
            cairo_rectangle(cr, scr.right() - 11, scr.y + 3, 8, scr.h - 6);
            draw::fill(cr, Rgb::hex(0x120a20));
        }
        break;
    }
    case ControlsIcon: {
        Box pad{cx - 32, cy - 18, 64, 38};
        draw::roundRect(cr, pad, 18);
        draw::fillKeep(cr, w);
        draw::stroke(cr, ink::outline, 3.5);
        // The two rectangles share the centre cx - 13, cy - 0.5, so together they form an even
        // cross, filled in one go.
        cairo_rectangle(cr, cx - 21, cy - 3, 16, 5);
        cairo_rectangle(cr, cx - 15.5, cy - 8.5, 5, 16);
        draw::fill(cr, ink::outline);
        draw::circle(cr, cx + 12, cy - 3, 4);
        draw::fill(cr, Rgb::hex(0xe8404a));
        draw::circle(cr, cx + 21, cy + 5, 4);
        draw::fill(cr, Rgb::hex(0x3d84f0));
        break;
    }
    default: {
        draw::disc(cr, cx, cy, 27, Rgb::hex(0x3fc84a), 3);
        TextStyle q;
        q.size = 40;
        q.outlineWidth = 5;
        drawWord(cr, "?", b.centred(40, 46), q);
        break;
    }
    }
    // Drawn after the switch so that the cross lies on top of the finished note or speaker.
    if (off) draw::cross(cr, cx, cy, 46, Rgb::hex(0xff4050), 6);
}

void spinner(cairo_t* cr, const Box& b) {
    for (int i = 0; i < 8; ++i) {
        double a = -M_PI / 2 + i * M_PI / 4;
        draw::circle(cr, b.cx() + 18 * std::cos(a), b.cy() + 18 * std::sin(a), 5.5 - i * 0.35);
        draw::fillKeep(cr, Rgb::hex(0xff9a2a, 1.0 - i * 0.1));
        draw::stroke(cr, ink::outline.withAlpha(1.0 - i * 0.1), 1.5);
    }
}

}  // namespace

// Has the same contract as drawItemArt and drawPieceArt: true for a picture of this group, false
// otherwise. Only the cases that pass arg on or test it depend on its value.
bool drawUiArt(cairo_t* cr, const Box& b, Art art, int arg) {
    switch (art) {
    // Counts as handled although nothing is drawn, so the box stays as it was.
    case Art::Clear: return true;
    case Art::Button: draw::slab(cr, b, radiusFor(b), buttonColour(arg)); return true;
    case Art::OkButton: {
        draw::slab(cr, b, radiusFor(b), buttonColour(Green));
        // The tick and the word have fixed offsets from the left edge, the word's box ending at
        // 188, so a narrower button would not hold them.
        draw::tick(cr, b.x + 58, b.cy() - 2, 34, ink::white, 7);
        TextStyle t;
        t.size = 44;
        t.outlineWidth = 7;
        drawWord(cr, "OK", Box{b.x + 88, b.y + 10, 100, b.h - 24}, t);
        return true;
    }
    case Art::CancelButton:
        draw::slab(cr, b, radiusFor(b), buttonColour(Red));
        draw::cross(cr, b.cx(), b.cy() - 2, 30, ink::white, 8);
        return true;
    case Art::PauseButton:
        draw::slab(cr, b, 36, buttonColour(Blue));
        for (int i = -1; i <= 1; i += 2) {
            // The bars cover 31 to 9 pixels on either side of the centre, leaving a gap of 18.
            // They run from 36 above it to 30 below, a little high on the button.
            Box bar{b.cx() + i * 20 - 11, b.cy() - 36, 22, 66};
            draw::roundRect(cr, bar, 6);
            draw::fillKeep(cr, ink::white);
            draw::stroke(cr, ink::outline, 4);
        }
        return true;
    case Art::ArrowButton:
        draw::disc(cr, b.cx(), b.cy() - 2, b.w / 2 - 6, buttonColour(Orange));
        // An arg of 0 turns the arrow by half a circle to point left; any other value points it
        // right.
        draw::arrow(cr, b.cx(), b.cy() - 2, 62, 56, arg == 0 ? M_PI : 0, ink::white, 4);
        return true;
    case Art::CloseButton:
        draw::disc(cr, b.cx(), b.cy() - 2, b.w / 2 - 6, buttonColour(Red));
        draw::cross(cr, b.cx(), b.cy() - 2, b.w * 0.34, ink::white, b.w * 0.09);
        return true;
    case Art::OptionsButton:
        draw::disc(cr, b.cx(), b.cy() - 2, b.w / 2 - 5, Rgb::hex(0x6a5aa8));
        gear(cr, b.cx(), b.cy() - 2, b.w * 0.3);
        return true;
    case Art::SkipButton:
        draw::slab(cr, b, 36, buttonColour(Purple));
        // A triangle 56 high is 47.6 wide, so the first ends at 3.6 right of the centre and the
        // second, starting at -2, overlaps it. The pair spans -44 to 45.6, which is close to
        // centred.
        playTriangle(cr, b.cx() - 44, b.cy() - 2, 56);
        playTriangle(cr, b.cx() - 2, b.cy() - 2, 56);
        return true;
    case Art::TopBar: topBar(cr, b); return true;
    case Art::CoinBox: coinBox(cr, b); return true;
    case Art::DialogFrame: dialogFrame(cr, b); return true;
    case Art::DarkStrip: darkStrip(cr, b); return true;
    case Art::FieldFrame: fieldFrame(cr, b); return true;
    case Art::OptionsMenu: optionsMenu(cr, b, arg); return true;
    case Art::StreakRibbon: streakRibbon(cr, b); return true;
    case Art::TitleRibbon: ribbon(cr, b, Rgb::hex(0x9a5ad8), 60); return true;
    case Art::LevelUpRibbon:
        ribbon(cr, b, Rgb::hex(0xe8404a), 44);
        // The word is kept 50 from each side, just beyond the 44 wide tails.
        bannerWord(cr, "LEVEL UP!", Box{b.x + 50, b.y + 8, b.w - 100, b.h - 22}, Rgb::hex(0xffffff),
                   Rgb::hex(0xffd24a), 56);
        return true;
    case Art::LevelUpBurst: burst(cr, b); return true;
    case Art::ModeTile: modeTile(cr, b, arg); return true;
    case Art::OptionIcon: optionIcon(cr, b, arg); return true;
    case Art::Spinner: spinner(cr, b); return true;
    case Art::DoneMark:
        draw::disc(cr, b.cx(), b.cy() - 1, b.h / 2 - 4, buttonColour(Green), 3);
        draw::tick(cr, b.cx(), b.cy() - 1, 30, ink::white, 6);
        return true;
    default: return false;
    }
}

}  // namespace assets
