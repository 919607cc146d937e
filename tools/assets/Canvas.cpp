// Drawing surface and shape helpers of the generator's house style.
#include "Canvas.h"

#include <cmath>
#include <stdexcept>

namespace assets {

// Turns colours, boxes and numbers into cairo drawing on an ARGB surface that Canvas owns and
// writes out as PNG. The helpers in draw split in two: path builders such as roundRect, circle and
// star append to the context's current path, and painters such as fill and stroke colour that path
// and then drop it, or leave it standing in the Keep variants. Composite shapes like slab and coin
// chain the two, working from back to front. The cairo_t is the shared state: source colour, line
// width, cap and join stay set after a helper returns.
Rgb Rgb::hex(unsigned rgb, double alpha) {
    // The masks drop bits above the lowest 24, so opacity comes from alpha alone: 0xffc21a gives r
    // = 255/255 = 1, g = 194/255 = 0.76 and b = 26/255 = 0.10.
    return Rgb{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// Linear blend without clamping: t = 0 gives this colour, t = 1 gives o. lighter and darker pass a
// target with the same alpha, so opacity survives them; a channel of 0.2 lightened by 0.25 becomes
// 0.2 + 0.8 * 0.25 = 0.4.
Rgb Rgb::mix(const Rgb& o, double t) const {
    return Rgb{r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    // A new image surface starts fully transparent. On failure cairo returns an object in an error
    // state rather than null, and the status check in savePng reports it.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
    // The context holds its own reference to the surface, so the pixels are freed once both
    // releases have run.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::savePng(const std::string& path) {
    cairo_surface_flush(surface_);
    if (cairo_surface_write_to_png(surface_, path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

namespace ink {
// Rgb::hex runs at program start, so initialisers of globals in other source files cannot count on
// these colours being set yet.
const Rgb outline = Rgb::hex(0x2a1a3a);
const Rgb cream = Rgb::hex(0xfff4dc);
const Rgb gold = Rgb::hex(0xffc21a);
const Rgb white = Rgb{1, 1, 1, 1};
const Rgb shadow = Rgb{0, 0, 0, 0.28};
}  // namespace ink

namespace draw {

void setColour(cairo_t* cr, const Rgb& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundRect(cairo_t* cr, const Box& b, double r) { roundRect4(cr, b, r, r, r, r); }

void roundRect4(cairo_t* cr, const Box& b, double tl, double tr, double br, double bl) {
    // Half the shorter side is the largest radius at which neighbouring corners still fit: a 100 x
    // 40 box caps the radii at 20, and a larger request ends up as a pill.
    double m = std::min(b.w, b.h) / 2;
    tl = std::min(tl, m), tr = std::min(tr, m), br = std::min(br, m), bl = std::min(bl, m);
    // Starts a separate sub-path, so no line runs over from an earlier shape and several shapes
    // can gather in one path, as cloudPath needs.
    cairo_new_sub_path(cr);
    // Angles grow clockwise because y points down: -pi/2 is the top, 0 the right. cairo_arc joins
    // its start to the current point with a straight line, which is how the four arcs also produce
    // the sides.
    cairo_arc(cr, b.right() - tr, b.y + tr, tr, -M_PI / 2, 0);
    cairo_arc(cr, b.right() - br, b.bottom() - br, br, 0, M_PI / 2);
    cairo_arc(cr, b.x + bl, b.bottom() - bl, bl, M_PI / 2, M_PI);
    cairo_arc(cr, b.x + tl, b.y + tl, tl, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Cairo transforms points as they are added, so after the restore the path remains an ellipse
    // while a later stroke keeps an even width. Neither radius may be 0, since a matrix that
    // cannot be inverted puts the context into an error state.
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Successive corners are pi / points apart, and subtracting pi/2 puts the first tip
        // straight up when turn is 0. Five points give ten corners 36 degrees apart.
        double a = turn - M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// n counts points, not numbers, so xy must hold 2 * n values; the first point is read
// unconditionally, so n must be at least 1.
void polygon(cairo_t* cr, const double* xy, int n) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, xy[0], xy[1]);
    for (int i = 1; i < n; ++i) cairo_line_to(cr, xy[2 * i], xy[2 * i + 1]);
    cairo_close_path(cr);
}

void fill(cairo_t* cr, const Rgb& c) {
    setColour(cr, c);
    cairo_fill(cr);
}

void fillKeep(cairo_t* cr, const Rgb& c) {
    setColour(cr, c);
    cairo_fill_preserve(cr);
}

void stroke(cairo_t* cr, const Rgb& c, double width) {
    setColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void strokeKeep(cairo_t* cr, const Rgb& c, double width) {
    setColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
}

void fillVertical(cairo_t* cr, const Box& b, const Rgb& top, const Rgb& bottom, bool keep) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y, 0, b.bottom());
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    // The context takes its own reference to the pattern, so the destroy below gives up just ours.
    // Outside the box the gradient keeps its end colours.
    cairo_set_source(cr, p);
    keep ? cairo_fill_preserve(cr) : cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, double cx, double cy, double r, const Rgb& inner, const Rgb& outer, bool keep) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    keep ? cairo_fill_preserve(cr) : cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void slab(cairo_t* cr, const Box& b0, double radius, const Rgb& base, double outline) {
    // A stroke lies half outside its path, so the inset keeps the outline within b0 with a pixel
    // to spare. For a 100 x 50 box at the origin and an outline of 4, the body is 94 x 41 at (3,
    // 3) and the shadow ends at y = 47.
    Box b = b0.inset(outline / 2 + 1);
    b.h -= 3;  // room for the drop shadow
    roundRect(cr, Box{b.x, b.y + 3, b.w, b.h}, radius);
    fill(cr, ink::shadow);
    roundRect(cr, b, radius);
    fillVertical(cr, b, base.lighter(0.25), base.darker(0.18), true);
    stroke(cr, ink::outline, outline);
    Box gloss{b.x + radius * 0.45 + outline, b.y + outline * 0.9, b.w - radius * 0.9 - 2 * outline, b.h * 0.36};
    roundRect(cr, gloss, std::min(radius, gloss.h) * 0.8);
    fillVertical(cr, gloss, Rgb{1, 1, 1, 0.55}, Rgb{1, 1, 1, 0.08});
}

void slabPressed(cairo_t* cr, const Box& b0, double radius, const Rgb& base, double outline) {
    Box b = b0.inset(outline / 2 + 1);
    b.h -= 3;
    b.y += 3;
    roundRect(cr, b, radius);
    fillVertical(cr, b, base.darker(0.3), base.darker(0.1), true);
    stroke(cr, ink::outline, outline);
}

void disc(cairo_t* cr, double cx, double cy, double r, const Rgb& base, double outline) {
    circle(cr, cx, cy + 3, r);
    fill(cr, ink::shadow);
    circle(cr, cx, cy, r);
    // The light centre sits 0.5 * r from the middle (0.3 across, 0.4 up), so the farthest rim
    // point is 1.5 * r away, exactly where the gradient reaches its darkest.
    fillRadial(cr, cx - r * 0.3, cy - r * 0.4, r * 1.5, base.lighter(0.35), base.darker(0.25), true);
    stroke(cr, ink::outline, outline);
    ellipse(cr, cx - r * 0.05, cy - r * 0.5, r * 0.62, r * 0.3);
    fill(cr, Rgb{1, 1, 1, 0.35});
}

void coin(cairo_t* cr, double cx, double cy, double r) {
    circle(cr, cx, cy, r);
    fillRadial(cr, cx - r * 0.3, cy - r * 0.3, r * 1.4, Rgb::hex(0xfff0a0), Rgb::hex(0xe09a00), true);
    stroke(cr, Rgb::hex(0x8a4f00), std::max(1.5, r * 0.12));
    circle(cr, cx, cy, r * 0.68);
    stroke(cr, Rgb::hex(0xc07a00, 0.8), std::max(1.0, r * 0.08));
    star(cr, cx, cy, r * 0.5, r * 0.22, 5);
    fill(cr, Rgb::hex(0xfff7c8));
}

void arrow(cairo_t* cr, double cx, double cy, double length, double width, double angle, const Rgb& fillc,
           double outline) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    double hl = length * 0.45, sw = width * 0.42;
    double pts[] = {length / 2, 0, length / 2 - hl, -width / 2, length / 2 - hl, -sw / 2, -length / 2, -sw / 2,
                    -length / 2, sw / 2, length / 2 - hl, sw / 2, length / 2 - hl, width / 2};
    polygon(cr, pts, 7);
    cairo_restore(cr);
    fillKeep(cr, fillc);
    // fillKeep leaves the path standing; with no outline to consume it, it has to be cleared or it
    // would join the next shape.
    if (outline > 0) stroke(cr, ink::outline, outline);
    else cairo_new_path(cr);
}

void turnArrow(cairo_t* cr, double cx, double cy, double r, bool clockwise, const Rgb& fillc, double thickness) {
    // Three quarters of a circle from the side, over the top, ending at the bottom with the head.
    double s = clockwise ? M_PI : 0, e = clockwise ? 2.5 * M_PI : -1.5 * M_PI;
    cairo_save(cr);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        // Stops 0.35 radians short of the end so that the round cap stays under the head.
        clockwise ? cairo_arc(cr, cx, cy, r, s, e - 0.35) : cairo_arc_negative(cr, cx, cy, r, s, e + 0.35);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColour(cr, pass == 0 ? ink::outline : fillc);
        cairo_set_line_width(cr, pass == 0 ? thickness + 6 : thickness);
        cairo_stroke(cr);
    }
    double back = clockwise ? e - 0.45 : e + 0.45;
    double bx = cx + r * std::cos(back), by = cy + r * std::sin(back);
    // Unit tangent in the direction of travel. Both turns end at the bottom, where sin(e) = 1,
    // giving (-1, 0) for clockwise and (1, 0) for the other way.
    double tx = clockwise ? -std::sin(e) : std::sin(e), ty = clockwise ? std::cos(e) : -std::cos(e);
    double ex = cx + r * std::cos(e), ey = cy + r * std::sin(e);
    double hs = thickness * 1.25;
    double pts[] = {ex + tx * hs * 0.9, ey + ty * hs * 0.9, bx - ty * hs, by + tx * hs, bx + ty * hs, by - tx * hs};
    polygon(cr, pts, 3);
    fillKeep(cr, fillc);
    stroke(cr, ink::outline, 3);
    cairo_restore(cr);
}

void cross(cairo_t* cr, double cx, double cy, double s, const Rgb& c, double width) {
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, cx - s / 2, cy - s / 2);
        cairo_line_to(cr, cx + s / 2, cy + s / 2);
        cairo_move_to(cr, cx + s / 2, cy - s / 2);
        cairo_line_to(cr, cx - s / 2, cy + s / 2);
        pass == 0 ? stroke(cr, ink::outline, width + 6) : stroke(cr, c, width);
    }
}

void tick(cairo_t* cr, double cx, double cy, double s, const Rgb& c, double width) {
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, cx - s * 0.45, cy);
        cairo_line_to(cr, cx - s * 0.12, cy + s * 0.32);
        cairo_line_to(cr, cx + s * 0.48, cy - s * 0.36);
        pass == 0 ? stroke(cr, ink::outline, width + 6) : stroke(cr, c, width);
    }
}

static void cloudPath(cairo_t* cr, const Box& b) {
    // Five overlapping puffs on a flat base.
    const double puffs[][3] = {{0.22, 0.62, 0.22}, {0.40, 0.40, 0.27}, {0.62, 0.36, 0.25},
                               {0.80, 0.58, 0.20}, {0.50, 0.66, 0.26}};
    for (const auto& p : puffs) circle(cr, b.x + p[0] * b.w, b.y + p[1] * b.h, p[2] * std::min(b.w, b.h * 1.45));
    roundRect(cr, Box{b.x + b.w * 0.12, b.y + b.h * 0.55, b.w * 0.76, b.h * 0.33}, b.h * 0.16);
}

void cloud(cairo_t* cr, const Box& b0, const Rgb& body, double outline) {
    Box b = b0.inset(outline + 2);
    cairo_push_group(cr);
    cloudPath(cr, b);
    // The winding rule merges the overlapping puffs into one shape; even-odd would punch holes
    // where two overlap. The pop of the group restores the caller's rule and line width.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (outline > 0) {
        setColour(cr, ink::outline.withAlpha(body.a));
        // Doubled because the fill that follows covers the inner half of the line and, with an
        // opaque body, also the seams between the puffs.
        cairo_set_line_width(cr, outline * 2);
        cairo_stroke_preserve(cr);
    }
    fillVertical(cr, b, body.lighter(0.5), body.darker(0.12));
    cloudPath(cr, Box{b.x + b.w * 0.08, b.y + b.h * 0.05, b.w * 0.7, b.h * 0.45});
    setColour(cr, Rgb{1, 1, 1, 0.45 * body.a});
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void bubble(cairo_t* cr, double cx, double cy, double r) {
    circle(cr, cx, cy, r);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.2, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.7, 0.9, 1, 0.15);
    cairo_pattern_add_color_stop_rgba(p, 0.8, 0.45, 0.8, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.3, 0.6, 1, 0.8);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    stroke(cr, Rgb::hex(0x2c6fb0, 0.9), std::max(1.5, r * 0.07));
    ellipse(cr, cx - r * 0.38, cy - r * 0.42, r * 0.28, r * 0.16);
    fill(cr, Rgb{1, 1, 1, 0.85});
    circle(cr, cx + r * 0.45, cy + r * 0.4, r * 0.08);
    fill(cr, Rgb{1, 1, 1, 0.7});
}

void magnet(cairo_t* cr, double cx, double cy, double size) {
    double r = size * 0.36, t = size * 0.2;
    cairo_save(cr);
    cairo_translate(cr, cx, cy - size * 0.08);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r, 0, M_PI);
    cairo_line_to(cr, -r, -size * 0.34);
    // The arc began at the right and ended at the left, where the first leg was attached, so the
    // right leg needs a sub-path of its own.
    cairo_move_to(cr, r, 0);
    cairo_line_to(cr, r, -size * 0.34);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    setColour(cr, ink::outline);
    cairo_set_line_width(cr, t + 6);
    cairo_stroke_preserve(cr);
    setColour(cr, Rgb::hex(0xe8333c));
    cairo_set_line_width(cr, t);
    cairo_stroke(cr);
    for (int side = -1; side <= 1; side += 2) {
        Box tip{side * r - t / 2, -size * 0.34 - t * 0.1, t, t * 0.75};
        cairo_rectangle(cr, tip.x, tip.y, tip.w, tip.h);
        fillVertical(cr, tip, Rgb::hex(0xffffff), Rgb::hex(0xaab4c0), true);
        stroke(cr, ink::outline, 3);
    }
    cairo_arc(cr, 0, 0, r - t * 0.2, M_PI * 0.65, M_PI * 0.9);
    stroke(cr, Rgb{1, 1, 1, 0.6}, t * 0.25);
    cairo_restore(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double r, const Rgb& c) {
    star(cr, cx, cy, r, r * 0.28, 4);
    fillKeep(cr, c);
    stroke(cr, c.darker(0.35), std::max(1.0, r * 0.08));
}

}  // namespace draw
}  // namespace assets
