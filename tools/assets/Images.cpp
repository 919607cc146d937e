// The separate pictures: backgrounds, the maker's logo, class badges, effects, control previews,
// phone screens, credits and the experience bar.
#include "Images.h"

#include <cmath>
#include <iterator>

#include "Motifs.h"
#include "SheetTable.h"
#include "Text.h"

namespace assets {

// Paints the standalone pictures, each on a Canvas of its own, and writes them as PNG files into
// one output folder. writeImages drives the work: painters that need nothing but a context and a
// box go through save, while those that take a number get their own Canvas in a loop. Scenery is
// built from back to front out of sky, hills and the shared piece and cloud shapes, with random
// placement drawn from fixed seeds. Many coordinates are absolute, so the painters rely on the
// picture sizes passed in writeImages. drawPhoneScreen has external linkage and places its
// contents relative to its box.
Rgb itemColour(int item);

namespace {

// paint is a plain function pointer, so a painter cannot carry extra values; classIcon and
// padPreview are therefore called separately. The folder must exist already, as savePng throws
// when the file cannot be written.
void save(const std::string& out, const std::string& name, int w, int h, void (*paint)(cairo_t*, const Box&)) {
    Canvas c(w, h);
    paint(c.cr(), c.box());
    c.savePng(out + "/" + name);
}

// A small deterministic generator, so every run draws the same scenery.
struct Dice {
    unsigned s;
    // The unsigned arithmetic wraps on overflow, which serves as the modulus. The low bits of such
    // a generator repeat after very few steps, so eight are shifted out before callers take
    // remainders like next() % 4.
    unsigned next() { return s = s * 1664525u + 1013904223u, s >> 8; }
    // Uses 16 bits, so the result runs from 0 up to 65535/65536 and does not reach 1.
    double unit() { return (next() & 0xffff) / 65536.0; }
};

void sky(cairo_t* cr, const Box& b, const Rgb& top, const Rgb& bottom) {
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    draw::fillVertical(cr, b, top, bottom);
}

// Fills from a wavy ridge down to the bottom of the box. The two sine factors range over 0.2 to 1
// and 0.4 to 1, so the ridge stands between 8% and 100% of amp above base: base 640 with amp 90
// gives y between 550 and about 633.
void hills(cairo_t* cr, const Box& b, double base, const Rgb& c, double amp, double phase) {
    cairo_new_path(cr);
    cairo_move_to(cr, b.x, b.bottom());
    for (double x = 0; x <= b.w; x += 8)
        cairo_line_to(cr, b.x + x, base - amp * (0.6 + 0.4 * std::sin(x / 180 + phase)) * (0.7 + 0.3 * std::sin(x / 67 + phase * 2)));
    cairo_line_to(cr, b.right(), b.bottom());
    cairo_close_path(cr);
    draw::fillKeep(cr, c);
    draw::stroke(cr, c.darker(0.3), 3);
}

void scatterPieces(cairo_t* cr, const Box& b, int count, unsigned seed, double alpha, double size) {
    Dice d{seed};
    for (int i = 0; i < count; ++i) {
        double x = b.x + d.unit() * b.w, y = b.y + d.unit() * b.h, s = size * (0.6 + 0.8 * d.unit());
        cairo_save(cr);
        // Drawn as a group so that alpha applies once to the finished piece; otherwise its
        // overlapping parts would show through one another.
        cairo_push_group(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, (d.unit() - 0.5) * 0.8);
        motif::piece(cr, Box{-s / 2, -s / 2, s, s * 0.97}, 1 + d.next() % 4, 0);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }
}

void logo(cairo_t* cr, const Box& b) {
    // The maker's mark: four joined pieces in a square, a fifth of each colour beside it, the name beneath.
    double s = 70, x0 = b.cx() - s, y0 = b.y + 22;
    // The last argument marks the sides on which a piece joins a neighbour. As used here, 4 goes
    // to pieces with a partner on the right, 8 on the left, 1 below and 2 above, so the upper left
    // piece gets 4 | 1. The four squares overlap by 2 pixels.
    motif::piece(cr, Box{x0, y0, s, s}, 1, 4 | 1);
    motif::piece(cr, Box{x0 + s - 2, y0, s, s}, 1, 8 | 1);
    motif::piece(cr, Box{x0, y0 + s - 2, s, s}, 1, 4 | 2);
    motif::piece(cr, Box{x0 + s - 2, y0 + s - 2, s, s}, 1, 8 | 2);
    motif::piece(cr, Box{x0 - 78, y0 + s + 10, 56, 54}, 2, 0);
    motif::piece(cr, Box{x0 + 2 * s + 20, y0 + s + 10, 56, 54}, 3, 0);
    TextStyle t;
    t.size = 66;
    t.fill = Rgb::hex(0x5a3a92);
    drawWord(cr, "KELO KELO", Box{b.x + 20, b.y + 176, b.w - 40, 72}, t);
    t.size = 28;
    t.fill = Rgb::hex(0xe0404f);
    drawWord(cr, "GAME WORKS", Box{b.x + 20, b.y + 246, b.w - 40, 34}, t);
}

void titleBackground(cairo_t* cr, const Box& b) {
    sky(cr, b, Rgb::hex(0x6ec8ff), Rgb::hex(0xd8f4ff));
    draw::circle(cr, 1080, 150, 70);
    draw::fillRadial(cr, 1080, 150, 70, Rgb::hex(0xfffbd0), Rgb::hex(0xffd84a));
    for (int i = 0; i < 5; ++i) draw::cloud(cr, Box{80.0 + i * 250, 60.0 + (i % 2) * 90, 200, 120}, Rgb::hex(0xffffff, 0.9), 0);
    hills(cr, b, 640, Rgb::hex(0x8fd86a), 90, 0.3);
    hills(cr, b, 720, Rgb::hex(0x5fbf4a), 60, 1.7);
    // Piles of pieces at both sides, as if the well had overflowed.
    for (int side = 0; side < 2; ++side)
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 4 - c; ++r) {
                // Mirrors the pile: the left one starts at x = 20, and on a width of 1280 the
                // first right column covers 1196 to 1260, again 20 from the edge.
                double x = side == 0 ? 20 + c * 62 : b.w - 84 - c * 62;
                // Rows are 60 apart but pieces 62 high, so they overlap by 2, and the lowest one
                // ends at y = 800. The colour formula gives direct neighbours in a pile different
                // colours, which fits the 0 for unjoined pieces.
                motif::piece(cr, Box{x, 800 - 62.0 - r * 60, 64, 62}, 1 + (c * 3 + r + side) % 4, 0);
            }
}

void gameBackground(cairo_t* cr, const Box& b) {
    sky(cr, b, Rgb::hex(0x2a1a52), Rgb::hex(0x4a2f7a));
    Dice d{42};
    for (int i = 0; i < 90; ++i) {
        draw::circle(cr, d.unit() * b.w, d.unit() * b.h * 0.8, 1 + 2 * d.unit());
        draw::fill(cr, Rgb{1, 1, 1, 0.3 + 0.5 * d.unit()});
    }
    scatterPieces(cr, b, 26, 9, 0.12, 90);
    cairo_rectangle(cr, 0, 740, b.w, 60);
    draw::fillVertical(cr, Box{0, 740, b.w, 60}, Rgb::hex(0x1a1030, 0.0), Rgb::hex(0x1a1030, 0.8));
}

void lobbyBackground(cairo_t* cr, const Box& b) {
    sky(cr, b, Rgb::hex(0x5ab8f8), Rgb::hex(0xc8ecff));
    draw::circle(cr, 160, 130, 60);
    draw::fillRadial(cr, 160, 130, 60, Rgb::hex(0xfffbd0), Rgb::hex(0xffd84a));
}

void lobbyForeground(cairo_t* cr, const Box& b) {
    // Drawn over the clouds: near hills and grass, the sky left open.
    hills(cr, b, 690, Rgb::hex(0x8fd86a), 70, 0.9);
    hills(cr, b, 760, Rgb::hex(0x4faf3a), 40, 2.4);
}

void helpSky(cairo_t* cr, const Box& b) {
    sky(cr, b, Rgb::hex(0x4aa8f0), Rgb::hex(0xbfe8ff));
}

void helpForeground(cairo_t* cr, const Box& b) {
    // Ground and a phone whose screen is a hole: the tutorial shows its screens through it.
    hills(cr, b, 700, Rgb::hex(0x7fcf5a), 60, 0.4);
    Box screen{545, 800 - 715, 593, 342};
    Box body{screen.x - 60, screen.y - 26, screen.w + 120, screen.h + 52};
    // With the even-odd rule the inner rectangle lies inside two outlines and is left unpainted,
    // so the screen stays a hole. Its 593 x 342 size equals that of the phone_bgr pictures.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    draw::roundRect(cr, Box{body.x, body.y + 8, body.w, body.h}, 46);
    draw::roundRect(cr, Box{screen.x, screen.y + 8, screen.w, screen.h}, 10);
    draw::fill(cr, ink::shadow);
    draw::roundRect(cr, body, 46);
    draw::roundRect(cr, screen, 10);
    draw::fillVertical(cr, body, Rgb::hex(0x4a4a6a), Rgb::hex(0x24243a), true);
    // The fill rule persists in the context, so it is put back before other shapes are painted.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    draw::stroke(cr, ink::outline, 6);
    draw::circle(cr, body.right() - 30, body.cy(), 14);
    draw::fillKeep(cr, Rgb::hex(0x3a3a56));
    draw::stroke(cr, Rgb::hex(0x6a6a8a), 3);
    draw::circle(cr, body.x + 30, body.cy(), 6);
    draw::fill(cr, Rgb::hex(0x6a6a8a));
}

// The colour changes only from top to bottom, so a picture one pixel wide, as writeImages makes
// it, holds everything.
void expBack(cairo_t* cr, const Box& b) {
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    draw::fillVertical(cr, b, Rgb::hex(0x1a1030), Rgb::hex(0x3a2a5a));
}

void expBar(cairo_t* cr, const Box& b) {
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    draw::fillVertical(cr, b, Rgb::hex(0xc8ff8a), Rgb::hex(0x2fae3a));
    cairo_rectangle(cr, b.x, b.y + b.h * 0.12, b.w, b.h * 0.2);
    draw::fill(cr, Rgb{1, 1, 1, 0.45});
}

void effectBlue(cairo_t* cr, const Box& b) {
    // Rotating rays behind the level number.
    for (int i = 0; i < 16; ++i) {
        double a0 = i * M_PI / 8, a1 = a0 + M_PI / 16;
        // Starting at the centre makes the arc add the first straight edge, and closing adds the
        // second. Rays start 22.5 degrees apart and are 11.25 wide, so rays and gaps are equal.
        cairo_move_to(cr, b.cx(), b.cy());
        cairo_arc(cr, b.cx(), b.cy(), b.w / 2, a0, a1);
        cairo_close_path(cr);
    }
    draw::fillRadial(cr, b.cx(), b.cy(), b.w / 2, Rgb::hex(0xbfe8ff, 0.9), Rgb::hex(0x3d84f0, 0.0));
}

void effectTwinkle(cairo_t* cr, const Box& b) {
    Dice d{5};
    for (int i = 0; i < 22; ++i) {
        double a = d.unit() * 2 * M_PI, r = b.w * (0.15 + 0.33 * d.unit());
        draw::sparkle(cr, b.cx() + r * std::cos(a), b.cy() + r * std::sin(a), 6 + 14 * d.unit(), Rgb::hex(0xfff6b0));
    }
}

void classIcon(const std::string& out, int c) {
    Canvas canvas(80, 80);
    motif::classBadge(canvas.cr(), canvas.box(), c);
    canvas.savePng(out + "/classicon" + std::to_string(c) + ".png");
}

// Control previews: a screen with what each control type puts on it.
void padPreview(cairo_t* cr, const Box& b, int type) {
    draw::roundRect(cr, b.inset(3), 16);
    draw::fillVertical(cr, b, Rgb::hex(0x3a2a5a), Rgb::hex(0x1a1030), true);
    draw::stroke(cr, ink::outline, 5);
    motif::miniWell(cr, Box{b.cx() - 55, b.y + 30, 110, 170}, 0, 11);
    Rgb zone = Rgb{1, 1, 1, 0.12};
    if (type <= 2) {
        int parts = type == 1 ? 4 : 2;
        for (int i = 0; i < parts; ++i) {
            // The zones share the width less 12 at either side. For type 1 on a 480 wide picture
            // the pitch is 456 / 4 = 114 and a zone is 108 wide, so they start at 12, 126, 240 and
            // 354.
            Box z{b.x + 12 + i * (b.w - 24) / parts, b.bottom() - 80, (b.w - 24) / parts - 6, 66};
            draw::roundRect(cr, z, 12);
            draw::fill(cr, zone);
            // With four zones the second and fourth turn clockwise, the same pattern as on phone
            // screen 2; with two zones it is the right one.
            bool clockwise = type == 1 ? (i == 1 || i == 3) : i == 1;
            draw::turnArrow(cr, z.cx(), z.cy(), 20, clockwise, Rgb::hex(0xffe14a), 7);
        }
        draw::arrow(cr, b.x + 60, b.y + 70, 60, 34, M_PI, ink::white, 3);
        draw::arrow(cr, b.right() - 60, b.y + 70, 60, 34, 0, ink::white, 3);
        draw::arrow(cr, b.x + 60, b.y + 140, 60, 34, -M_PI / 2, ink::white, 3);
        draw::arrow(cr, b.right() - 60, b.y + 140, 60, 34, M_PI / 2, ink::white, 3);
    } else if (type == 3) {
        // Key centres, counted from the left edge and upwards from the bottom. The arrows below
        // repeat the first three positions by hand, so the two have to change together.
        const double pos[][2] = {{50, 60}, {110, 60}, {80, 110}, {b.w - 60, 60}, {b.w - 120, 60}};
        for (auto& p : pos) {
            Box k{b.x + p[0] - 24, b.bottom() - p[1] - 24, 48, 48};
            draw::slab(cr, k, 12, Rgb::hex(0x6a5aa8), 3);
        }
        draw::arrow(cr, b.x + 50, b.bottom() - 60, 26, 22, M_PI, ink::white, 2);
        draw::arrow(cr, b.x + 110, b.bottom() - 60, 26, 22, 0, ink::white, 2);
        draw::arrow(cr, b.x + 80, b.bottom() - 110, 26, 22, M_PI / 2, Rgb::hex(0xffe14a), 2);
    } else {
        draw::circle(cr, b.x + 90, b.bottom() - 80, 56);
        draw::fillKeep(cr, Rgb::hex(0x4a3a7a, 0.9));
        draw::stroke(cr, ink::outline, 4);
        draw::disc(cr, b.x + 90, b.bottom() - 80, 24, Rgb::hex(0xe8e4f4), 3);
        draw::disc(cr, b.right() - 130, b.bottom() - 60, 28, Rgb::hex(0xe8404a), 3);
        draw::disc(cr, b.right() - 60, b.bottom() - 60, 28, Rgb::hex(0x3d84f0), 3);
    }
}

void credits(cairo_t* cr, const Box& b) {
    // Two columns of 512 x 1024 that the tutorial rolls one after the other: the game and the team
    // that made it, then the libraries and fonts it is built with and their licences.
    enum Kind { Title, Heading, Name, Licence, Gap };
    struct Line { Kind kind; const char* text; };
    const Line upper[] = {{Title, "KELO KELO"},   {Gap, ""},          {Heading, "GAME DESIGN"},
                          {Name, "The Kelo Kelo Team"}, {Gap, ""},   {Heading, "PROGRAMMING"},
                          {Name, "Board and Rules"}, {Name, "Online Play"}, {Name, "Screens and Menus"},
                          {Gap, ""},          {Heading, "ART"},      {Name, "Pieces and Wells"},
                          {Name, "Buttons and Icons"}, {Gap, ""},    {Heading, "SOUND"},
                          {Name, "Music and Effects"}};
    const Line lower[] = {{Heading, "BUILT WITH"},     {Name, "SDL2, SDL2_image,"},   {Name, "SDL2_mixer, SDL2_ttf"},
                          {Licence, "zlib licence"},   {Name, "libcurl"},             {Licence, "curl licence"},
                          {Name, "pugixml"},           {Licence, "MIT licence"},      {Name, "CLI11"},
                          {Licence, "BSD 3-clause licence"}, {Gap, ""},               {Heading, "FONTS"},
                          {Name, "Nanum Barun Gothic"}, {Name, "League Spartan"},     {Licence, "SIL Open Font Licence 1.1"},
                          {Name, "VL Gothic"},         {Licence, "VL Gothic licence (BSD style)"}};
    // Indexed by Kind, so the entries must stay in the order of the enum.
    const double sizes[] = {52, 30, 34, 24, 24};
    TextStyle s;
    s.outlineWidth = 5;
    // y is a copy that moves down line by line, while s is captured by reference and has its size
    // and fill rewritten for each row.
    auto column = [&](const Line* lines, int count, double x, double y) {
        for (int i = 0; i < count; ++i) {
            const Line& l = lines[i];
            s.size = sizes[l.kind];
            s.fill = l.kind == Heading ? Rgb::hex(0xffe07a) : l.kind == Licence ? Rgb::hex(0xb8c8ff) : ink::white;
            if (*l.text) drawWord(cr, l.text, Box{x + 16, y, 480, s.size * 1.3}, s);
            // The advance depends on the size: a Name takes 34 * 1.35 = 45.9 pixels, a Title 52 *
            // 1.55 = 80.6. A Gap draws nothing and just adds its 37.2.
            y += s.size * (l.kind == Name ? 1.35 : 1.55);
        }
    };
    column(upper, int(std::size(upper)), b.x, 80);
    motif::piece(cr, Box{b.x + 160, 900, 64, 62}, 1, 4);
    motif::piece(cr, Box{b.x + 222, 900, 64, 62}, 1, 8);
    motif::piece(cr, Box{b.x + 300, 900, 64, 62}, 3, 0);
    // These rows add up to about 721 pixels, so the column ends near y = 761, ahead of the ending
    // at 815. Added rows eat into those 54 pixels.
    column(lower, int(std::size(lower)), b.x + 512, 40);
    // The last lines stay in the window when the roll stops, over the gift button.
    const Line ending[] = {{Title, "THANK YOU"}, {Title, "FOR PLAYING!"}};
    column(ending, 2, b.x + 512, 815);
    draw::coin(cr, b.x + 512 + 256, 993, 27);
}

}  // namespace

