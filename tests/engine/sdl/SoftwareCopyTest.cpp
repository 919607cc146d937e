// [Sdl][SoftwareCopy] The renderer's own copies give exactly the pixels SDL's software renderer gives
// for the same SDL_RenderCopy: every blend mode and modulation, unscaled, shrunk and enlarged,
// cut by a clip box and by the picture's edge; and the stretch cache keeps what is drawn again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "SoftwareCopy.h"
#include "StretchCache.h"

using engine::CopySource;
using engine::StretchCache;

namespace {

// Draws the same copy onto two identical random frames, once through SDL's software renderer and
// once through engine::copyTexels, and demands equal bytes with no tolerance. The copies come from
// a fixed grid of blends, tints, boxes and flips, and from random boxes whose seed can be given
// again. Grid cases run without a cache and then through one for three frames, while the random
// trials share a single cache. The last test leaves pixels aside and counts what StretchCache
// makes and keeps, with endFrame marking where each frame ends.
constexpr int kFrameW = 320, kFrameH = 200;
constexpr int kPictureW = 96, kPictureH = 80;

// A picture of random texels, a quarter of them fully opaque and a quarter fully clear, as sprite
// sheets are; and a frame of random pixels to draw on.
struct Pictures {
    std::vector<uint8_t> texels, frame;
    explicit Pictures(unsigned seed) {
        std::mt19937 random(seed);
        texels.resize(size_t(kPictureW) * kPictureH * 4);
        for (size_t i = 0; i < texels.size(); i += 4) {
            for (int k = 0; k < 4; ++k) texels[i + k] = uint8_t(random());
            // The second draw is made only for the three quarters the first one left over, so % 3
            // yields a quarter of the whole: 3/4 * 1/3 = 1/4. The remaining half keep their random
            // alpha.
            if (random() % 4 == 0) texels[i + 3] = 255;
            else if (random() % 3 == 0) texels[i + 3] = 0;
        }
        frame.resize(size_t(kFrameW) * kFrameH * 4);
        for (uint8_t& b : frame) b = uint8_t(random());
    }
};

// One copy to draw. src has to lie inside the picture, while dst and clip may reach past the
// frame. In the grid, name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct CopyCase {
    std::string name;
    SDL_BlendMode blend;
    SDL_Color tint;
    SDL_Rect src, dst, clip;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

// Gives each drawing its own fresh frame, which the caller frees. Rows are copied one at a time
// because a surface's pitch may be wider than 320 * 4 = 1280 bytes.
SDL_Surface* frameOf(const Pictures& p) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < kFrameH; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch, &p.frame[size_t(y) * kFrameW * 4],
                    size_t(kFrameW) * 4);
    return s;
}

// The copy as SDL's software renderer draws it.
std::vector<uint8_t> drawnBySdl(const Pictures& p, const CopyCase& c) {
    SDL_Surface* surface = frameOf(p);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kPictureW, kPictureH);
    SDL_UpdateTexture(texture, nullptr, p.texels.data(), kPictureW * 4);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, c.blend);
    SDL_SetTextureColorMod(texture, c.tint.r, c.tint.g, c.tint.b);
    SDL_SetTextureAlphaMod(texture, c.tint.a);
    SDL_RenderSetClipRect(renderer, &c.clip);
    SDL_RenderCopyEx(renderer, texture, &c.src, &c.dst, 0, nullptr, c.flip);
    // SDL queues draw commands, so the surface may not hold the copy until the queue is flushed.
    SDL_RenderFlush(renderer);
    std::vector<uint8_t> out;
    for (int y = 0; y < kFrameH; ++y) {
        const uint8_t* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch;
        out.insert(out.end(), row, row + kFrameW * 4);
    }
    // The texture belongs to the renderer and the renderer draws into the surface, so they are
    // released in that order.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return out;
}

// The copy as the renderer's own road draws it.
std::vector<uint8_t> drawnByUs(const Pictures& p, const CopyCase& c, StretchCache* cache) {
    SDL_Surface* surface = frameOf(p);
    const CopySource src{{p.texels.data(), kPictureW * 4, c.src}, kPictureW, kPictureH, 7};
    engine::copyTexels(surface, c.clip, src, c.dst, c.blend, c.tint, c.flip, cache);
    std::vector<uint8_t> out;
    for (int y = 0; y < kFrameH; ++y) {
        const uint8_t* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch;
        out.insert(out.end(), row, row + kFrameW * 4);
    }
    SDL_FreeSurface(surface);
    return out;
}

