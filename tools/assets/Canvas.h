// Drawing surface and the shape helpers every picture of the generator is built from.
#pragma once

#include <cairo.h>

#include <string>

namespace assets {

// A colour with straight (not premultiplied) alpha, channels 0..1.
struct Rgb {
    double r = 0, g = 0, b = 0, a = 1;

    static Rgb hex(unsigned rgb, double alpha = 1.0);
    Rgb mix(const Rgb& other, double t) const;
    Rgb lighter(double t) const { return mix(Rgb{1, 1, 1, a}, t); }
    Rgb darker(double t) const { return mix(Rgb{0, 0, 0, a}, t); }
    Rgb withAlpha(double alpha) const { return Rgb{r, g, b, alpha}; }
};

// A rectangle in picture pixels, y growing downwards.
struct Box {
    double x = 0, y = 0, w = 0, h = 0;

    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    Box inset(double d) const { return Box{x + d, y + d, w - 2 * d, h - 2 * d}; }
    Box inset(double dx, double dy) const { return Box{x + dx, y + dy, w - 2 * dx, h - 2 * dy}; }
    Box centred(double nw, double nh) const { return Box{cx() - nw / 2, cy() - nh / 2, nw, nh}; }
};

// An ARGB picture that is written out as PNG.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Box box() const { return Box{0, 0, double(width_), double(height_)}; }

    // Writes the picture; throws std::runtime_error when the file cannot be written.
    void savePng(const std::string& path);

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The house style: one outline colour, rounded shapes, a glossy light from above.
namespace ink {
extern const Rgb outline;     // dark plum used for every outline
extern const Rgb cream;       // dialog paper
extern const Rgb gold;        // coins, rewards, highlights
extern const Rgb white;
extern const Rgb shadow;      // soft drop shadow
}  // namespace ink

namespace draw {

void setColour(cairo_t* cr, const Rgb& c);
void roundRect(cairo_t* cr, const Box& b, double radius);
void roundRect4(cairo_t* cr, const Box& b, double tl, double tr, double br, double bl);
void circle(cairo_t* cr, double cx, double cy, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0);
// Polygon through n points given as x0, y0, x1, y1, ...
void polygon(cairo_t* cr, const double* xy, int n);

void fill(cairo_t* cr, const Rgb& c);
void fillKeep(cairo_t* cr, const Rgb& c);
void stroke(cairo_t* cr, const Rgb& c, double width);
void strokeKeep(cairo_t* cr, const Rgb& c, double width);
// Fills the current path with a vertical gradient from `top` to `bottom` over box `b`.
void fillVertical(cairo_t* cr, const Box& b, const Rgb& top, const Rgb& bottom, bool keep = false);
void fillRadial(cairo_t* cr, double cx, double cy, double r, const Rgb& inner, const Rgb& outer, bool keep = false);

// A glossy rounded slab: shadow, outline, gradient body, highlight band. The look of every button.
void slab(cairo_t* cr, const Box& b, double radius, const Rgb& base, double outline = 4);
// The same slab pressed in: darker, no highlight, shifted down.
void slabPressed(cairo_t* cr, const Box& b, double radius, const Rgb& base, double outline = 4);
// A round glossy disc of the house style.
void disc(cairo_t* cr, double cx, double cy, double r, const Rgb& base, double outline = 4);
// A gold coin with a star on it.
void coin(cairo_t* cr, double cx, double cy, double r);
// A fat arrow pointing along angle (radians, 0 = right, pi/2 = down), centred at (cx, cy).
void arrow(cairo_t* cr, double cx, double cy, double length, double width, double angle, const Rgb& fillc,
           double outline = 3);
// A curved rotation arrow around (cx, cy); clockwise when `clockwise`.
void turnArrow(cairo_t* cr, double cx, double cy, double r, bool clockwise, const Rgb& fillc, double thickness);
// A white cross or tick.
void cross(cairo_t* cr, double cx, double cy, double size, const Rgb& c, double width);
void tick(cairo_t* cr, double cx, double cy, double size, const Rgb& c, double width);
// A soft cumulus cloud filling box `b`.
void cloud(cairo_t* cr, const Box& b, const Rgb& body, double outline);
// A shiny soap bubble.
void bubble(cairo_t* cr, double cx, double cy, double r);
// A horseshoe magnet, red and silver, upright, filling about `size` pixels.
void magnet(cairo_t* cr, double cx, double cy, double size);
// A sparkle with four points.
void sparkle(cairo_t* cr, double cx, double cy, double r, const Rgb& c);

}  // namespace draw
}  // namespace assets
