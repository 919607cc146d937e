// Text layout for pictures: FreeType faces through cairo, outlines, shadows and shrink-to-fit.
#include "Text.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace assets {
namespace {

// Turns UTF-8 strings into cairo paths that are shrunk to fit a box, then strokes and fills them.
// The FreeType library handle and the three faces below are shared by the whole file, so loadFonts
// has to run before anything is measured or drawn and unloadFonts comes last. Text goes through
// layOut, which picks the face and measures each line, then pathOf, which fits and places the
// lines. drawText paints that path, while textPath hands it to the caller. inkPath skips the line
// layout and scales the bare glyph outlines instead.
FT_Library library = nullptr;
struct Face {
    FT_Face ft = nullptr;
    cairo_font_face_t* cairo = nullptr;
};
Face latinFace, koreanFace, japaneseFace;

Face open(const std::string& path) {
    Face f;
    if (FT_New_Face(library, path.c_str(), 0, &f.ft) != 0) throw std::runtime_error("cannot load font " + path);
    f.cairo = cairo_ft_font_face_create_for_ft_face(f.ft, 0);
    return f;
}

// The cairo face is built on top of the FreeType face, so it is released first. Resetting the
// struct to nulls makes a second close do nothing.
void close(Face& f) {
    if (f.cairo) cairo_font_face_destroy(f.cairo);
    if (f.ft) FT_Done_Face(f.ft);
    f = Face{};
}

// The order of the tests matters: Japanese wins whatever the role, and English body text shares
// the Korean face. Only English display text reaches the Latin face.
const Face& faceFor(Lang lang, Role role) {
    if (lang == Lang::Ja) return japaneseFace;
    if (lang == Lang::Ko || role == Role::Body) return koreanFace;
    return latinFace;
}

// Returns at least one line, even for empty text, so the `size() - 1` in the height sums cannot
// wrap below zero. "AB\nC" gives "AB" and "C", and a trailing newline adds an empty last line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

void selectFace(cairo_t* cr, Lang lang, Role role, double size) {
    cairo_set_font_face(cr, faceFor(lang, role).cairo);
    cairo_set_font_size(cr, size);
    // With hinting off, glyph shapes and metrics scale evenly with the size. pathOf depends on
    // this when it works out a shrink factor from one measurement and applies it to the size.
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
}

struct Layout {
    std::vector<std::string> lines;
    std::vector<cairo_text_extents_t> extents;
    double width = 0, height = 0, lineHeight = 0;
};

// Leaves the chosen face and size set on `cr`. pathOf relies on that for its font extents and
// glyph outlines, and callers wrap the call in save and restore to keep their own font.
Layout layOut(cairo_t* cr, const std::string& text, Lang lang, const TextStyle& s) {
    Layout l;
    l.lines = splitLines(text);
    selectFace(cr, lang, s.role, s.size);
    l.lineHeight = s.size * s.lineSpacing;
    for (const auto& line : l.lines) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, line.c_str(), &e);
        l.extents.push_back(e);
        l.width = std::max(l.width, e.width);
    }
    // Half the stroke lies outside the ink on each side, so one full outline width is added. For
    // two lines at size 32, spacing 1.25 and no outline, the height is 40 + 35.2 = 75.2.
    l.width += s.outlineWidth;
    l.height = l.lineHeight * (l.lines.size() - 1) + s.size * 1.1 + s.outlineWidth;
    return l;
}

}  // namespace

void loadFonts(const FontFiles& files) {
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("cannot start FreeType");
    latinFace = open(files.latin);
    koreanFace = open(files.korean);
    japaneseFace = open(files.japanese);
}

// Faces belong to the library, so they are closed before it is shut down. The null test lets this
// run when no library was started.
void unloadFonts() {
    close(latinFace);
    close(koreanFace);
    close(japaneseFace);
    cairo_debug_reset_static_data();
    if (library) FT_Done_FreeType(library);
    library = nullptr;
}

void measureText(cairo_t* cr, const std::string& text, Lang lang, const TextStyle& style, double& width,
                 double& height) {
    // Measures at the size asked for, without shrinking, and includes the outline. The restore
    // gives the caller back its own font.
    cairo_save(cr);
    Layout l = layOut(cr, text, lang, style);
    cairo_restore(cr);
    width = l.width;
    height = l.height;
}