// Where the two differ: the first differing pixel and how many channels differ.
::testing::AssertionResult samePixels(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& sdl) {
    // Both vectors hold 320 * 200 * 4 = 256000 bytes, which the shared index relies on. The
    // counter moves only when bytes differ, so first keeps the earliest one: byte 1286, say, lies
    // in pixel 321 and is reported as x 1, y 1, channel 2.
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        if (ours[i] != sdl[i] && differing++ == 0) first = i;
    if (differing == 0) return ::testing::AssertionSuccess();
    const size_t px = first / 4;
    return ::testing::AssertionFailure() << differing << " channels differ; first at x " << px % kFrameW << ", y "
                                         << px / kFrameW << " channel " << first % 4 << ": ours "
                                         << int(ours[first]) << ", SDL's " << int(sdl[first]);
}

// No modulation, alpha alone, colour alone, then both, so a failing case's name tells which part
// of the modulation is involved.
const SDL_Color kPlain{255, 255, 255, 255}, kFaded{255, 255, 255, 140}, kTinted{200, 90, 255, 255},
    kBoth{60, 255, 180, 77};
const SDL_Rect kAll{0, 0, kFrameW, kFrameH};

std::vector<CopyCase> cases() {
    std::vector<CopyCase> list;
    const struct {
        const char* name;
        SDL_BlendMode blend;
    } blends[] = {{"none", SDL_BLENDMODE_NONE}, {"blend", SDL_BLENDMODE_BLEND}, {"add", SDL_BLENDMODE_ADD}};
    const struct {
        const char* name;
        SDL_Color tint;
    } tints[] = {{"Plain", kPlain}, {"Faded", kFaded}, {"Tinted", kTinted}, {"Both", kBoth}};
    // Equal src and dst sizes need no stretch; the other shapes do. UnscaledPastTheEdge leaves
    // only 40 x 30 pixels inside the frame, and EnlargedClipped has a clip box running on to y
    // 257, past the frame's 200 rows.
    const struct {
        const char* name;
        SDL_Rect src, dst, clip;
    } shapes[] = {
        {"Unscaled", {5, 7, 60, 50}, {40, 30, 60, 50}, kAll},
        {"UnscaledClipped", {5, 7, 60, 50}, {40, 30, 60, 50}, {52, 41, 31, 22}},
        {"UnscaledPastTheEdge", {5, 7, 60, 50}, {-20, 170, 60, 50}, kAll},
        {"Shrunk", {3, 2, 64, 62}, {100, 20, 60, 60}, kAll},
        {"Enlarged", {10, 10, 16, 16}, {10, 20, 150, 130}, kAll},
        {"ShrunkClipped", {3, 2, 64, 62}, {100, 20, 60, 60}, {113, 37, 29, 30}},
        {"EnlargedClipped", {10, 10, 16, 16}, {10, 20, 150, 130}, {0, 57, 91, 200}},
        {"StretchedPastTheEdge", {3, 2, 64, 62}, {290, -10, 60, 60}, {0, 0, 310, 40}},
        {"OneTexelWide", {40, 20, 1, 30}, {200, 30, 40, 90}, kAll},
        {"OneTexel", {40, 20, 1, 1}, {200, 30, 33, 17}, kAll},
        {"ThinLine", {0, 40, 96, 2}, {0, 150, 320, 7}, kAll},
        {"WholePictureUneven", {0, 0, kPictureW, kPictureH}, {13, 11, 127, 91}, {20, 20, 100, 60}},
    };
    const struct {
        const char* name;
        SDL_RendererFlip flip;
    } flips[] = {{"", SDL_FLIP_NONE},
                 {"Mirrored", SDL_FLIP_HORIZONTAL},
                 {"Upturned", SDL_FLIP_VERTICAL},
                 {"MirroredUpturned", SDL_RendererFlip(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL)}};
    // 3 blends * 4 tints * 12 shapes * 4 flips give 576 cases, with names like
    // blendFadedShrunkMirrored.
    for (const auto& b : blends)
        for (const auto& t : tints)
            for (const auto& s : shapes)
                for (const auto& f : flips)
                    list.push_back({std::string(b.name) + t.name + s.name + f.name, b.blend, t.tint, s.src, s.dst,
                                    s.clip, f.flip});
    return list;
}

class SoftwareCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(SoftwareCopy, GivesTheSamePixelsAsSdl) {
    const Pictures p(20261225);
    const std::vector<uint8_t> sdl = drawnBySdl(p, GetParam());
    EXPECT_TRUE(samePixels(drawnByUs(p, GetParam(), nullptr), sdl));
    // Through the cache: stretched anew in the first two frames, then kept.
    StretchCache cache;
    // The third round is the one that reads a kept stretch; with only two, kept texels would never
    // be compared.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(samePixels(drawnByUs(p, GetParam(), &cache), sdl)) << "frame " << frame << " through the cache";
        cache.endFrame();
    }
}

INSTANTIATE_TEST_SUITE_P(Sdl, SoftwareCopy, ::testing::ValuesIn(cases()),
                         [](const auto& tc) { return tc.param.name; });

