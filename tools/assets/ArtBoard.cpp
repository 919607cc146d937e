// Pictures of game_total.png: well frames and stencils, banners, stage cards, marks, plates, panels.
#include <cmath>

#include "Art.h"
#include "Motifs.h"
#include "Text.h"

namespace assets {

// A big banner word: thick outline, white rim, vertical gradient, gloss over the upper half.
void bannerWord(cairo_t* cr, const std::string& word, const Box& box, const Rgb& top, const Rgb& bottom,
                double size) {
    // The word becomes the current path once and is then painted in layers from wide to narrow, so
    // each layer leaves the outer part of the one before it visible. At size 100 the dark stroke
    // is 20 wide and the white one 8, which leaves 6 of dark around the rim. Every layer has to
    // keep the path for the next.
    TextStyle s;
    s.size = size;
    s.outlineWidth = size * 0.16;
    textPath(cr, word, Lang::En, box, s);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, size * 0.06);
    draw::setColour(cr, Rgb{0, 0, 0, 0.3});
    cairo_set_line_width(cr, size * 0.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
    draw::strokeKeep(cr, ink::outline, size * 0.2);
    draw::strokeKeep(cr, ink::white, size * 0.08);
    // The gradient spans a band as high as the type size, not the whole box, so the letters get
    // the full run from top to bottom colour however tall the box is.
    draw::fillVertical(cr, box.centred(box.w, size), top, bottom, true);
    cairo_save(cr);
    // The clip uses up the path and limits the gloss to the letters. At size 100 the gloss reaches
    // from 60 to 15 above the centre. The restore below lifts the clip again.
    cairo_clip(cr);
    cairo_rectangle(cr, box.x, box.cy() - size * 0.6, box.w, size * 0.45);
    draw::fill(cr, Rgb{1, 1, 1, 0.3});
    cairo_restore(cr);
    // The path is not part of the state that cairo_restore brings back, so it is cleared here to
    // keep later drawing from adding to it.
    cairo_new_path(cr);
    cairo_path_destroy(path);
}

namespace {

// Fills the opening of a frame in solid white. The inset and the radius of 12 are those of the
// inner edge in frameRing, so with the same border the stencil fits the hole exactly.
void wellStencil(cairo_t* cr, const Box& b, double border) {
    draw::roundRect(cr, b.inset(border), 12);
    draw::fill(cr, ink::white);
}

void frameRing(cairo_t* cr, const Box& b, double border, const Rgb& side) {
    // Two nested rectangles go into one path, and the even-odd rule leaves the inner one open.
    // Under the winding rule the well itself would be painted over.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    draw::roundRect(cr, b.inset(1), border + 12);
    draw::roundRect(cr, b.inset(border), 12);
    draw::fillVertical(cr, b, side.lighter(0.35), side.darker(0.3), true);
    draw::setColour(cr, ink::outline);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The fill rule stays in the context after the call, so it is set back for whatever is drawn
    // next.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // A faint light line near the middle of the border, 11.25 in from the edge for a border of 25.
    draw::roundRect(cr, b.inset(border * 0.45), border * 0.5 + 12);
    draw::stroke(cr, Rgb{1, 1, 1, 0.35}, 2);
}

void wellFrame(cairo_t* cr, const Box& b, int side) {
    frameRing(cr, b, 25, sideColour(side));
    // Studs on the frame, and the third column marked at the top where a full well is lost.
    const double studs[][2] = {{12.5, 12.5}, {409.5, 12.5}, {12.5, 757.5}, {409.5, 757.5}, {12.5, 385}, {409.5, 385}};
    // The offsets are fixed and not measured from the box. 12.5 is the middle of the 25 wide
    // border, and the far studs fit only a box of 422 by 770.
    for (auto& p : studs) {
        draw::circle(cr, b.x + p[0], b.y + p[1], 6);
        draw::fillKeep(cr, Rgb::hex(0xfff0c8));
        draw::stroke(cr, ink::outline, 2);
    }
    // Border 25, two columns of 62 and half a column of 31 put the mark 180 from the left edge. It
    // ends at 21 and so stays within the border.
    double mx = b.x + 25 + 62 * 2 + 31;
    double pts[] = {mx - 14, b.y + 4, mx + 14, b.y + 4, mx, b.y + 21};
    draw::polygon(cr, pts, 3);
    draw::fillKeep(cr, Rgb::hex(0xffe14a));
    draw::stroke(cr, ink::outline, 2.5);
}

// The tier picks the colours and shows as tier + 1 stars. It must be from 0 to 3: both tables hold
// four entries and the index is not checked.
void card(cairo_t* cr, const Box& b, int tier) {
    const unsigned rim[] = {0xc9803e, 0xb8c4d4, 0xf2c230, 0x5fe0f0};
    const unsigned sky[] = {0xffd9b0, 0xdfe8f7, 0xfff0b0, 0xc8f6ff};
    Rgb r = Rgb::hex(rim[tier]);
    Box c = b.inset(3);
    draw::roundRect(cr, c, 18);
    draw::fillVertical(cr, c, r.lighter(0.4), r.darker(0.3), true);
    draw::stroke(cr, ink::outline, 4);
    Box face = c.inset(10);
    draw::roundRect(cr, face, 12);
    draw::fillVertical(cr, face, Rgb::hex(sky[tier]).lighter(0.4), Rgb::hex(sky[tier]), true);
    draw::stroke(cr, ink::outline.withAlpha(0.6), 2);
    // A medallion for the opponent's badge and a band for its name.
    draw::circle(cr, b.cx(), b.y + 104, 52);
    // The gradient's centre lies 9 above that of the disc, which puts the light in its upper part.
    draw::fillRadial(cr, b.cx(), b.y + 95, 60, Rgb{1, 1, 1, 0.9}, Rgb{1, 1, 1, 0.2});
    // The band is 4 wider than the face on either side, so it overlaps the rim like a ribbon.
    Box band{face.x - 4, b.y + 173, face.w + 8, 42};
    draw::roundRect(cr, band, 10);
    draw::fillVertical(cr, band, r.darker(0.2), r.darker(0.45), true);
    draw::stroke(cr, ink::outline, 3);
    for (int i = 0; i <= tier; ++i) {
        // The row is centred for any number of stars: tier 3 gives offsets -33, -11, 11 and 33.
        // Dividing by 2.0 keeps the half step that an integer division would lose for odd tiers.
        draw::star(cr, b.cx() + (i - tier / 2.0) * 22, b.y + 34, 9, 4, 5);
        draw::fillKeep(cr, ink::white);
        draw::stroke(cr, ink::outline, 2);
    }
}

void lockedCard(cairo_t* cr, const Box& b) {
    // Inset and corner radius equal those of an open card, so the two can take each other's place
    // without a jump.
    Box c = b.inset(3);
    draw::roundRect(cr, c, 18);
    draw::fillVertical(cr, c, Rgb::hex(0x6a6478), Rgb::hex(0x39344a), true);
    draw::stroke(cr, ink::outline, 4);
    draw::roundRect(cr, c.inset(10), 12);
    draw::stroke(cr, Rgb{1, 1, 1, 0.18}, 2);
    // A padlock.
    double cx = b.cx(), cy = b.y + 104;
    // An arc is joined by a line to a current point if there is one, so the path is emptied first.
    cairo_new_path(cr);
    // With y pointing down, the angles from pi to 2 pi run over the top and give the arch of the
    // shackle.
    cairo_arc(cr, cx, cy - 14, 24, M_PI, 2 * M_PI);
    draw::stroke(cr, ink::outline, 17);
    // The stroke used up the arc, so it is built again. 9 over 17 leaves a dark edge of 4 on both
    // sides.
    cairo_arc(cr, cx, cy - 14, 24, M_PI, 2 * M_PI);
    draw::stroke(cr, Rgb::hex(0xc8c4d4), 9);
    // Drawn after the shackle, whose ends lie 2 below the top of the body and so disappear under
    // it.
    Box body{cx - 36, cy - 16, 72, 58};
    draw::roundRect(cr, body, 10);
    draw::fillVertical(cr, body, Rgb::hex(0xffd65a), Rgb::hex(0xd08f00), true);
    draw::stroke(cr, ink::outline, 4);
    draw::circle(cr, cx, cy + 8, 8);
    draw::fill(cr, ink::outline);
    cairo_rectangle(cr, cx - 3.5, cy + 10, 7, 18);
    draw::fill(cr, ink::outline);
}

void emblem(cairo_t* cr, const Box& b) {
    // Red and blue wings meeting at a lightning "VS": two players, online.
    for (int side = 0; side < 2; ++side) {
        // The sign mirrors one set of points into both wings, which share the vertical edge at the
        // centre.
        double s = side == 0 ? -1 : 1;
        double pts[] = {b.cx(), b.y + 20, b.cx() + s * 140, b.y + 38, b.cx() + s * 120, b.y + 90,
                        b.cx() + s * 145, b.y + 140, b.cx(), b.y + 150};
        draw::polygon(cr, pts, 5);
        draw::fillVertical(cr, b, sideColour(side).lighter(0.3), sideColour(side).darker(0.25), true);
        draw::stroke(cr, ink::outline, 4);
        motif::piece(cr, Box{b.cx() + s * 88 - 22, b.y + 62, 44, 42}, side == 0 ? 1 : 3, 0);
    }
    // The disc comes after the wings, so it covers the middle of their seam and carries the
    // letters.
    draw::disc(cr, b.cx(), b.cy(), 52, Rgb::hex(0xffc21a), 4);
    bannerWord(cr, "VS", b.centred(90, 70), Rgb::hex(0xffffff), Rgb::hex(0xffe07a), 56);
}

void waitMark(cairo_t* cr, const Box& b) {
    Box p = b.inset(6);
    draw::roundRect(cr, p, 30);
    draw::fillVertical(cr, p, Rgb{1, 1, 1, 0.85}, Rgb::hex(0xdde4f5, 0.85), true);
    draw::stroke(cr, ink::outline, 4);
    // A player silhouette with a question mark and an hourglass: someone is awaited.
    double cx = b.x + 92, cy = b.cy();
    draw::circle(cr, cx, cy - 22, 20);
    draw::fill(cr, Rgb::hex(0x8c90b0));
    draw::roundRect4(cr, Box{cx - 36, cy + 4, 72, 48}, 30, 30, 6, 6);
    draw::fill(cr, Rgb::hex(0x8c90b0));
    TextStyle q;
    q.size = 46;
    q.outlineWidth = 6;
    q.fill = Rgb::hex(0xffd23a);
    drawWord(cr, "?", Box{cx + 18, cy - 60, 50, 60}, q);
    double hx = b.x + 205, hy = cy;
    // One polygon passes twice through the centre point, which makes two triangles meeting at the
    // waist.
    double glass[] = {hx - 30, hy - 42, hx + 30, hy - 42, hx, hy, hx + 30, hy + 42, hx - 30, hy + 42, hx, hy};
    draw::polygon(cr, glass, 6);
    draw::fillKeep(cr, Rgb::hex(0xbfe6ff));
    draw::stroke(cr, ink::outline, 4);
    double sand[] = {hx - 16, hy - 26, hx + 16, hy - 26, hx, hy - 4};
    draw::polygon(cr, sand, 3);
    draw::fill(cr, Rgb::hex(0xf0b040));
    double pile[] = {hx - 22, hy + 38, hx + 22, hy + 38, hx, hy + 22};
    draw::polygon(cr, pile, 3);
    draw::fill(cr, Rgb::hex(0xf0b040));
    for (int i = 0; i < 3; ++i) {
        draw::circle(cr, b.right() - 40, b.y + 42 + i * 31, 7);
        // The dots grow stronger downwards, with an alpha of 0.4, 0.7 and 1.0.
        draw::fill(cr, Rgb::hex(0x5a6090, 0.4 + 0.3 * i));
    }
}

void readyMark(cairo_t* cr, const Box& b) {
    cairo_save(cr);
    // The origin moves to the centre of the box, so the sizes below are relative to it and the
    // stamp tilts about its own middle. -0.08 radians is about 4.6 degrees anticlockwise.
    cairo_translate(cr, b.cx(), b.cy());
    cairo_rotate(cr, -0.08);
    Box s{-132, -52, 264, 104};
    draw::roundRect(cr, s, 22);
    draw::fillKeep(cr, Rgb::hex(0x3fc84a, 0.9));
    draw::stroke(cr, ink::outline, 5);
    draw::roundRect(cr, s.inset(9), 15);
    draw::stroke(cr, Rgb{1, 1, 1, 0.9}, 3);
    draw::tick(cr, -86, 0, 54, ink::white, 9);
    TextStyle t;
    t.size = 60;
    t.outlineWidth = 8;
    drawWord(cr, "READY", Box{-50, -40, 170, 80}, t);
    cairo_restore(cr);
}

void namePlate(cairo_t* cr, const Box& b, int side) {
    Box p = b.inset(3);
    // A radius of half the height makes the ends of the plate full half circles.
    draw::roundRect(cr, p, p.h / 2);
    draw::fillVertical(cr, p, sideColour(side).lighter(0.2), sideColour(side).darker(0.35), true);
    draw::stroke(cr, ink::outline, 3.5);
    draw::roundRect(cr, Box{p.x + 16, p.y + 5, p.w - 32, p.h * 0.35}, 8);
    draw::fill(cr, Rgb{1, 1, 1, 0.25});
    // Side 0 carries piece 1 and side 1 piece 3, the same pairing as on the emblem.
    motif::piece(cr, Box{p.x + 6, p.cy() - 17, 36, 34}, side == 0 ? 1 : 3, 0);
}

void upgradePanel(cairo_t* cr, const Box& b) {
    motif::panel(cr, b, Rgb::hex(0xff9a2a), 62);
    // Both fields have fixed places within the panel: the description ends at 516 and the side
    // field starts at 530, a gap of 14.
    Box desc{b.x + 28, b.y + 262, 488, 170};
    draw::roundRect(cr, desc, 18);
    draw::fillKeep(cr, Rgb::hex(0xe9cfa0, 0.7));
    draw::stroke(cr, Rgb::hex(0xc49a5c), 2.5);
    Box side{b.x + 530, b.y + 84, 292, 362};
    draw::roundRect(cr, side, 22);
    draw::fillVertical(cr, side, Rgb::hex(0x5a3f7a), Rgb::hex(0x3a2858), true);
    draw::stroke(cr, ink::outline, 3);
    draw::coin(cr, b.x + 805, b.y + 31, 16);
}

void controlsPanel(cairo_t* cr, const Box& b) {
    motif::panel(cr, b, Rgb::hex(0x3db0e0), 70);
    // The left field ends at 390 and the preview starts at 415. These are offsets from the corner
    // of the box and do not scale with it.
    Box left{b.x + 40, b.y + 100, 350, 430};
    draw::roundRect(cr, left, 22);
    draw::fillKeep(cr, Rgb::hex(0xe9cfa0, 0.6));
    draw::stroke(cr, Rgb::hex(0xc49a5c), 2.5);
    Box prev{b.x + 415, b.y + 107, 510, 310};
    draw::roundRect(cr, prev, 18);
    draw::fillVertical(cr, prev, Rgb::hex(0x2c2444), Rgb::hex(0x1a1430), true);
    draw::stroke(cr, ink::outline, 4);
}

}  // namespace

// What arg means depends on the art: a side for frames and plates, a tier for cards, a word for
// banners. An art not listed returns false with nothing drawn, so the caller can try another
// family.
bool drawBoardArt(cairo_t* cr, const Box& b, Art art, int arg) {
    switch (art) {
    // The border of 25 must equal the one wellFrame passes to frameRing, or the stencil and the
    // frame no longer meet.
    case Art::WellStencil: wellStencil(cr, b, 25); return true;
    case Art::WellFrame: wellFrame(cr, b, arg); return true;
    case Art::NextFrame: frameRing(cr, b, 12, sideColour(arg)); return true;
    case Art::NextStencil: wellStencil(cr, b, 0); return true;
    case Art::Banner: {
        switch (arg) {
        case BannerReady: bannerWord(cr, "READY?", b.inset(20, 12), Rgb::hex(0xfff27a), Rgb::hex(0xff9a1a), 170); break;
        case BannerGo: bannerWord(cr, "GO!", b.inset(16, 10), Rgb::hex(0xa8ff7a), Rgb::hex(0x1fb53a), 180); break;
        case BannerWin:
            // Both stars go into one path and are filled and outlined together. They come before
            // the word, so the letters lie over them.
            draw::star(cr, b.x + 40, b.y + 40, 26, 11, 5);
            draw::star(cr, b.right() - 40, b.y + 46, 20, 9, 5);
            draw::fillKeep(cr, Rgb::hex(0xffe14a));
            draw::stroke(cr, ink::outline, 3);
            bannerWord(cr, "WIN!", b.inset(30, 14), Rgb::hex(0xfff6a0), Rgb::hex(0xffb000), 140);
            break;
        case BannerLose: bannerWord(cr, "LOSE", b.inset(24, 14), Rgb::hex(0xcfe0ff), Rgb::hex(0x4a68b8), 130); break;
        case BannerDraw: bannerWord(cr, "DRAW", b.inset(24, 12), Rgb::hex(0xe6ffe0), Rgb::hex(0x58a868), 120); break;
        // An arg without a case of its own ends here too. The long text needs the much smaller
        // size of 60.
        default: bannerWord(cr, "ALL CLEAR!", b.inset(8, 6), Rgb::hex(0xffffff), Rgb::hex(0xff6ad0), 60); break;
        }
        return true;
    }
    case Art::Card: card(cr, b, arg); return true;
    case Art::CardLocked: lockedCard(cr, b); return true;
    case Art::Emblem: emblem(cr, b); return true;
    case Art::WaitMark: waitMark(cr, b); return true;
    case Art::ReadyMark: readyMark(cr, b); return true;
    case Art::NamePlate: namePlate(cr, b, arg); return true;
    case Art::UpgradePanel: upgradePanel(cr, b); return true;
    case Art::ControlsPanel: controlsPanel(cr, b); return true;
    default: return false;
    }
}

}  // namespace assets