namespace {

// Fits the text into the box and leaves its outline as the current path; returns the final style.
TextStyle pathOf(cairo_t* cr, const std::string& text, Lang lang, const Box& box, TextStyle s) {
    Layout l = layOut(cr, text, lang, s);
    // The 1.0 cap means text is only ever shrunk, not enlarged. The inner max calls avoid dividing
    // by zero when the text has no ink.
    double k = std::min({1.0, box.w / std::max(1.0, l.width), box.h / std::max(1.0, l.height)});
    if (k < 1.0) {
        s.size *= k;
        // The outline shrinks less than the letters so that it stays visible: at k = 0.5 a 10 wide
        // outline becomes 6, not 5. The lines must then be measured again, because extents and
        // line height belong to the old size.
        s.outlineWidth *= std::max(0.6, k);
        l = layOut(cr, text, lang, s);
    }
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Centres the block of lines in the box. With the centre at y 100 and two lines of size 32
    // spaced 40 apart, top is 64 and the line middles fall at 80 and 120.
    double top = box.cy() - (l.lineHeight * (l.lines.size() - 1) + s.size) / 2;
    cairo_new_path(cr);
    for (size_t i = 0; i < l.lines.size(); ++i) {
        const auto& e = l.extents[i];
        double x;
        // Ink starts at x plus x_bearing, so subtracting the bearing aligns the visible edge
        // rather than the pen position. Start and End also leave half the outline inside the box.
        switch (s.align) {
        case Align::Start: x = box.x + s.outlineWidth / 2 - e.x_bearing; break;
        case Align::End: x = box.right() - s.outlineWidth / 2 - e.width - e.x_bearing; break;
        default: x = box.cx() - e.width / 2 - e.x_bearing; break;
        }
        // The span from ascent to descent is centred on the middle of the line.
        double baseline = top + i * l.lineHeight + s.size / 2 + (fe.ascent - fe.descent) / 2;
        cairo_move_to(cr, x, baseline);
        cairo_text_path(cr, l.lines[i].c_str());
    }
    return s;
}

}  // namespace

void textPath(cairo_t* cr, const std::string& text, Lang lang, const Box& box, TextStyle style) {
    cairo_save(cr);
    pathOf(cr, text, lang, box, style);
    // The restore undoes the font choice made by pathOf; the copied outline is then put back as
    // the only current path. The copy is owned here and must be destroyed.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
}

void inkPath(cairo_t* cr, const std::string& text, Lang lang, const Box& box, Role role) {
    cairo_save(cr);
    // The glyphs are measured at a fixed size of 100 without the caller's transform, so the
    // extents and the copied path are in plain units that the scale below can work on.
    cairo_identity_matrix(cr);
    selectFace(cr, lang, role, 100);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, text.c_str());
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_path_t* raw = cairo_copy_path(cr);
    cairo_restore(cr);
    // Unlike pathOf, this may enlarge as well as shrink. Ink 50 by 70 in a 28 by 56 box gives
    // min(0.56, 0.8) = 0.56, so the width decides.
    double k = std::min(box.w / std::max(1.0, x1 - x0), box.h / std::max(1.0, y1 - y0));
    cairo_save(cr);
    // Moves the centre of the scaled ink onto the centre of the box. The scale is undone before
    // returning, so a stroke the caller adds afterwards keeps its own width.
    cairo_translate(cr, box.cx() - (x0 + x1) / 2 * k, box.cy() - (y0 + y1) / 2 * k);
    cairo_scale(cr, k, k);
    cairo_new_path(cr);
    cairo_append_path(cr, raw);
    cairo_restore(cr);
    cairo_path_destroy(raw);
}

void drawText(cairo_t* cr, const std::string& text, Lang lang, const Box& box, TextStyle s) {
    cairo_save(cr);
    // The fitted style replaces the one passed in, so the stroke widths below follow the shrunk
    // size.
    s = pathOf(cr, text, lang, box, s);
    cairo_path_t* path = cairo_copy_path(cr);
    if (s.shadow) {
        cairo_save(cr);
        cairo_translate(cr, s.size * 0.04 + 1, s.size * 0.07 + 1);
        draw::setColour(cr, Rgb{0, 0, 0, 0.35});
        if (s.outlineWidth > 0) {
            cairo_set_line_width(cr, s.outlineWidth);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_new_path(cr);
        cairo_append_path(cr, path);
    }
    // The outline goes down before the fill, which then covers its inner half: a width of 8 shows
    // as 4 around the letters. The preserving stroke keeps the path for the fill.
    if (s.outlineWidth > 0) {
        draw::setColour(cr, s.outline);
        cairo_set_line_width(cr, s.outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    draw::setColour(cr, s.fill);
    if (lang == Lang::Ja) {
        // The Japanese face has one weight; a thin stroke in the fill colour gives it the bold look.
        cairo_set_line_width(cr, s.size * 0.045);
        cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
    cairo_path_destroy(path);
    cairo_restore(cr);
}

void drawWord(cairo_t* cr, const std::string& text, const Box& box, TextStyle style) {
    // Overrides whatever role the caller set; together with Lang::En this forces the Latin face.
    style.role = Role::Display;
    drawText(cr, text, Lang::En, box, style);
}

}  // namespace assets
