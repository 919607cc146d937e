// The recurring pictures: pieces with their joins, garbage, items, class badges, mini wells, panels.
#include "Motifs.h"

#include <cmath>

namespace assets {

// Draws the recurring motifs straight onto a cairo context, scaled to a box or a size that the
// caller gives. The two colour functions turn a piece kind or a side into its base colour, and the
// drawing functions derive their lighter and darker shades from it. Shapes are painted back to
// front, so shadows and fills come before outlines and details. Larger motifs reuse smaller ones:
// pieces and the cloud item call eyes(), and the mini well takes its cells from pieceColour(). A
// kind outside 1 to 4 gets garbage grey.
Rgb pieceColour(int kind) {
    switch (kind) {
    case 1: return Rgb::hex(0xee3b4a);
    case 2: return Rgb::hex(0x3fc84a);
    case 3: return Rgb::hex(0x3d84f0);
    case 4: return Rgb::hex(0xffc927);
    default: return Rgb::hex(0x9a97a8);
    }
}

Rgb sideColour(int side) { return side == 0 ? Rgb::hex(0xe0404f) : Rgb::hex(0x3f6fe0); }

namespace motif {

// Both eyes lie 0.42 of s from cx, and the other measures are fractions of s too, so the face
// scales as a whole. A piece 64 wide passes s = 26.88, which puts the eyes about 11.3 pixels
// either side. Kind 4 and unknown kinds share the default look.
void eyes(cairo_t* cr, double cx, double cy, double s, int kind) {
    double dx = s * 0.42;
    Rgb dark = Rgb::hex(0x1c1230);
    for (int side = -1; side <= 1; side += 2) {
        double ex = cx + side * dx;
        switch (kind) {
        case 1:  // round eyes with pupils
            draw::circle(cr, ex, cy, s * 0.26);
            draw::fillKeep(cr, ink::white);
            draw::stroke(cr, dark, s * 0.06);
            draw::circle(cr, ex + s * 0.05, cy + s * 0.03, s * 0.13);
            draw::fill(cr, dark);
            break;
        case 2:  // happy closed arcs
            // cairo_arc joins a line from the current point to the start of the arc, so a leftover
            // point would add a stray stroke. With y growing downwards, the angles from 1.1 to 1.9
            // pi run over the top, giving an arch.
            cairo_new_path(cr);
            cairo_arc(cr, ex, cy + s * 0.08, s * 0.18, M_PI * 1.1, M_PI * 1.9);
            draw::stroke(cr, dark, s * 0.11);
            break;
        case 3:  // tall ovals with a glint
            draw::ellipse(cr, ex, cy, s * 0.12, s * 0.2);
            draw::fill(cr, dark);
            draw::circle(cr, ex - s * 0.03, cy - s * 0.08, s * 0.05);
            draw::fill(cr, ink::white);
            break;
        default:  // determined: dots under slanted brows
            draw::circle(cr, ex, cy + s * 0.05, s * 0.11);
            draw::fill(cr, dark);
            // Swapping 0.24 and 0.14 by side mirrors the brows: the outer end is the higher one on
            // both eyes, so they slope down towards the middle.
            cairo_move_to(cr, ex - s * 0.18, cy - s * (side < 0 ? 0.24 : 0.14));
            cairo_line_to(cr, ex + s * 0.18, cy - s * (side < 0 ? 0.14 : 0.24));
            draw::stroke(cr, dark, s * 0.08);
            break;
        }
    }
}

// The outline is a dark shape with a smaller coloured one on top, not a stroke, so it can be left
// out on joined sides. At the origin in a 64 x 62 cell, face 0 gives an outer box of 61 x 59 at
// 1.5 and an inner one of 54 x 52 at 5. With face 8 both boxes start at x = 0, and the colour runs
// unbroken into the left neighbour.
void piece(cairo_t* cr, const Box& c, int kind, int face) {
    bool L = face & 8, R = face & 4, D = face & 1, U = face & 2;
    const double o = 1.5, line = 3.5, rad = 19;
    Box outer{c.x + (L ? 0 : o), c.y + (U ? 0 : o), 0, 0};
    outer.w = c.right() - (R ? 0 : o) - outer.x;
    outer.h = c.bottom() - (D ? 0 : o) - outer.y;
    // A corner is rounded only if neither side meeting there is joined. Face 8 squares the two
    // left corners and keeps the right ones round.
    auto corner = [&](bool a, bool b, double r) { return (a || b) ? 0.0 : r; };
    draw::roundRect4(cr, outer, corner(L, U, rad), corner(R, U, rad), corner(R, D, rad), corner(L, D, rad));
    draw::fill(cr, ink::outline);
    Box inner{outer.x + (L ? 0 : line), outer.y + (U ? 0 : line), 0, 0};
    inner.w = outer.right() - (R ? 0 : line) - inner.x;
    inner.h = outer.bottom() - (D ? 0 : line) - inner.y;
    // Taking the line width off the radius, 19 to 15.5, keeps the outline equally thick around the
    // corners.
    double ri = rad - line;
    draw::roundRect4(cr, inner, corner(L, U, ri), corner(R, U, ri), corner(R, D, ri), corner(L, D, ri));
    Rgb base = pieceColour(kind);
    draw::fillVertical(cr, inner, base.lighter(0.3), base.darker(0.15));
    // The glint belongs to a free top edge; on a piece joined above it would break up the merged
    // shape.
    if (!U) {
        draw::ellipse(cr, c.x + c.w * 0.36, c.y + c.h * 0.24, c.w * 0.18, c.h * 0.09);
        draw::fill(cr, Rgb{1, 1, 1, 0.6});
    }
    eyes(cr, c.cx(), c.y + c.h * 0.55, c.w * 0.42, kind);
}

void garbage(cairo_t* cr, const Box& c) {
    Box b = c.inset(2);
    draw::roundRect(cr, b, 12);
    draw::fillVertical(cr, b, Rgb::hex(0xc9c6d3), Rgb::hex(0x77738a), true);
    draw::stroke(cr, ink::outline, 3.5);
    // Cracks and bolts: a stone plate that does not belong to any colour.
    cairo_move_to(cr, b.x + b.w * 0.2, b.y + b.h * 0.3);
    cairo_line_to(cr, b.x + b.w * 0.45, b.y + b.h * 0.5);
    cairo_line_to(cr, b.x + b.w * 0.38, b.y + b.h * 0.78);
    // The second strand starts again at the first one's bend, so a single stroke draws a forked
    // crack.
    cairo_move_to(cr, b.x + b.w * 0.45, b.y + b.h * 0.5);
    cairo_line_to(cr, b.x + b.w * 0.75, b.y + b.h * 0.42);
    draw::stroke(cr, Rgb::hex(0x4a4658), 2.2);
    const double bolts[][2] = {{0.18, 0.18}, {0.82, 0.18}, {0.18, 0.82}, {0.82, 0.82}};
    for (auto& p : bolts) {
        draw::circle(cr, b.x + p[0] * b.w, b.y + p[1] * b.h, 3.2);
        draw::fillKeep(cr, Rgb::hex(0xe8e6ef));
        draw::stroke(cr, Rgb::hex(0x4a4658), 1.2);
    }
}

void item(cairo_t* cr, double cx, double cy, double size, int it) {
    if (it == 0) {
        Box b{cx - size * 0.5, cy - size * 0.36, size, size * 0.72};
        // The minimum keeps the outline visible on small icons: at size 40 the factor gives 1.4,
        // so 2 is used.
        draw::cloud(cr, b, Rgb::hex(0xd9dcef), std::max(2.0, size * 0.035));
        eyes(cr, cx, cy + size * 0.06, size * 0.3, 3);
    } else if (it == 1) {
        draw::bubble(cr, cx, cy, size * 0.42);
        Box p{cx - size * 0.16, cy - size * 0.12, size * 0.32, size * 0.3};
        draw::roundRect(cr, p, size * 0.06);
        draw::fillKeep(cr, Rgb::hex(0xb5b2c2, 0.8));
        draw::stroke(cr, ink::outline.withAlpha(0.6), std::max(1.0, size * 0.02));
    } else {
        draw::magnet(cr, cx, cy, size * 0.9);
    }
}

// Leaves only a closed path behind; the caller fills or strokes it. classBadge() traces it twice,
// the second time inset for the pale inner rim.
static void shieldPath(cairo_t* cr, const Box& b) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, b.x + b.w * 0.12, b.y + b.h * 0.08);
    cairo_line_to(cr, b.right() - b.w * 0.12, b.y + b.h * 0.08);
    cairo_curve_to(cr, b.right(), b.y + b.h * 0.08, b.right(), b.y + b.h * 0.2, b.right(), b.y + b.h * 0.3);
    cairo_curve_to(cr, b.right(), b.y + b.h * 0.65, b.cx() + b.w * 0.2, b.y + b.h * 0.85, b.cx(), b.bottom());
    cairo_curve_to(cr, b.cx() - b.w * 0.2, b.y + b.h * 0.85, b.x, b.y + b.h * 0.65, b.x, b.y + b.h * 0.3);
    cairo_curve_to(cr, b.x, b.y + b.h * 0.2, b.x, b.y + b.h * 0.08, b.x + b.w * 0.12, b.y + b.h * 0.08);
    cairo_close_path(cr);
}