// n picks from two tables of seven colours, so it must lie between 0 and 6.
void drawPhoneScreen(cairo_t* cr, const Box& b, int n) {
    draw::roundRect(cr, b, 10);
    const unsigned top[] = {0x6ec8ff, 0x2a1a52, 0x2a1a52, 0x2a1a52, 0x3a1030, 0x2a1a52, 0x2a1a52};
    const unsigned bottom[] = {0xd8f4ff, 0x4a2f7a, 0x4a2f7a, 0x4a2f7a, 0x7a2040, 0x8a4fb0, 0x4a2f7a};
    draw::fillVertical(cr, b, Rgb::hex(top[n]), Rgb::hex(bottom[n]));
    // The clip keeps pieces and wells inside the rounded screen; the restore at the end lifts it
    // again for the caller.
    cairo_save(cr);
    draw::roundRect(cr, b, 10);
    cairo_clip(cr);
    switch (n) {
    case 0:
        scatterPieces(cr, Box{b.x, b.bottom() - 60, b.w, 40}, 9, 3, 1.0, 40);
        break;
    case 1:  // a well for the swipe lessons
    case 3:  // the well of the board lessons
    case 4: {  // the same well, its top glowing red: a full third column loses
        // The tutorial's board (scale 0.95, 62 x 60 cells) stands 110 in from the screen's left, its
        // floor 27 above the screen's bottom; in the last board lesson it is lowered so that its
        // top row sits 71 below the screen's top.
        const double col = 62 * 0.95, row = 60 * 0.95;
        Box well{b.x + 40, b.y + 10, 200, b.h - 20};
        // Six columns of 58.9 make the well 353.4 wide. Starting at 10 with a height of h - 37, it
        // ends 27 above the bottom of the screen.
        if (n == 3) well = Box{b.x + 110, b.y + 10, 6 * col, b.h - 37};
        // Starts at 71 and runs 10 past the bottom of the screen, where the clip cuts off its
        // floor.
        if (n == 4) well = Box{b.x + 110, b.y + 71, 6 * col, b.h - 61};
        draw::roundRect(cr, well, 10);
        draw::fillKeep(cr, Rgb::hex(0x100820, 0.6));
        draw::stroke(cr, Rgb::hex(0xe0404f), 4);
        if (n == 4) {
            // Skipping two columns lands on the third, the one that help_text_8 warns about; the
            // glow is one cell high.
            Box danger{well.x + 2 * col, well.y, col, row};
            draw::roundRect(cr, danger, 8);
            draw::fill(cr, Rgb::hex(0xff3040, 0.55));
        }
        if (n == 1) scatterPieces(cr, Box{b.x + 300, b.y + 30, 260, 280}, 8, 17, 0.2, 50);
        break;
    }
    case 2:  // four quarters, each turning the pair one way
        for (int i = 0; i < 4; ++i) {
            Box q{b.x + i * b.w / 4 + 3, b.y + 3, b.w / 4 - 6, b.h - 6};
            draw::roundRect(cr, q, 8);
            draw::fill(cr, Rgb{1, 1, 1, i % 2 ? 0.08 : 0.14});
            draw::turnArrow(cr, q.cx(), b.bottom() - 50, 22, i == 1 || i == 3, Rgb::hex(0xffe14a), 7);
        }
        break;
    case 5:
        for (int i = 0; i < 40; ++i) {
            // A fresh generator per sparkle, seeded from its index, makes a sparkle's place
            // independent of how many come before it.
            Dice d{unsigned(i * 77 + 5)};
            draw::sparkle(cr, b.x + d.unit() * b.w, b.y + d.unit() * b.h, 3 + 6 * d.unit(), Rgb::hex(0xfff6b0));
        }
        break;
    default:  // the three items
        for (int i = 0; i < 3; ++i) {
            // Centres lie at 20%, 50% and 80% of the width; the index i selects both the disc
            // colour and the item drawn on it.
            double cx = b.x + b.w * (0.2 + 0.3 * i), cy = b.cy();
            draw::disc(cr, cx, cy, 70, itemColour(i), 5);
            motif::item(cr, cx, cy, 100, i);
        }
        break;
    }
    cairo_restore(cr);
}

