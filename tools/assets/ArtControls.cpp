// Pictures of sprite_total.png for the controls: d-pad faces, the stick, its buttons, the tutorial hand.
#include <cmath>

#include "Art.h"
#include "Motifs.h"
#include "Text.h"

namespace assets {
namespace {

// Draws the touch controls and the tutorial's signs into the boxes of their cuts. drawControlArt
// picks the drawer by art and splits arg into a face, a direction or a pressed state where one is
// needed. The drawers share one habit: a wide dark shape first, then a narrower light one over it,
// so the dark remains as an outline. Angles are in radians with y pointing down, so pi / 2 points
// to the bottom of the picture.
const Rgb padBase = Rgb::hex(0x6a5aa8);

void letter(cairo_t* cr, const char* s, const Box& b, double size) {
    TextStyle t;
    t.size = size;
    // The outline grows with the letter: 5.4 at size 30 and 7.2 at size 40.
    t.outlineWidth = size * 0.18;
    drawWord(cr, s, b, t);
}

void dpad(cairo_t* cr, const Box& b, int face) {
    draw::slab(cr, b.inset(4), 34, padBase, 5);
    double cx = b.cx(), cy = b.cy() - 3;
    Rgb w = ink::white;
    switch (face) {
    case PadLeft: draw::arrow(cr, cx, cy, 86, 74, M_PI, w, 5); break;
    case PadRight: draw::arrow(cr, cx, cy, 86, 74, 0, w, 5); break;
    case PadDown: draw::arrow(cr, cx, cy, 86, 74, M_PI / 2, w, 5); break;
    case PadUp:  // drop at once: an arrow down onto the floor
        // Smaller and 10 higher than the plain down arrow, to leave room for the floor bar beneath
        // it.
        draw::arrow(cr, cx, cy - 10, 72, 70, M_PI / 2, Rgb::hex(0xffe14a), 5);
        cairo_rectangle(cr, cx - 38, cy + 32, 76, 10);
        draw::fillKeep(cr, w);
        draw::stroke(cr, ink::outline, 4);
        break;
    case PadA:
        draw::turnArrow(cr, cx, cy, 34, false, w, 12);
        letter(cr, "A", Box{cx - 18, cy - 18, 36, 36}, 30);
        break;
    default:
        // The flag mirrors the turning arrow of the A face. A face without a case of its own is
        // drawn as B.
        draw::turnArrow(cr, cx, cy, 34, true, w, 12);
        letter(cr, "B", Box{cx - 18, cy - 18, 36, 36}, 30);
        break;
    }
}

void stick(cairo_t* cr, const Box& b, int dir) {
    // The margin of 8 leaves room for the outer half of the 6 wide outline, which would otherwise
    // be cut off at the box.
    double cx = b.cx(), cy = b.cy(), R = b.w / 2 - 8;
    draw::circle(cr, cx, cy, R);
    draw::fillRadial(cr, cx, cy, R, Rgb::hex(0x2a1a48, 0.55), Rgb::hex(0x4a3a7a, 0.85), true);
    draw::stroke(cr, ink::outline, 6);
    draw::circle(cr, cx, cy, R - 12);
    draw::stroke(cr, Rgb{1, 1, 1, 0.35}, 4);
    // Direction marks: left, right, up, down; the one the stick points at lights up.
    const double angle[] = {0, M_PI, 0, -M_PI / 2, M_PI / 2};
    // Entry 0 of the table only fills the place of the resting stick, so the marks start at 1.
    // With dir 0 no mark lights up.
    for (int d = 1; d <= 4; ++d) {
        double a = angle[d];
        double mx = cx + (R - 38) * std::cos(a), my = cy + (R - 38) * std::sin(a);
        // One corner lies 22 outwards along the angle, the other two 20 away at 2.2 radians, about
        // 126 degrees, to either side. The triangle therefore points away from the centre in all
        // four directions.
        double pts[] = {mx + 22 * std::cos(a), my + 22 * std::sin(a), mx + 20 * std::cos(a + 2.2),
                        my + 20 * std::sin(a + 2.2), mx + 20 * std::cos(a - 2.2), my + 20 * std::sin(a - 2.2)};
        draw::polygon(cr, pts, 3);
        draw::fillKeep(cr, d == dir ? Rgb::hex(0xffe14a) : Rgb{1, 1, 1, 0.55});
        draw::stroke(cr, ink::outline, 3);
    }
    double kx = cx, ky = cy;
    // The knob moves 62 towards its mark: for up the sine is -1, so ky gets smaller. dir must not
    // exceed 4, the last entry of the table.
    if (dir > 0) kx += 62 * std::cos(angle[dir]), ky += 62 * std::sin(angle[dir]);
    draw::disc(cr, kx, ky, 70, Rgb::hex(0xe8e4f4), 6);
    draw::circle(cr, kx, ky, 44);
    draw::stroke(cr, Rgb::hex(0xb8b0d0), 5);
}

void stickButton(cairo_t* cr, const Box& b, int button, bool pressed) {
    Rgb c = button == 0 ? Rgb::hex(0xe8404a) : Rgb::hex(0x3d84f0);
    // Pressing lowers the button by 6 and takes 4 off its radius, so it seems to sink in. The
    // arrow and the letter use the same cy and move along.
    double cy = b.cy() + (pressed ? 4 : -2), r = b.w / 2 - (pressed ? 12 : 8);
    if (pressed) c = c.darker(0.25);
    draw::disc(cr, b.cx(), cy, r, c, 6);
    draw::turnArrow(cr, b.cx(), cy, r * 0.5, button == 1, ink::white, 13);
    letter(cr, button == 0 ? "A" : "B", Box{b.cx() - 22, cy - 22, 44, 44}, 40);
}

void hand(cairo_t* cr, const Box& b, bool pressed) {
    // A white glove pointing up and left; its fingertip sits where the touch ring is drawn.
    cairo_save(cr);
    // From here on the coordinates are relative to the corner of the box, until the restore at the
    // end.
    cairo_translate(cr, b.x, b.y);
    // Only the tip of the pointing finger comes down by 8 when pressed. Its root at (70, 72) and
    // the rest of the hand stay, so the two pictures can alternate without the palm jumping.
    double tipX = 14, tipY = pressed ? 46 : 38;
    Rgb glove = Rgb::hex(0xffffff), line = ink::outline;
    auto capsule = [&](double x0, double y0, double x1, double y1, double w) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        draw::setColour(cr, line);
        // The extra 7 leaves 3.5 of dark on both sides once capsuleFill has painted the same line
        // with width w.
        cairo_set_line_width(cr, w + 7);
        cairo_stroke(cr);
    };
    auto capsuleFill = [&](double x0, double y0, double x1, double y1, double w) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        draw::setColour(cr, glove);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    };
    Box palm{58, 58, 78, 62};
    // The outlines of the fingers, thumb and palm all come before the first fill. Outlining and
    // filling finger by finger would leave dark lines where they join the palm.
    capsule(tipX + 8, tipY + 6, 70, 72, 24);
    for (int i = 0; i < 3; ++i) capsule(78 + i * 16, 62 + i * 4, 70 + i * 16, 86 + i * 3, 20);
    capsule(64, 110, 44, 96, 22);
    draw::roundRect(cr, palm, 26);
    // Half of the stroke lies outside the palm, which gives the same 3.5 edge as on the fingers.
    draw::stroke(cr, line, 7);
    capsuleFill(tipX + 8, tipY + 6, 70, 72, 24);
    for (int i = 0; i < 3; ++i) capsuleFill(78 + i * 16, 62 + i * 4, 70 + i * 16, 86 + i * 3, 20);
    capsuleFill(64, 110, 44, 96, 22);
    draw::roundRect(cr, palm, 26);
    draw::fill(cr, glove);
    // The cuff comes after the fills because it overlaps the palm and has to keep its own outline.
    Box cuff{96, 94, 52, 34};
    draw::roundRect(cr, cuff, 10);
    draw::fillKeep(cr, Rgb::hex(0x3d84f0));
    draw::stroke(cr, line, 4);
    cairo_move_to(cr, 78, 76);
    cairo_line_to(cr, 116, 84);
    draw::stroke(cr, Rgb::hex(0xc8c4d8), 3);
    cairo_restore(cr);
}