void classBadge(cairo_t* cr, const Box& b0, int cls) {
    Box b = b0.inset(b0.w * 0.06);
    double lw = std::max(2.5, b.w * 0.05);
    if (cls <= 0) {  // rookie: a sprout on a green disc
        draw::disc(cr, b.cx(), b.cy(), b.w * 0.44, Rgb::hex(0x7ccf6a), lw);
        cairo_move_to(cr, b.cx(), b.y + b.h * 0.78);
        cairo_line_to(cr, b.cx(), b.y + b.h * 0.45);
        draw::stroke(cr, Rgb::hex(0x2f7a2a), lw * 1.2);
        draw::ellipse(cr, b.cx() - b.w * 0.13, b.y + b.h * 0.42, b.w * 0.14, b.h * 0.08);
        draw::ellipse(cr, b.cx() + b.w * 0.13, b.y + b.h * 0.36, b.w * 0.14, b.h * 0.08);
        draw::fillKeep(cr, Rgb::hex(0xb8f08a));
        draw::stroke(cr, Rgb::hex(0x2f7a2a), lw * 0.6);
        return;
    }
    if (cls >= 12) {  // champion: a crown on a royal disc
        draw::disc(cr, b.cx(), b.cy(), b.w * 0.45, Rgb::hex(0x8a3fd1), lw);
        double w = b.w * 0.6, h = b.h * 0.36, x = b.cx() - w / 2, y = b.cy() - h * 0.45;
        double pts[] = {x, y + h, x, y + h * 0.2, x + w * 0.25, y + h * 0.55, x + w * 0.5, y,
                        x + w * 0.75, y + h * 0.55, x + w, y + h * 0.2, x + w, y + h};
        draw::polygon(cr, pts, 7);
        draw::fillVertical(cr, Box{x, y, w, h}, Rgb::hex(0xfff2a0), Rgb::hex(0xe0a000), true);
        draw::stroke(cr, ink::outline, lw * 0.7);
        draw::circle(cr, b.cx(), y + h * 0.7, b.w * 0.05);
        draw::fill(cr, Rgb::hex(0xe8333c));
        return;
    }
    // The returns above leave classes 1 to 11, which keeps tier within the four colours. Class 7
    // gives tier 2 with one star, class 11 tier 3 with two.
    int tier = (cls - 1) / 3, stars = (cls - 1) % 3 + 1;
    const unsigned tierColour[] = {0xc9803e, 0xb8c4d4, 0xf2c230, 0x5fe0f0};
    Rgb base = Rgb::hex(tierColour[tier]);
    shieldPath(cr, b);
    draw::fillVertical(cr, b, base.lighter(0.45), base.darker(0.25), true);
    draw::stroke(cr, ink::outline, lw);
    shieldPath(cr, b.inset(b.w * 0.14));
    draw::stroke(cr, Rgb{1, 1, 1, 0.55}, lw * 0.5);
    double sr = b.w * (stars == 1 ? 0.2 : 0.14);
    for (int i = 0; i < stars; ++i) {
        // Centres the row on the badge: two stars sit at -0.95 and +0.95 sr, three at -1.9, 0 and
        // +1.9. The 2.0 matters, as integer division would shift a pair sideways.
        double sx = b.cx() + (i - (stars - 1) / 2.0) * sr * 1.9;
        double sy = b.y + b.h * (stars == 3 && i == 1 ? 0.38 : 0.45);
        draw::star(cr, sx, sy, sr, sr * 0.45, 5);
        draw::fillKeep(cr, ink::white);
        draw::stroke(cr, ink::outline, lw * 0.45);
    }
}

