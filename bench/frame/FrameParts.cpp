// bench_frame_parts: where a recorded frame's time goes. Every quad (and every lone triangle) of the
// frame is drawn on its own through the engine's renderer, many times, and listed with what it asks
// for: the picture (texture and texels), its pixels, whether it is scaled, turned, translucent, and
// how long it takes; then the same summed by kind.
//
//   bench_frame_parts [--screen NAME] [--repeat N] [--top N]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "FrameRecorder.h"
#include "HeadlessRun.h"
#include "HeadlessScreens.h"
#include "engine/Texture2D.h"
#include "engine_sdl/SdlRenderer.h"

namespace {

// Splits one recorded frame into its quads and lone triangles, times them one by one and prints
// where the time went. main records the frame, pieceOf cuts out a self-contained draw command for
// each part, describe fills in what it asks of the renderer, and timeOf measures it. The cost of
// an empty frame is taken off each part's time. The same list of parts then feeds four tables: the
// dearest parts, and sums by kind, by texture and by command.
struct Part {
    size_t command = 0;
    engine::DrawCommand piece;  // the part alone, with its command's texture, blend and clip
    std::string texture;
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;  // texels read
    double pixels = 0;                            // frame pixels covered
    bool quad = false, turned = false, scaled = false, translucentTexels = false;
    int alpha = 255;
    double ms = 0;
};

// Adds up half the cross product of two edges for each triangle, then scales by the square because
// both sides grow. (0,0), (10,0), (0,4) is 20 units, or 80 pixels at scale 2. Clipping is not
// taken into account, and overlapping triangles count twice.
double pixelsOf(const engine::DrawCommand& cmd, float scale) {
    double area = 0;
    for (size_t i = 0; i + 2 < cmd.indices.size(); i += 3) {
        const engine::Vec2 a = cmd.vertices[cmd.indices[i]].position, b = cmd.vertices[cmd.indices[i + 1]].position,
                           p = cmd.vertices[cmd.indices[i + 2]].position;
        area += std::fabs(double(b.x - a.x) * (p.y - a.y) - double(p.x - a.x) * (b.y - a.y)) / 2;
    }
    return area * scale * scale;
}

// Needs part.piece and part.quad to be set already. The rest is read from the piece's vertices
// and, when it has one, its texture's pixels.
void describe(Part& part, float scale) {
    const engine::DrawCommand& c = part.piece;
    // The bounds start inside out, so the first vertex replaces both ends.
    float u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f, x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    int alpha = 255;
    for (const engine::Vertex& v : c.vertices) {
        u0 = std::min(u0, v.u), u1 = std::max(u1, v.u), v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        // The most transparent vertex decides the alpha that is listed.
        alpha = std::min<int>(alpha, v.color.a);
    }
    part.alpha = alpha;
    part.pixels = pixelsOf(c, scale);
    if (part.quad) {
        // Axis-aligned when each edge runs along x or y.
        const auto& p = c.vertices;
        auto along = [](engine::Vec2 a, engine::Vec2 b) {
            return std::fabs(a.x - b.x) < 1e-3f || std::fabs(a.y - b.y) < 1e-3f;
        };
        // Only the edges a-b and b-c are tested. That relies on pieceOf storing a quad's vertices
        // in the order a, b, c, d.
        part.turned = !(along(p[0].position, p[1].position) && along(p[1].position, p[2].position));
    } else {
        // A lone triangle counts as turned, and if it has a texture the test further down
        // therefore makes it scaled too.
        part.turned = true;
    }
    if (!c.texture) {
        // Without a texture there are no texels to read, so the source rectangle stays 0 and
        // scaled and translucentTexels stay false.
        part.texture = "(colour)";
        return;
    }
    const engine::Image& img = c.texture->image();
    part.texture = c.texture->name();
    const std::string::size_type slash = part.texture.rfind('/');
    if (slash != std::string::npos) part.texture = part.texture.substr(slash + 1);
    // The small nudge absorbs float error in the texture coordinates. Edges at 31.9997 and 64.0002
    // give start 32 and width 32; a plain floor and ceil would give 31 and 34.
    part.srcX = int(std::floor(u0 * img.width + 1e-3f));
    part.srcY = int(std::floor(v0 * img.height + 1e-3f));
    part.srcW = int(std::ceil(u1 * img.width - 1e-3f)) - part.srcX;
    part.srcH = int(std::ceil(v1 * img.height - 1e-3f)) - part.srcY;
    const float dw = (x1 - x0) * scale, dh = (y1 - y0) * scale;
    // Half a pixel of difference is tolerated: 32 texels drawn 32.4 pixels wide are unscaled, 32.6
    // are scaled.
    part.scaled = part.turned || std::fabs(dw - part.srcW) > 0.5f || std::fabs(dh - part.srcH) > 0.5f;
    // The rectangle is cut to the image so that coordinates outside 0 to 1 cannot index past its
    // pixels. One texel with alpha below 255 is enough to set the flag.
    for (int y = std::max(0, part.srcY); y < std::min(img.height, part.srcY + part.srcH); ++y)
        for (int x = std::max(0, part.srcX); x < std::min(img.width, part.srcX + part.srcW); ++x)
            if (img.rgba[(size_t(y) * img.width + x) * 4 + 3] != 255) part.translucentTexels = true;
}

// Copies only the vertices the part uses and numbers them by first appearance. Indices 8 9 10 8 10
// 11 become 0 1 2 0 2 3 with four vertices, so shared corners stay shared. Texture, blend and clip
// come along so that the part draws as it did in the frame.
engine::DrawCommand pieceOf(const engine::DrawCommand& cmd, size_t first, size_t count) {
    engine::DrawCommand p;
    p.texture = cmd.texture;
    p.blend = cmd.blend;
    p.clipped = cmd.clipped;
    p.clip = cmd.clip;
    std::map<uint32_t, uint32_t> renumber;
    for (size_t i = first; i < first + count; ++i) {
        auto [it, fresh] = renumber.try_emplace(cmd.indices[i], uint32_t(p.vertices.size()));
        if (fresh) p.vertices.push_back(cmd.vertices[cmd.indices[i]]);
        p.indices.push_back(it->second);
    }
    return p;
}

// The shortest of several batches of `repeat` frames, in ms per frame.
template <class Draw>
double timeOf(Draw draw, int repeat) {
    // Interruptions by other work can only lengthen a batch, so the shortest of the five is
    // nearest to the true cost.
    double best = 1e30;
    for (int batch = 0; batch < 5; ++batch) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < repeat; ++i) draw();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count() / repeat);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    std::string screenName = "match";
    int repeat = 20, top = 40;
    // Options are read in pairs, and a last argument without a partner is not looked at.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--screen") screenName = argv[i + 1];
        else if (arg == "--repeat") repeat = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--top") top = std::max(1, std::atoi(argv[i + 1]));
        else {
            std::fputs("usage: bench_frame_parts [--screen NAME] [--repeat N] [--top N]\n", stderr);
            return 2;
        }
    }
    std::string error;
    auto run = framebench::HeadlessRun::open("bench-parts", error);
    if (!run) {
        std::fprintf(stderr, "bench_frame_parts: %s\n", error.c_str());
        return 1;
    }
    engine::Director* director = engine::Director::getInstance();
    const framebench::HeadlessScreen* screen = nullptr;
    for (const auto& s : framebench::headlessScreens())
        if (s.name == screenName) screen = &s;
    if (!screen) {
        std::fprintf(stderr, "bench_frame_parts: no screen '%s'\n", screenName.c_str());
        return 2;
    }
    director->reset();
    screen->bringUp(*director);
    const framebench::RecordedFrame frame = framebench::recordFrame(*director, screen->name);
    director->reset();

    engine::View view;
    framebench::applyView(frame, view);
    // This one factor is used for both axes in every size and area below.
    const float scale = view.viewport().scaleX;
    auto renderer = engine::SdlRenderer::offscreen(view, error);
    if (!renderer) return 1;

    std::vector<Part> parts;
    size_t index = 0;
    for (const engine::DrawCommand& cmd : frame.list.commands()) {
        for (size_t i = 0; i + 2 < cmd.indices.size();) {
            const uint32_t* q = &cmd.indices[i];
            Part part;
            part.command = index;
            // The length test comes first, as q[3] to q[5] exist only if it holds. A quad is
            // recognised by its shared corners a and c alone, so turned ones count as well.
            part.quad = i + 5 < cmd.indices.size() && q[3] == q[0] && q[4] == q[2];
            const size_t count = part.quad ? 6 : 3;
            part.piece = pieceOf(cmd, i, count);
            describe(part, scale);
            parts.push_back(std::move(part));
            i += count;
        }
        ++index;
    }

    engine::DrawList empty;
    // Rendered once untimed. What is then measured is the fixed cost of any frame, which is later
    // subtracted from each part.
    renderer->render(empty);
    const double emptyMs = timeOf([&] { renderer->render(empty); }, repeat);
    engine::DrawList whole;
    // The whole frame is rebuilt through the same calls the parts use, so the times can be
    // compared. A clip is popped right after its command, or it would still apply to the next one.
    for (const engine::DrawCommand& cmd : frame.list.commands()) {
        if (cmd.clipped) whole.pushClip(cmd.clip);
        whole.addTriangles(cmd.texture.get(), cmd.blend, cmd.vertices.data(), cmd.vertices.size(), cmd.indices.data(),
                           cmd.indices.size());
        if (cmd.clipped) whole.popClip();
    }
    renderer->render(whole);
    const double wholeMs = timeOf([&] { renderer->render(whole); }, repeat);
    double sum = 0;
    for (Part& part : parts) {
        engine::DrawList one;
        if (part.piece.clipped) one.pushClip(part.piece.clip);
        one.addTriangles(part.piece.texture.get(), part.piece.blend, part.piece.vertices.data(),
                         part.piece.vertices.size(), part.piece.indices.data(), part.piece.indices.size());
        // One untimed render first, so that first-use work does not enter the measurement.
        renderer->render(one);
        // For a tiny part the noise can exceed the cost: 0.012 ms against an empty 0.013 ms would
        // be negative and is listed as 0.
        part.ms = std::max(0.0, timeOf([&] { renderer->render(one); }, repeat) - emptyMs);
        sum += part.ms;
    }
    // The whole frame's time still contains the empty frame's cost, while the sum of the parts
    // does not.
    std::printf("%s: whole frame %.3f ms, empty frame %.3f ms, parts summed %.3f ms, %zu parts\n",
                frame.name.c_str(), wholeMs, emptyMs, sum, parts.size());
    // Sorts pointers, so parts keeps its drawing order and must not grow from here on. The stable
    // sort leaves parts of equal cost in that order.
    std::vector<const Part*> byCost;
    for (const Part& p : parts) byCost.push_back(&p);
    std::stable_sort(byCost.begin(), byCost.end(), [](const Part* a, const Part* b) { return a->ms > b->ms; });
    std::printf("%4s %-22s %-20s %9s %6s %5s %6s %5s %5s %8s %6s\n", "cmd", "texture", "texels x,y wxh", "Mpx", "quad",
                "turn", "scaled", "alpha", "trans", "add", "ms");
    for (size_t i = 0; i < byCost.size() && int(i) < top; ++i) {
        const Part& p = *byCost[i];
        char texels[64];
        std::snprintf(texels, sizeof texels, "%d,%d %dx%d", p.srcX, p.srcY, p.srcW, p.srcH);
        std::printf("%4zu %-22.22s %-20s %9.4f %6s %5s %6s %5d %5s %8s %6.3f\n", p.command, p.texture.c_str(), texels,
                    p.pixels / 1e6, p.quad ? "yes" : "no", p.turned ? "yes" : "no", p.scaled ? "yes" : "no", p.alpha,
                    p.translucentTexels ? "yes" : "no", p.piece.blend == engine::BlendMode::Additive ? "add" : "alpha",
                    p.ms);
    }
    // Summed by kind.
    std::map<std::string, std::pair<double, double>> kinds;
    std::map<std::string, int> counts;
    for (const Part& p : parts) {
        // Additive wins over blended, and blended needs a translucent texel or a vertex alpha
        // below 255. An upright picture that is stretched and has alpha 200 is "picture scaled
        // blended".
        std::string kind = std::string(p.piece.texture ? "picture" : "colour") + (p.turned ? " turned" : "") +
                           (p.scaled ? " scaled" : " unscaled") +
                           (p.translucentTexels || p.alpha < 255 || p.piece.blend == engine::BlendMode::Additive
                                ? (p.piece.blend == engine::BlendMode::Additive ? " additive" : " blended")
                                : " opaque");
        kinds[kind].first += p.ms;
        kinds[kind].second += p.pixels;
        ++counts[kind];
    }
    std::printf("\n%-36s %6s %9s %8s\n", "kind", "parts", "Mpx", "ms");
    for (const auto& [kind, v] : kinds) std::printf("%-36s %6d %9.4f %8.3f\n", kind.c_str(), counts[kind], v.second / 1e6, v.first);
    std::map<std::string, std::pair<double, double>> pictures;
    for (const Part& p : parts) {
        // The key is the name after the last slash, so textures from different folders with the
        // same file name share a row.
        pictures[p.texture].first += p.ms;
        pictures[p.texture].second += p.pixels;
    }
    std::printf("\n%-36s %9s %8s\n", "texture", "Mpx", "ms");
    for (const auto& [name, v] : pictures) std::printf("%-36s %9.4f %8.3f\n", name.c_str(), v.second / 1e6, v.first);
    // Sized by the frame's commands, so p.command is a valid index and a command without parts
    // still gets a row of zeros.
    std::vector<std::pair<double, double>> commands(frame.list.commands().size());
    for (const Part& p : parts) {
        commands[p.command].first += p.ms;
        commands[p.command].second += p.pixels;
    }
    std::printf("\n%4s %-24s %6s %9s %8s\n", "cmd", "texture", "tris", "Mpx", "ms");
    for (size_t i = 0; i < commands.size(); ++i) {
        const engine::DrawCommand& cmd = frame.list.commands()[i];
        std::string name = cmd.texture ? cmd.texture->name() : "(colour)";
        if (name.rfind('/') != std::string::npos) name = name.substr(name.rfind('/') + 1);
        std::printf("%4zu %-24.24s %6zu %9.4f %8.3f\n", i, name.c_str(), cmd.indices.size() / 3,
                    commands[i].second / 1e6, commands[i].first);
    }
    // The renderer is released while the headless run is still open.
    renderer.reset();
    run.reset();
    return 0;
}
