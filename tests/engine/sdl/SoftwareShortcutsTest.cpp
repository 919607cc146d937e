// [Sdl][Render] The software road's shortcuts keep the picture: draws drawn without blending only
// when they hide what lies under them, slices whose texels are all one colour drawn as plain
// rectangles (also when they start inside a texel), translucent rectangles blended only inside
// their clip box and the design area, stretched sprites kept between frames only for the picture
// they were stretched from, and mirrored sprites written directly.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/Director.h"
#include "engine/Texture2D.h"
#include "engine/View.h"

using engine::BlendMode;
using engine::Color4B;
using engine::DrawList;
using engine::Image;
using engine::Texture2D;
using namespace sdltest;

namespace {

// A picture of `width` x `height` from its texels, row by row from the top, RGBA each.
engine::RefPtr<Texture2D> picture(int width, int height, const std::vector<Color4B>& texels) {
    Image img;
    img.width = width;
    img.height = height;
    for (const Color4B& c : texels) img.rgba.insert(img.rgba.end(), {c.r, c.g, c.b, c.a});
    return engine::RefPtr<Texture2D>(Texture2D::create(img, "picture"));
}

// A quad over design box (x, y, w, h) showing the texels (u0, v0)-(u1, v1) of `t`, turned by
// `turn` (radians) about its centre; unturned it is a copy, turned it goes as triangles.
void texelQuad(DrawList& list, Texture2D* t, float x, float y, float w, float h, float u0, float v0, float u1,
               float v1, Color4B c, float turn = 0) {
    const float tw = float(t->pixelsWide()), th = float(t->pixelsHigh());
    const float cx = x + w / 2, cy = y + h / 2, cs = std::cos(turn), sn = std::sin(turn);
    auto at = [&](float px, float py) {
        const float dx = px - cx, dy = py - cy;
        return engine::Vec2(cx + dx * cs - dy * sn, cy + dx * sn + dy * cs);
    };
    const engine::Vertex q[4] = {{at(x, y), c, u0 / tw, v1 / th},
                                 {at(x + w, y), c, u1 / tw, v1 / th},
                                 {at(x + w, y + h), c, u1 / tw, v0 / th},
                                 {at(x, y + h), c, u0 / tw, v0 / th}};
    list.addQuad(t, BlendMode::Alpha, q);
}

// SDL's blend of one channel: s*a/255 + d*(255-a)/255, each part rounded down.
int blended(int s, int d, int a) { return s * a / 255 + d * (255 - a) / 255; }

using SoftwareShortcuts = OffscreenRender;

struct CoverCase {
    const char* name;
    Color4B leftTexel, rightTexel;  // the picture's left and right halves, four texels each
    Color4B colour;                 // the vertex colour
    bool turned;
    Rgb left, right;                // over a grey (100, 100, 100) background
};

class SoftwareCover : public SoftwareShortcuts, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(SoftwareCover, DrawsBlendOnlyWhereTheyLetTheBackgroundThrough) {
    const CoverCase& c = GetParam();
    std::vector<Color4B> texels(4, c.leftTexel);
    texels.insert(texels.end(), 4, c.rightTexel);
    auto t = picture(8, 1, texels);
    DrawList list;
    colourQuad(list, 0, 0, 1280, 800, {100, 100, 100, 255});
    texelQuad(list, t.get(), 440, 200, 400, 400, 0, 0, 8, 1, c.colour, c.turned ? 0.05f : 0);
    const Image shot = draw(*renderer_, list);
    EXPECT_TRUE(near(at(shot, 520, 400), c.left, 2)) << "left half";
    EXPECT_TRUE(near(at(shot, 760, 400), c.right, 2)) << "right half";
    EXPECT_TRUE(near(at(shot, 100, 100), {100, 100, 100}, 0)) << "around it";
}

const Color4B kGreen{0, 200, 0, 255}, kHalfGreen{0, 200, 0, 128}, kWhite{255, 255, 255, 255};
const Rgb kGreenOverGrey{blended(0, 100, 128), blended(200, 100, 128), blended(0, 100, 128)};

INSTANTIATE_TEST_SUITE_P(
    Sdl, SoftwareCover,
    ::testing::Values(
        CoverCase{"opaque", kGreen, kGreen, kWhite, false, {0, 200, 0}, {0, 200, 0}},
        CoverCase{"opaqueTurned", kGreen, kGreen, kWhite, true, {0, 200, 0}, {0, 200, 0}},
        CoverCase{"opaqueFaded", kGreen, kGreen, {255, 255, 255, 128}, false, kGreenOverGrey, kGreenOverGrey},
        CoverCase{"opaqueFadedTurned", kGreen, kGreen, {255, 255, 255, 128}, true, kGreenOverGrey, kGreenOverGrey},
        CoverCase{"opaqueTinted", kWhite, kWhite, {255, 128, 0, 255}, false, {255, 128, 0}, {255, 128, 0}},
        CoverCase{"oneTexelSeeThrough", kGreen, kHalfGreen, kWhite, false, {0, 200, 0}, kGreenOverGrey},
        CoverCase{"oneTexelSeeThroughTurned", kGreen, kHalfGreen, kWhite, true, {0, 200, 0}, kGreenOverGrey}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(SoftwareShortcuts, SliceStartingInsideTexelsOfOneColourShowsThatColourOverItsWholeBox) {
    // Four red columns, then four blue; the slice reads only red ones, from inside the first.
    const Color4B r{255, 0, 0, 255}, b{0, 0, 255, 255};
    auto t = picture(8, 2, {r, r, r, r, b, b, b, b, r, r, r, r, b, b, b, b});
    DrawList list;
    texelQuad(list, t.get(), 100, 100, 300, 200, 0.3f, 0.4f, 3.7f, 1.6f, kWhite);
    const Image shot = draw(*renderer_, list);
    for (float x : {100.5f, 250.0f, 399.5f})
        for (float y : {100.5f, 200.0f, 299.5f}) EXPECT_TRUE(near(at(shot, x, y), {255, 0, 0}, 0)) << x << ", " << y;
    for (float x : {99.0f, 401.0f}) EXPECT_TRUE(near(at(shot, x, 200), {0, 0, 0}, 0)) << "nothing beyond its box";
    for (float y : {99.0f, 301.0f}) EXPECT_TRUE(near(at(shot, 250, y), {0, 0, 0}, 0)) << "nothing beyond its box";
}

TEST_F(SoftwareShortcuts, StretchedOneColourSliceBlendsLikeAVeilOfThatColour) {
    const Color4B shade{0, 0, 40, 128};
    auto t = picture(2, 2, {shade, shade, shade, shade});
    DrawList list;
    colourQuad(list, 0, 0, 1280, 800, {200, 100, 0, 255});
    texelQuad(list, t.get(), 0, 0, 1280, 800, 0, 0, 2, 2, {255, 255, 255, 255});
    colourQuad(list, 0, 0, 640, 800, {255, 255, 255, 64});
    const Image shot = draw(*renderer_, list);
    const Rgb veiled{blended(0, 200, 128), blended(0, 100, 128), blended(40, 0, 128)};
    EXPECT_TRUE(near(at(shot, 900, 400), veiled, 1));
    EXPECT_TRUE(near(at(shot, 300, 400),
                     {blended(255, veiled.r, 64), blended(255, veiled.g, 64), blended(255, veiled.b, 64)}, 1));
}

TEST_F(SoftwareShortcuts, TranslucentVeilStaysInsideItsClipBoxAndTheDesignArea) {
    view_.setFrameSize({1600, 800});
    view_.setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ShowAll);  // borders 160 wide
    DrawList list;
    colourQuad(list, 0, 0, 1280, 800, {0, 0, 0, 128}, BlendMode::Alpha);  // over the cleared black
    colourQuad(list, -200, -200, 1680, 1200, {200, 200, 200, 128});       // larger than the screen
    list.pushClip(engine::Rect(100, 100, 200, 200));
    colourQuad(list, 0, 0, 1280, 800, {0, 200, 0, 128});
    list.popClip();
    const Image shot = draw(*renderer_, list);
    ASSERT_EQ(shot.width, 1600);
    const int grey = blended(200, 0, 128);
    EXPECT_TRUE(near(pixel(shot, 80, 400), {0, 0, 0}, 0)) << "left border";
    EXPECT_TRUE(near(pixel(shot, 1520, 400), {0, 0, 0}, 0)) << "right border";
    EXPECT_TRUE(near(pixel(shot, 160 + 200, 800 - 200), {blended(0, grey, 128), blended(200, grey, 128),
                                                          blended(0, grey, 128)}, 1))
        << "inside the clip box";
    EXPECT_TRUE(near(pixel(shot, 160 + 400, 800 - 200), {grey, grey, grey}, 1)) << "outside the clip box";
    EXPECT_TRUE(near(pixel(shot, 160 + 99, 800 - 200), {grey, grey, grey}, 1)) << "just left of the clip box";
}

TEST_F(SoftwareShortcuts, StretchedSpriteShowsTheTexelsOfThePictureDrawnNowFrameAfterFrame) {
    const Color4B r{255, 0, 0, 255}, b{0, 0, 255, 255}, g{0, 255, 0, 255};
    auto stretchedOnce = [&](Texture2D* t) {
        DrawList list;
        texelQuad(list, t, 100, 100, 300, 200, 0, 0, 4, 4, kWhite);
        return draw(*renderer_, list);
    };
    auto red = picture(4, 4, std::vector<Color4B>(16, r));
    for (int frame = 0; frame < 4; ++frame) EXPECT_TRUE(near(at(stretchedOnce(red.get()), 250, 200), {255, 0, 0}, 0));
    // Another picture at the same place and size: its own texels, not the kept stretch of the first.
    auto blue = picture(4, 4, std::vector<Color4B>(16, b));
    EXPECT_TRUE(near(at(stretchedOnce(blue.get()), 250, 200), {0, 0, 255}, 0));
    // A picture made after the first has gone (perhaps where it was) is new to the renderer too.
    red = nullptr;
    engine::AutoreleasePool::shared().drain();
    auto green = picture(4, 4, std::vector<Color4B>(16, g));
    EXPECT_TRUE(near(at(stretchedOnce(green.get()), 250, 200), {0, 255, 0}, 0));
}

TEST_F(SoftwareShortcuts, MirroredSpriteShowsItsTexelsTheOtherWayRound) {
    const Color4B r{255, 0, 0, 255}, b{0, 0, 255, 255};
    auto t = picture(2, 2, {r, b, r, b});
    DrawList list;
    colourQuad(list, 0, 0, 1280, 800, {100, 100, 100, 255});
    texelQuad(list, t.get(), 100, 100, 400, 200, 2, 0, 0, 2, kWhite);                         // mirrored
    texelQuad(list, t.get(), 600, 100, 400, 200, 0, 0, 2, 2, {255, 255, 255, 128});           // as it is, faded
    texelQuad(list, t.get(), 600, 400, 400, 200, 2, 0, 0, 2, {255, 255, 255, 128});           // mirrored, faded
    const Image shot = draw(*renderer_, list);
    EXPECT_TRUE(near(at(shot, 150, 200), {0, 0, 255}, 0)) << "left of the mirrored one";
    EXPECT_TRUE(near(at(shot, 450, 200), {255, 0, 0}, 0)) << "right of the mirrored one";
    const Rgb fadedRed{blended(255, 100, 128), blended(0, 100, 128), blended(0, 100, 128)};
    const Rgb fadedBlue{blended(0, 100, 128), blended(0, 100, 128), blended(255, 100, 128)};
    EXPECT_TRUE(near(at(shot, 650, 200), fadedRed, 1));
    EXPECT_TRUE(near(at(shot, 950, 200), fadedBlue, 1));
    EXPECT_TRUE(near(at(shot, 650, 500), fadedBlue, 1)) << "left of the faded mirrored one";
    EXPECT_TRUE(near(at(shot, 950, 500), fadedRed, 1)) << "right of the faded mirrored one";
}

}  // namespace