// The same seed gives the same picture on each run, as the generator is plain unsigned arithmetic
// that wraps. One draw sets a column's height and one more each cell's kind, so an added draw
// changes what follows it.
void miniWell(cairo_t* cr, const Box& b, int side, unsigned seed) {
    draw::roundRect(cr, b, b.w * 0.08);
    draw::fillVertical(cr, b, sideColour(side).darker(0.55), sideColour(side).darker(0.75), true);
    draw::stroke(cr, ink::outline, std::max(2.0, b.w * 0.03));
    // Six columns take 6 / 6.4 of the width, leaving a margin. Stacks of up to five cells are not
    // clipped, so the box should be at least about 0.78 of its width high.
    double cw = b.w / 6.4, ch = cw * 0.97;
    unsigned s = seed;
    for (int c = 0; c < 6; ++c) {
        s = s * 1103515245u + 12345u;
        int height = 1 + (s >> 16) % 5;
        for (int r = 0; r < height; ++r) {
            s = s * 1103515245u + 12345u;
            int kind = 1 + (s >> 16) % 4;
            Box cell{b.x + b.w * 0.02 + c * cw * 1.0, b.bottom() - b.h * 0.02 - (r + 1) * ch, cw, ch};
            draw::roundRect(cr, cell.inset(cw * 0.04), cw * 0.25);
            draw::fillKeep(cr, pieceColour(kind));
            draw::stroke(cr, ink::outline, std::max(1.0, cw * 0.06));
        }
    }
}

