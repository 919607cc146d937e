// Renders the texture sheets from the rectangle table, checks the table, and draws contact sheets.
#include "Sheets.h"

#include <stdexcept>

#include "Art.h"
#include "Text.h"

namespace assets {

// Paints the table's cuts onto one canvas per sheet and saves each canvas as a PNG. writeSheets
// runs checkTable first, collects pointers to the cuts of one sheet, and sends each through
// drawArt inside its own clip; contactSheet then reuses that canvas and list for a labelled copy.
// drawArt asks five drawers in turn, and the first to return true ends the search.
void drawArt(cairo_t* cr, const Box& b, Art art, int arg) {
    if (art == Art::PartOf) return;
    if (drawPieceArt(cr, b, art, arg) || drawBoardArt(cr, b, art, arg) || drawUiArt(cr, b, art, arg) ||
        drawItemArt(cr, b, art, arg) || drawControlArt(cr, b, art, arg))
        return;
    throw std::logic_error("no drawing for art " + std::to_string(int(art)));
}

namespace {

// Edges that only touch do not count: a cut at x 0 with width 16 and one at x 16 fail the test 16
// < 16.
bool overlaps(const Cut& a, const Cut& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(const Cut& inner, const Cut& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

void contactSheet(const Sheet& sheet, Canvas& art, const std::vector<const Cut*>& list, const std::string& path) {
    Canvas c(sheet.width, sheet.height);
    cairo_t* cr = c.cr();
    // A checkerboard shows where the sheet is transparent.
    for (int y = 0; y < sheet.height; y += 16)
        for (int x = 0; x < sheet.width; x += 16) {
            cairo_rectangle(cr, x, y, 16, 16);
            draw::fill(cr, ((x + y) / 16) % 2 ? Rgb::hex(0xd8d8d8) : Rgb::hex(0xb8b8b8));
        }
    cairo_set_source_surface(cr, art.surface(), 0, 0);
    cairo_paint(cr);
    for (const Cut* cut : list) {
        // The half-pixel inset keeps the 1-pixel line inside the cut: x 10 and width 20 give a
        // line from 10.5 to 29.5, which covers pixels 10 to 29.
        cairo_rectangle(cr, cut->x + 0.5, cut->y + 0.5, cut->w - 1, cut->h - 1);
        draw::stroke(cr, cut->art == Art::PartOf ? Rgb::hex(0x00a0ff) : Rgb::hex(0xff0040), 1);
        std::string label = cut->what + " (" + std::to_string(cut->x) + "," + std::to_string(cut->y) + " " +
                            std::to_string(cut->w) + "x" + std::to_string(cut->h) + ")";
        TextStyle t;
        t.size = 10;
        t.role = Role::Body;
        t.align = Align::Start;
        double w, h;
        measureText(cr, label, Lang::En, t, w, h);
        double lw = w + 4;  // labels of small cuts may run over their neighbours
        // Shifts a label left when it would run off the right edge: on a sheet 512 wide, a
        // 100-wide label for a cut at x 450 starts at 412.
        double lx = std::min(double(cut->x), sheet.width - lw), ly = cut->y + 1.0;
        if (cut->art == Art::PartOf) ly = cut->y + cut->h + 1.0;
        cairo_rectangle(cr, lx, ly, lw, 13);
        draw::fill(cr, Rgb{1, 1, 1, 0.8});
        t.fill = Rgb::hex(0x200010);
        drawText(cr, label, Lang::En, Box{lx + 2, ly, lw - 4, 13}, t);
    }
    c.savePng(path);
}

}  // namespace

void checkTable() {
    const auto& all = cuts();
    for (const Cut& c : all) {
        const Sheet* s = nullptr;
        for (const Sheet& sh : sheets())
            if (sh.file == c.sheet) s = &sh;
        if (!s) throw std::runtime_error("cut on an unknown sheet: " + c.what);
        if (c.x < 0 || c.y < 0 || c.x + c.w > s->width || c.y + c.h > s->height)
            throw std::runtime_error("cut outside " + c.sheet + ": " + c.what);
    }
    for (size_t i = 0; i < all.size(); ++i) {
        const Cut& a = all[i];
        // Only a PartOf cut has to find a house, and another PartOf cut cannot be one, because it
        // draws nothing itself.
        bool housed = a.art != Art::PartOf;
        for (size_t j = 0; j < all.size(); ++j) {
            const Cut& b = all[j];
            if (i == j || a.sheet != b.sheet || !overlaps(a, b)) continue;
            if (a.art == Art::PartOf && b.art != Art::PartOf && inside(a, b)) housed = true;
            // Two cuts with equal art, arg and rectangle may coincide, as they give one picture;
            // moved by a pixel, the second would paint over the first.
            bool shared = a.art == Art::PartOf || b.art == Art::PartOf ||
                          (a.art == b.art && a.arg == b.arg && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h);
            if (!shared) throw std::runtime_error("cuts overlap on " + a.sheet + ": " + a.what + " / " + b.what);
        }
        if (!housed) throw std::runtime_error("placeholder outside any picture: " + a.what);
    }
}

void writeSheets(const std::string& outDir, const std::string& contactDir) {
    // Runs before the first save, so a bad table throws without touching a file.
    checkTable();
    for (const Sheet& sheet : sheets()) {
        Canvas canvas(sheet.width, sheet.height);
        std::vector<const Cut*> list;
        for (const Cut& c : cuts())
            if (c.sheet == sheet.file) list.push_back(&c);
        for (const Cut* c : list) {
            cairo_t* cr = canvas.cr();
            // cairo_clip can only narrow the clip, so without this save and the restore below, a
            // second cut would be limited to its intersection with the first.
            cairo_save(cr);
            cairo_rectangle(cr, c->x, c->y, c->w, c->h);
            cairo_clip(cr);
            drawArt(cr, Box{double(c->x), double(c->y), double(c->w), double(c->h)}, c->art, c->arg);
            cairo_restore(cr);
        }
        canvas.savePng(outDir + "/" + sheet.file);
        if (!contactDir.empty()) {
            // Drops the last four characters: panels.png becomes panels_contact.png.
            std::string base = sheet.file.substr(0, sheet.file.size() - 4);
            contactSheet(sheet, canvas, list, contactDir + "/" + base + "_contact.png");
        }
    }
}

}  // namespace assets