void hint(cairo_t* cr, const Box& b, int h) {
    Rgb pairC = Rgb::hex(0xffe14a), swipeC = ink::white;
    double cx = b.cx(), cy = b.cy();
    switch (h) {
    case SideArrowPair:
    case SideArrowSwipe: {
        Rgb c = h == SideArrowPair ? pairC : swipeC;
        // The two arrows start back to back at the centre and take half of the width each. In a
        // box 108 wide each is 50 long and centred 25 from the middle.
        double half = b.w / 2 - 4;
        draw::arrow(cr, cx + half / 2, cy, half, b.h - 6, 0, c, 3);
        draw::arrow(cr, cx - half / 2, cy, half, b.h - 6, M_PI, c, 3);
        break;
    }
    case DownArrowPair:
    case DownArrowSwipe:
        // The first size is the length along the direction of the arrow. It is turned downwards
        // here, so the box's height gives the length and its width the breadth.
        draw::arrow(cr, cx, cy, b.h - 8, b.w - 4, M_PI / 2, h == DownArrowPair ? pairC : swipeC, 3);
        break;
    case DropArrowPair:
        // Shorter by 24 and raised by 6, the arrow ends 18 above the bottom, 6 clear of the floor
        // bar that starts at 12.
        draw::arrow(cr, cx, cy - 6, b.h - 24, b.w - 4, M_PI / 2, pairC, 3);
        cairo_rectangle(cr, b.x + 3, b.bottom() - 12, b.w - 6, 8);
        draw::fillKeep(cr, pairC);
        draw::stroke(cr, ink::outline, 2.5);
        break;
    case UpArrowSwipe: draw::arrow(cr, cx, cy, b.h - 8, b.w - 4, -M_PI / 2, swipeC, 3); break;
    default: {  // a tall curved arrow: the pair turns
        // Clears what earlier drawing may have left, so the curve is stroked alone.
        cairo_new_path(cr);
        cairo_move_to(cr, b.x + 10, b.bottom() - 8);
        cairo_curve_to(cr, b.right() - 2, b.bottom() - 30, b.right() - 2, b.y + 40, b.x + 14, b.y + 22);
        draw::setColour(cr, ink::outline);
        cairo_set_line_width(cr, 11);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The path is kept so that the same curve can be stroked again: 6 over 11 leaves 2.5 of
        // dark on both sides.
        cairo_stroke_preserve(cr);
        draw::setColour(cr, pairC);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        // The head is drawn last and covers the end of the curve at (14, 22).
        double pts[] = {b.x + 2, b.y + 18, b.x + 24, b.y + 4, b.x + 22, b.y + 34};
        draw::polygon(cr, pts, 3);
        draw::fillKeep(cr, pairC);
        draw::stroke(cr, ink::outline, 2.5);
        break;
    }
    }
}

}  // namespace