void panel(cairo_t* cr, const Box& b0, const Rgb& header, double hh) {
    Box b = b0.inset(4);
    // The shadow starts 5 pixels lower and the panel is then cut 5 shorter, so only a strip shows
    // below. For a box 100 high at y = 0, the shadow spans 9 to 96 and the panel 4 to 91.
    draw::roundRect(cr, Box{b.x, b.y + 5, b.w, b.h - 5}, 26);
    draw::fill(cr, ink::shadow);
    b.h -= 5;
    draw::roundRect(cr, b, 26);
    draw::fillVertical(cr, b, ink::cream, Rgb::hex(0xf3dfb8), true);
    draw::stroke(cr, ink::outline, 5);
    if (hh > 0) {
        Box h{b.x + 8, b.y + 8, b.w - 16, hh};
        draw::roundRect4(cr, h, 20, 20, 8, 8);
        draw::fillVertical(cr, h, header.lighter(0.25), header.darker(0.1), true);
        draw::stroke(cr, ink::outline, 3);
        Box g{h.x + 14, h.y + 4, h.w - 28, h.h * 0.35};
        draw::roundRect(cr, g, g.h / 2);
        draw::fill(cr, Rgb{1, 1, 1, 0.35});
    }
}

}  // namespace motif
}  // namespace assets