TEST(SoftwareCopyRandom, GivesTheSamePixelsAsSdlForRandomBoxes) {
    const char* given = std::getenv("KELO_TEST_SEED");
    // A seed from the environment repeats an earlier run; without one, each run tries new boxes.
    // Standard libraries may implement uniform_int_distribution differently, so a repeat needs the
    // same library.
    const unsigned seed = given ? unsigned(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("software copy seed %u (KELO_TEST_SEED)\n", seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const Pictures p(seed);
    const SDL_BlendMode blends[] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD};
    const SDL_Color tints[] = {kPlain, kFaded, kTinted, kBoth};
    // Shared by the trials and never told that a frame ended, so for the cache all the copies fall
    // into one frame.
    StretchCache cache;
    for (int trial = 0; trial < 300; ++trial) {
        CopyCase c;
        c.blend = blends[in(0, 2)];
        c.tint = tints[in(0, 3)];
        c.src.x = in(0, kPictureW - 1);
        c.src.y = in(0, kPictureH - 1);
        // The limit shrinks with the start, which keeps the box inside the picture and never
        // empty: from x 95 only width 1 is left.
        c.src.w = in(1, kPictureW - c.src.x);
        c.src.h = in(1, kPictureH - c.src.y);
        c.dst = {in(-60, kFrameW), in(-60, kFrameH), in(1, 200), in(1, 160)};
        // Width or height may be 0, an empty clip box, and x 160 with width 320 runs past the
        // frame's right edge.
        c.clip = {in(0, kFrameW / 2), in(0, kFrameH / 2), in(0, kFrameW), in(0, kFrameH)};
        // 0 to 3 covers each combination of the two flip bits, 1 for horizontal and 2 for
        // vertical.
        c.flip = SDL_RendererFlip(in(0, 3));
        ASSERT_TRUE(samePixels(drawnByUs(p, c, &cache), drawnBySdl(p, c)))
            << "trial " << trial << ": src " << c.src.x << "," << c.src.y << " " << c.src.w << "x" << c.src.h
            << " dst " << c.dst.x << "," << c.dst.y << " " << c.dst.w << "x" << c.dst.h << " clip " << c.clip.x
            << "," << c.clip.y << " " << c.clip.w << "x" << c.clip.h << " blend " << int(c.blend) << " tint "
            << int(c.tint.r) << "," << int(c.tint.g) << "," << int(c.tint.b) << "," << int(c.tint.a) << " flip "
            << int(c.flip);
    }
}

// A sprite drawn at one size frame after frame is stretched twice and then kept, and so is one
// shaking between two sizes; one drawn at a new size each frame (growing) is never kept; the same
// box of another picture is its own stretch; and what no frame draws for a while is let go.
TEST(StretchCacheTest, KeepsWhatIsDrawnAgainAndLetsGoTheRest) {
    const Pictures p(5);
    const engine::TexelBox box{p.texels.data(), kPictureW * 4, {3, 2, 64, 62}};
    // One cache serves the whole test and its counts run on, so each block builds on those before
    // it and cannot be moved alone.
    StretchCache cache;
    // Frame 0 makes the stretch, frame 1 makes it again and keeps it, and frames 2-4 are served
    // from it.
    for (int frame = 0; frame < 5; ++frame) {
        cache.stretched(1, box, 60, 60);
        cache.endFrame();
    }
    EXPECT_EQ(cache.made(), 2u);
    EXPECT_EQ(cache.kept(), 1u);

    // 60 x 60 is kept already, so only the five sizes 70 to 74 add to the count: 2 + 5 = 7.
    for (int frame = 0; frame < 5; ++frame) {
        cache.stretched(1, box, 60, 60);
        cache.stretched(1, box, 70 + frame, 70 + frame);
        cache.endFrame();
    }
    EXPECT_EQ(cache.made(), 7u) << "each new size made once";
    EXPECT_EQ(cache.kept(), 1u) << "and none of them kept";

    // Widths 80 and 81 take turns: frames 0-1 make each once, 2-3 make each again and keep it, 4-5
    // find them kept, so 7 + 4 = 11. The third kept stretch is the 60 x 60 one, so kFramesKept has
    // to outlast these six frames without it.
    for (int frame = 0; frame < 6; ++frame) {
        cache.stretched(1, box, 80 + frame % 2, 60);
        cache.endFrame();
    }
    EXPECT_EQ(cache.made(), 11u) << "each of two sizes made twice";
    EXPECT_EQ(cache.kept(), 3u) << "then both kept";

    cache.stretched(2, box, 60, 60);
    EXPECT_EQ(cache.made(), 12u) << "another picture's box";
    for (int frame = 0; frame < int(StretchCache::kFramesKept); ++frame) cache.endFrame();
    EXPECT_EQ(cache.kept(), 0u) << "nothing drawn for a while: all let go";
    // The size kept since the first block has to be made afresh, which shows that it was really
    // let go.
    cache.stretched(1, box, 60, 60);
    EXPECT_EQ(cache.made(), 13u);
}

}  // namespace