bool drawControlArt(cairo_t* cr, const Box& b, Art art, int arg) {
    switch (art) {
    case Art::DPad: dpad(cr, b, arg); return true;
    case Art::Stick: stick(cr, b, arg); return true;
    // arg packs two values: the half is the button and the remainder the pressed state, so 3 means
    // button 1 pressed.
    case Art::StickButton: stickButton(cr, b, arg / 2, arg % 2 == 1); return true;
    case Art::Hand: hand(cr, b, arg == 1); return true;
    case Art::TouchRing:
        // The circle is built twice because the first stroke uses it up. White 4 wide over dark 8
        // wide leaves an edge of 2 inside and outside, which keeps the ring visible on light and
        // dark ground.
        draw::circle(cr, b.cx(), b.cy(), b.w / 2 - 6);
        draw::stroke(cr, ink::outline.withAlpha(0.6), 8);
        draw::circle(cr, b.cx(), b.cy(), b.w / 2 - 6);
        draw::stroke(cr, ink::white, 4);
        return true;
    case Art::TouchGlow:
        draw::circle(cr, b.cx(), b.cy(), b.w / 2 - 1);
        // The outer colour has an alpha of 0, so the glow fades out at its rim without a hard
        // edge.
        draw::fillRadial(cr, b.cx(), b.cy(), b.w / 2 - 1, Rgb::hex(0xfff6b0, 0.95), Rgb::hex(0xffd24a, 0.0));
        return true;
    case Art::Hint: hint(cr, b, arg); return true;
    case Art::NextArrow: {
        // Two corners at the top and one at the bottom centre make a triangle pointing down; the
        // margin of 3 holds the outline.
        double pts[] = {b.x + 3, b.y + 3, b.right() - 3, b.y + 3, b.cx(), b.bottom() - 3};
        draw::polygon(cr, pts, 3);
        draw::fillKeep(cr, Rgb::hex(0xffe14a));
        draw::stroke(cr, ink::outline, 3);
        return true;
    }
    default: return false;
    }
}

}  // namespace assets
