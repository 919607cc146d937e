// Pictures of panels.png and game_effects.png: pieces, garbage, flashes, particles, markers, comets.
#include <cmath>

#include "Art.h"
#include "Motifs.h"

namespace assets {
namespace {

// Kind 5 has its own grey here and never reaches pieceColour; other kinds take the piece's colour.
// The soft glow goes down first, then the bright tile, then the sparkles, each partly covering
// what came before.
void flash(cairo_t* cr, const Box& b, int kind) {
    Rgb c = kind == 5 ? Rgb::hex(0xe6e4ee) : pieceColour(kind);
    draw::circle(cr, b.cx(), b.cy() + 2, b.w * 0.46);
    // The outer colour has alpha 0, so the glow melts away at the circle's edge instead of ending
    // in a line.
    draw::fillRadial(cr, b.cx(), b.cy() + 2, b.w * 0.46, Rgb{1, 1, 1, 0.95}, c.lighter(0.4).withAlpha(0.0));
    draw::roundRect(cr, b.inset(7), 16);
    draw::fillVertical(cr, b.inset(7), Rgb{1, 1, 1, 1}, c.lighter(0.55), true);
    draw::stroke(cr, c.darker(0.1), 3);
    draw::sparkle(cr, b.cx(), b.cy() + 1, b.w * 0.26, Rgb{1, 1, 1, 1});
    draw::sparkle(cr, b.x + b.w * 0.22, b.y + b.h * 0.22, b.w * 0.1, c.lighter(0.2));
    draw::sparkle(cr, b.x + b.w * 0.8, b.y + b.h * 0.75, b.w * 0.08, c.lighter(0.2));
}

void stretch(cairo_t* cr, const Box& b, int kind) {
    Rgb c = pieceColour(kind);
    // Speed streaks above a piece that is drawn tall: the picture of a pair dropped at once.
    for (int i = 0; i < 3; ++i) {
        // The streaks stand at 0.28, 0.5 and 0.72 of the width, and the middle one starts 8 pixels
        // lower. They run down to 0.45 of the height, past the top of the body at 0.22, so the
        // body has to be drawn after them.
        double x = b.x + b.w * (0.28 + 0.22 * i);
        cairo_move_to(cr, x, b.y + 6 + 8 * (i % 2));
        cairo_line_to(cr, x, b.y + b.h * 0.45);
        draw::stroke(cr, c.lighter(0.4).withAlpha(0.7), 5);
    }
    // The top is at 0.22 of the height and the bottom always 2 pixels above the box's edge, which
    // leaves room for half of the 3.5 wide outline. The eyes are placed from the bottom, so they
    // stay low however tall the box is.
    Box body{b.x + 8, b.y + b.h * 0.22, b.w - 16, b.h * 0.78 - 2};
    draw::roundRect4(cr, body, 26, 26, 17, 17);
    draw::fillVertical(cr, body, c.lighter(0.45).withAlpha(0.7), c.darker(0.1), true);
    draw::stroke(cr, ink::outline, 3.5);
    motif::eyes(cr, body.cx(), body.bottom() - 22, body.w * 0.55, kind);
}

void particle(cairo_t* cr, const Box& b, int kind) {
    Rgb c = pieceColour(kind);
    draw::sparkle(cr, b.cx(), b.cy(), b.w * 0.3, c.lighter(0.35));
    draw::circle(cr, b.cx() - b.w * 0.3, b.cy() + b.h * 0.25, 4);
    draw::fill(cr, c.lighter(0.2));
    draw::circle(cr, b.cx() + b.w * 0.28, b.cy() - b.h * 0.28, 3);
    draw::fill(cr, c.lighter(0.5));
}

void topOut(cairo_t* cr, const Box& b) {
    draw::disc(cr, b.cx(), b.cy() - 1, b.h * 0.4, Rgb::hex(0x3a2038), 3);
    draw::cross(cr, b.cx(), b.cy() - 1, b.h * 0.38, Rgb::hex(0xff4050), 6);
}

// Takes w from 0 to 6. The values 0 to 3 have pictures of their own, and 4 to 6 share the star,
// whose colour table is indexed by w - 4; a larger w would read past its end.
void worth(cairo_t* cr, const Box& b, int w) {
    double cx = b.cx(), cy = b.cy();
    switch (w) {
    case 0:  // nothing pending: a faint slot
        draw::circle(cr, cx, cy, 9);
        draw::fill(cr, Rgb{1, 1, 1, 0.25});
        break;
    case 1: motif::garbage(cr, b.centred(30, 30)); break;
    case 2:  // a row of six: three small blocks side by side
        // Blocks 20 wide are set 19 apart, so neighbours share a pixel and the row spans 4 to 62
        // from the left edge. That is centred only in a box 66 wide.
        for (int i = 0; i < 3; ++i) motif::garbage(cr, Box{b.x + 4 + i * 19, cy - 10, 20, 20});
        break;
    case 3: {  // thirty: a boulder
        draw::ellipse(cr, cx, cy + 3, 27, 22);
        draw::fillVertical(cr, b, Rgb::hex(0xb8b3c6), Rgb::hex(0x5b5670), true);
        draw::stroke(cr, ink::outline, 3.5);
        cairo_move_to(cr, cx - 12, cy - 5);
        cairo_line_to(cr, cx, cy + 4);
        cairo_line_to(cr, cx + 10, cy - 3);
        draw::stroke(cr, Rgb::hex(0x3d394d), 2.5);
        break;
    }
    default: {  // the large worths: stars of rising rank
        const unsigned col[] = {0xff7a2f, 0xd04cff, 0xffd21f};
        draw::star(cr, cx, cy + 2, 28, 13, 5);
        draw::fillRadial(cr, cx - 5, cy - 6, 36, Rgb::hex(col[w - 4]).lighter(0.5), Rgb::hex(col[w - 4]), true);
        draw::stroke(cr, ink::outline, 3);
        // The star carries w - 3 dots, 10 apart and centred on cx: one at cx for w 4, two at cx -
        // 5 and cx + 5 for w 5, three from cx - 10 to cx + 10 for w 6.
        for (int i = 0; i < w - 3; ++i) {
            draw::circle(cr, cx - (w - 4) * 5 + i * 10, cy + 4, 3.2);
            draw::fill(cr, ink::outline);
        }
        break;
    }
    }
}

void comet(cairo_t* cr, const Box& b, int colour) {
    // Drawn for additive blending: bright core fading to nothing at the edge.
    Rgb c = pieceColour(colour);
    // The circle and the gradient share one radius, and the last stop has alpha 0, so no hard rim
    // shows. Changing one radius without the other would bring it out or cut the glow short.
    draw::circle(cr, b.cx(), b.cy(), b.w / 2);
    cairo_pattern_t* p = cairo_pattern_create_radial(b.cx(), b.cy(), 0, b.cx(), b.cy(), b.w / 2);
    cairo_pattern_add_color_stop_rgba(p, 0.0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.25, c.lighter(0.5).r, c.lighter(0.5).g, c.lighter(0.5).b, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.6, c.r, c.g, c.b, 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1.0, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern since cairo_set_source, so this gives up
    // only the one made by the create call. Without it each comet would leak a pattern.
    cairo_pattern_destroy(p);
}

}  // namespace

// Works as drawItemArt does: true when the picture belongs to this group, false when it does not.
// Apart from Piece, arg goes unchanged to the helper, whose range of values then applies.
bool drawPieceArt(cairo_t* cr, const Box& b, Art art, int arg) {
    switch (art) {
    // Two numbers are packed into arg, the first times 16 plus the second: 35 gives 2 and 3. The
    // second must therefore stay below 16.
    case Art::Piece: motif::piece(cr, b, arg / 16, arg % 16); return true;
    case Art::Block: motif::garbage(cr, b); return true;
    case Art::Flash: flash(cr, b, arg); return true;
    case Art::Stretch: stretch(cr, b, arg); return true;
    case Art::Particle: particle(cr, b, arg); return true;
    case Art::TopOut: topOut(cr, b); return true;
    case Art::Worth: worth(cr, b, arg); return true;
    case Art::Comet: comet(cr, b, arg); return true;
    default: return false;
    }
}

}  // namespace assets