void writeImages(const std::string& out) {
    save(out, "brellin.png", 480, 300, logo);
    save(out, "title_bgr.png", 1280, 800, titleBackground);
    save(out, "game_bgr.png", 1280, 800, gameBackground);
    save(out, "lobby_bgr.png", 1280, 800, lobbyBackground);
    save(out, "lobby_bgr_sub.png", 1280, 800, lobbyForeground);
    save(out, "help_bgr.png", 1280, 800, helpForeground);
    // Tall enough to meet the hills, whatever height a cloud is given.
    save(out, "help_bgr_sub.png", 1280, 720, helpSky);
    save(out, "exp_back.png", 1, 40, expBack);
    save(out, "exp.png", 1, 40, expBar);
    save(out, "effect_blue.png", 400, 400, effectBlue);
    save(out, "effect_twinkle.png", 400, 400, effectTwinkle);
    save(out, "credits.png", 1024, 1024, credits);
    // Thirteen badges, numbered like the captions classtext0 to classtext12.
    for (int c = 0; c <= 12; ++c) classIcon(out, c);
    for (int t = 1; t <= 4; ++t) {
        Canvas c(480, 290);
        padPreview(c.cr(), c.box(), t);
        c.savePng(out + "/pad_bgr" + std::to_string(t) + ".png");
    }
    // Screens 0 and 5 are left out of the files written here, though drawPhoneScreen can paint
    // them.
    for (int n : {1, 2, 3, 4, 6}) {
        Canvas c(593, 342);
        drawPhoneScreen(c.cr(), c.box(), n);
        c.savePng(out + "/phone_bgr_" + std::to_string(n) + ".png");
    }
}

}  // namespace assets
