// [Sdl][Render] Headless frames read back as pixels: colours, textures turned and mirrored,
// blending, clip boxes, the two fit policies, and the Director drawing through the backend.
#include <gtest/gtest.h>

#include <array>

#include "SdlTestSupport.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Texture2D.h"
#include "engine/View.h"

using engine::BlendMode;
using engine::Color4B;
using engine::DrawList;
using engine::Image;
using engine::Texture2D;
using namespace sdltest;

namespace {

// A 64 x 64 picture in quarters: red and green in the top half, blue and white below.
engine::RefPtr<Texture2D> fourColours() {
    Image img;
    img.width = img.height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Red is set in the top left and bottom right, green in the two right quarters, blue
            // in the lower half. The bottom right gets all three and so comes out white: four
            // distinct colours, which lets a test recognise every turn and mirroring.
            const bool top = y < 32, left = x < 32;
            const uint8_t r = (top && left) || (!top && !left) ? 255 : 0;
            const uint8_t g = (top && !left) || (!top && !left) ? 255 : 0;
            const uint8_t b = !top ? 255 : 0;
            // Pixels are appended row by row from the top, four bytes each, so the loops must keep
            // y outside and x inside.
            img.rgba.insert(img.rgba.end(), {r, g, b, 255});
        }
    return engine::RefPtr<Texture2D>(Texture2D::create(img, "four"));
}

// One opaque white pixel: multiplied by a vertex colour it gives that colour back, so a textured
// quad can be compared directly with a plain one.
engine::RefPtr<Texture2D> white() {
    Image img;
    img.width = img.height = 1;
    img.rgba = {255, 255, 255, 255};
    return engine::RefPtr<Texture2D>(Texture2D::create(img, "white"));
}

// Draws a texture over its content box, mirrored the way a sprite mirrors its own drawing.
class Picture : public engine::Node {
public:
    // The new node is handed to the autorelease pool, so the caller doesn't own it and must add it
    // to a parent, or retain it, to keep it.
    static Picture* create(Texture2D* t) {
        auto* p = new Picture(t);
        p->autorelease();
        return p;
    }
    void draw(engine::DrawContext& ctx) override {
        const engine::Size s = getContentSize();
        float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
        // Mirroring swaps texture coordinates and leaves the corners where they are, so the node
        // covers the same area whether flipped or not.
        if (isFlippedX()) std::swap(u0, u1);
        if (isFlippedY()) std::swap(vTop, vBottom);
        const Color4B c{255, 255, 255, ctx.opacity};
        // Corners go round from the lower left: lower right, upper right, upper left. Node y grows
        // upwards but v grows down the image, hence y = 0 takes vBottom. Each corner passes
        // through ctx.world, which is how position, rotation and anchor reach the vertices.
        const engine::Vertex q[4] = {{ctx.world.apply({0, 0}), c, u0, vBottom},
                                     {ctx.world.apply({s.width, 0}), c, u1, vBottom},
                                     {ctx.world.apply({s.width, s.height}), c, u1, vTop},
                                     {ctx.world.apply({0, s.height}), c, u0, vTop}};
        ctx.list.addQuad(texture_.get(), BlendMode::Alpha, q);
    }

private:
    explicit Picture(Texture2D* t) : texture_(t) {}
    // Holds a reference for the node's whole life, since callers pass in the pointer of a
    // temporary RefPtr that is gone after the statement.
    engine::RefPtr<Texture2D> texture_;
};

using SdlRender = OffscreenRender;

TEST_F(SdlRender, ColouredQuadsLandWhereTheirDesignCoordinatesSayWithYUp) {
    DrawList list;
    // The two quads overlap in design 200..300 on both axes, so the three samples see red alone,
    // green over black and green over red. With alpha 128 the last is 255 * 127 / 255 = 127 red
    // and 128 green.
    colourQuad(list, 100, 100, 200, 200, {255, 0, 0, 255});
    colourQuad(list, 200, 200, 200, 200, {0, 255, 0, 128});
    const Image shot = draw(*renderer_, list);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 800);
    EXPECT_TRUE(near(at(shot, 150, 150), {255, 0, 0}));  // lower left of the screen is low design y
    EXPECT_TRUE(near(at(shot, 350, 350), {0, 128, 0}));  // half green over the black background
    EXPECT_TRUE(near(at(shot, 250, 250), {127, 128, 0}));  // half green over red
    EXPECT_TRUE(near(at(shot, 150, 650), {0, 0, 0}));
    // Reads the same spot as the first check, but pixel counts rows from the top while at takes
    // design y from the bottom: row 800 - 150 = 650.
    EXPECT_TRUE(near(pixel(shot, 150, 800 - 150), {255, 0, 0}));
}

TEST_F(SdlRender, TexturedQuadShowsTheImageTopRowAtTheTop) {
    auto tex = fourColours();
    DrawList list;
    colourQuad(list, 100, 100, 200, 200, {255, 255, 255, 255}, BlendMode::Alpha, tex.get());
    const Image shot = draw(*renderer_, list);
    // The quad spans 100..300 on both axes, so each sample is the middle of one quarter. Design y
    // 250 is the upper half and must show the first rows of the image.
    EXPECT_TRUE(near(at(shot, 150, 250), {255, 0, 0}));
    EXPECT_TRUE(near(at(shot, 250, 250), {0, 255, 0}));
    EXPECT_TRUE(near(at(shot, 150, 150), {0, 0, 255}));
    EXPECT_TRUE(near(at(shot, 250, 150), {255, 255, 255}));
}

TEST_F(SdlRender, VertexColourTintsAndFadesATexture) {
    auto tex = white();
    DrawList list;
    colourQuad(list, 100, 100, 100, 100, {255, 128, 0, 255}, BlendMode::Alpha, tex.get());
    colourQuad(list, 300, 100, 100, 100, {255, 255, 255, 64}, BlendMode::Alpha, tex.get());
    const Image shot = draw(*renderer_, list);
    EXPECT_TRUE(near(at(shot, 150, 150), {255, 128, 0}));
    // White at alpha 64 over the black background gives 255 * 64 / 255 = 64 in each channel.
    EXPECT_TRUE(near(at(shot, 350, 150), {64, 64, 64}));
}

struct TurnCase {
    int quarterTurns;  // clockwise
    bool flippedX;
};

class SdlTurn : public SdlRender, public ::testing::WithParamInterface<TurnCase> {};

// The picture's quarters (top left, top right, bottom left, bottom right) as a player should see them.
std::array<Rgb, 4> expectedQuarters(const TurnCase& c) {
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, whiteRgb{255, 255, 255};
    std::array<Rgb, 4> q{red, green, blue, whiteRgb};
    // The mirroring comes before the turns because it acts along the picture's own axes. Mirrored
    // and turned once, the quarters go from green, red, white, blue to white, green, blue, red;
    // the other order would give a different picture.
    if (c.flippedX) q = {q[1], q[0], q[3], q[2]};
    // A clockwise quarter turn: the bottom left comes to the top left, the top left to the top right.
    for (int i = 0; i < c.quarterTurns; ++i) q = {q[2], q[0], q[3], q[1]};
    return q;
}

TEST_P(SdlTurn, TurnedAndMirroredNodeShowsItsPictureThatWay) {
    auto* scene = engine::Scene::create();
    // The temporary RefPtr lives until the end of this statement, by which time the Picture has
    // taken its own reference.
    auto* picture = Picture::create(fourColours().get());
    picture->setContentSize({200, 200});
    picture->setAnchorPoint({0.5f, 0.5f});
    picture->setPosition(640, 400);
    // Degrees, with positive angles turning clockwise, as the quarter turns of TurnCase count.
    picture->setRotation(90.0f * float(GetParam().quarterTurns));
    picture->setFlippedX(GetParam().flippedX);
    scene->addChild(picture);
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(scene);
    director->setRenderer(renderer_.get());
    Image shot;
    // The capture has to be requested before stepFrame, which draws the frame it picks up. The
    // callback writes to the local `shot`, so the step must also happen while this scope is alive.
    renderer_->captureNextFrame([&shot](const Image& f) { shot = f; });
    director->stepFrame();
    ASSERT_FALSE(shot.empty());
    const auto q = expectedQuarters(GetParam());
    // Centred on 640, 400 and 200 wide, the node covers 540..740 by 300..500 at every quarter
    // turn. The samples lie 50 from the centre on each axis, in the middle of a quarter; y = 550
    // is 50 above its upper edge.
    EXPECT_TRUE(near(at(shot, 590, 450), q[0])) << "top left";
    EXPECT_TRUE(near(at(shot, 690, 450), q[1])) << "top right";
    EXPECT_TRUE(near(at(shot, 590, 350), q[2])) << "bottom left";
    EXPECT_TRUE(near(at(shot, 690, 350), q[3])) << "bottom right";
    EXPECT_TRUE(near(at(shot, 640, 550), {0, 0, 0})) << "nothing beyond its box";
}

INSTANTIATE_TEST_SUITE_P(Sdl, SdlTurn,
                         ::testing::Values(TurnCase{0, false}, TurnCase{1, false}, TurnCase{2, false},
                                           TurnCase{3, false}, TurnCase{0, true}, TurnCase{1, true},
                                           TurnCase{2, true}, TurnCase{3, true}),
                         [](const auto& tc) {
                             // Gives names such as "90DegreesMirrored". GoogleTest requires them
                             // to be unique and made of letters, digits and underscores, so the
                             // angle and the flag both take part.
                             return std::to_string(tc.param.quarterTurns * 90) + "Degrees" +
                                    (tc.param.flippedX ? "Mirrored" : "");
                         });

struct BlendCase {
    const char* name;
    bool textured;
};

class SdlBlend : public SdlRender, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(SdlBlend, AdditiveAddsLightWhileAlphaCoversIt) {
    auto tex = white();
    // A null texture makes colourQuad draw a plain coloured quad. The expected pixels are the same
    // either way, so blending must not depend on whether a texture is bound.
    Texture2D* t = GetParam().textured ? tex.get() : nullptr;
    DrawList list;
    colourQuad(list, 0, 0, 1280, 800, {100, 100, 100, 255});
    colourQuad(list, 100, 100, 100, 100, {100, 50, 0, 255}, BlendMode::Additive, t);
    colourQuad(list, 300, 100, 100, 100, {100, 50, 0, 255}, BlendMode::Alpha, t);
    colourQuad(list, 500, 100, 100, 100, {200, 200, 200, 128}, BlendMode::Additive, t);
    const Image shot = draw(*renderer_, list);
    // Over the grey of 100, adding {100, 50, 0} gives {200, 150, 100}, while the same colour in
    // alpha mode at full opacity simply replaces the grey. The last sample lies outside the small
    // quads and shows the grey unchanged.
    EXPECT_TRUE(near(at(shot, 150, 150), {200, 150, 100}));
    EXPECT_TRUE(near(at(shot, 350, 150), {100, 50, 0}));
    EXPECT_TRUE(near(at(shot, 550, 150), {200, 200, 200}));  // half of 200 added to 100
    EXPECT_TRUE(near(at(shot, 750, 150), {100, 100, 100}));
}

INSTANTIATE_TEST_SUITE_P(Sdl, SdlBlend, ::testing::Values(BlendCase{"Colour", false}, BlendCase{"Texture", true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(SdlRender, FullScreenPictureIsRightInBothOfItsTriangles) {
    // A background as large as the screen: red grows to the right, green downwards.
    Image img;
    img.width = 1280;
    img.height = 800;
    // Both ramps stay within a byte: 1279 / 5 = 255 and 799 * 255 / 799 = 255. Every region has
    // its own colour, so a shifted or wrongly interpolated triangle shows up as a wrong value.
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1280; ++x) img.rgba.insert(img.rgba.end(), {uint8_t(x / 5), uint8_t(y * 255 / 799), 0, 255});
    engine::RefPtr<Texture2D> tex(Texture2D::create(std::move(img), "background"));
    DrawList list;
    colourQuad(list, 0, 0, 1280, 800, {255, 255, 255, 255}, BlendMode::Alpha, tex.get());
    const Image shot = draw(*renderer_, list);
    // The grid of samples falls on both sides of either diagonal, so each triangle of the quad is
    // checked whichever way it is split.
    for (int y = 20; y < 800; y += 97)
        for (int x = 20; x < 1280; x += 131)
            EXPECT_TRUE(near(pixel(shot, x, y), {x / 5, y * 255 / 799, 0}, 4)) << "at " << x << ", " << y;
}

TEST_F(SdlRender, TinyCornerOfALargeSheetStretchedOverTheScreenStaysItsColour) {
    // A dimming veil cut from 10 x 10 pixels near the far corner of a 2048 x 2048 sheet.
    Image img;
    img.width = img.height = 2048;
    // The rest of the sheet is transparent black, so sampling outside the small block would darken
    // the result or let the black background through.
    img.rgba.assign(size_t(2048) * 2048 * 4, 0);
    for (int y = 1900; y < 1910; ++y)
        for (int x = 1950; x < 1960; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * 2048 + size_t(x)) * 4];
            p[0] = 20, p[1] = 10, p[2] = 200, p[3] = 255;
        }
    engine::RefPtr<Texture2D> sheet(Texture2D::create(std::move(img), "sheet"));
    // The coordinates stay one pixel inside the block of 1950..1959 by 1900..1909. Eight sheet
    // pixels stretch over 1280 columns, 160 columns for each, so a small error in the coordinates
    // moves the sample visibly.
    const float u0 = 1951 / 2048.f, u1 = 1959 / 2048.f, vTop = 1901 / 2048.f, vBottom = 1909 / 2048.f;
    const Color4B c{255, 255, 255, 255};
    const engine::Vertex q[4] = {{{0, 0}, c, u0, vBottom}, {{1280, 0}, c, u1, vBottom}, {{1280, 800}, c, u1, vTop},
                                 {{0, 800}, c, u0, vTop}};
    DrawList list;
    list.addQuad(sheet.get(), BlendMode::Alpha, q);
    const Image shot = draw(*renderer_, list);
    for (int y = 10; y < 800; y += 130)
        for (int x = 10; x < 1280; x += 210)
            EXPECT_TRUE(near(pixel(shot, x, y), {20, 10, 200})) << "at " << x << ", " << y;
}

TEST_F(SdlRender, LargeTurnedPictureIsRightEverywhere) {
    // 800 x 800 pixels of a 1024 x 1024 picture given a quarter turn clockwise: too large for the
    // software rasterizer's arithmetic in one piece.
    Image img;
    img.width = img.height = 1024;
    // Red encodes the column and green the row, both divided by 4 so that 1023 becomes 255. A
    // sample therefore tells which part of the picture it came from.
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) img.rgba.insert(img.rgba.end(), {uint8_t(x / 4), uint8_t(y / 4), 0, 255});
    engine::RefPtr<Texture2D> tex(Texture2D::create(std::move(img), "turned"));
    const Color4B c{255, 255, 255, 255};
    // Turned clockwise: the picture's top-left corner is at the screen's top right.
    const engine::Vertex q[4] = {{{240, 800}, c, 0, 1}, {{240, 0}, c, 1, 1}, {{1040, 0}, c, 1, 0}, {{1040, 800}, c, 0, 0}};
    DrawList list;
    list.addQuad(tex.get(), BlendMode::Alpha, q);
    const Image shot = draw(*renderer_, list);
    // For column 250 and row 10, px = 10 / 800 * 1024 = 12 and py = 790 / 800 * 1024 = 1011, so
    // the expected colour is {3, 252, 0}, give or take 3.
    for (int row = 10; row < 800; row += 79)
        for (int col = 250; col < 1040; col += 83) {
            // Screen column runs down the picture's rows from its top; screen row runs along its columns.
            const int px = int(float(row) / 800 * 1024), py = int(float(1040 - col) / 800 * 1024);
            EXPECT_TRUE(near(pixel(shot, col, row), {px / 4, py / 4, 0}, 3)) << "at " << col << ", " << row;
        }
}

TEST_F(SdlRender, NeighbouringQuadsMeetWithoutASeamAtAnyScale) {
    // The slices of a nine-slice sprite, at a scale that puts their shared edges inside pixels.
    view_.setFrameSize({1000, 700});
    view_.setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ShowAll);
    auto tex = white();
    DrawList list;
    // The red lies under the blue slices, so a gap between two of them, or an edge pixel covered
    // only in part, shows as red.
    colourQuad(list, 0, 0, 1280, 800, {255, 0, 0, 255});
    const float edges[] = {100, 103.3f, 157.9f, 211.1f, 300};
    // Five edges make four slices on each axis, hence the i + 1 bound. Textured and plain quads
    // alternate like a chessboard, so every shared edge joins one of each and both kinds must
    // round their edges alike.
    for (size_t i = 0; i + 1 < std::size(edges); ++i)
        for (size_t j = 0; j + 1 < std::size(edges); ++j)
            colourQuad(list, edges[i], edges[j], edges[i + 1] - edges[i], edges[j + 1] - edges[j], {0, 0, 255, 255},
                       BlendMode::Alpha, (i + j) % 2 ? tex.get() : nullptr);
    const Image shot = draw(*renderer_, list);
    // At 0.78125 with 37.5 rows of border, design 100..300 is frame columns 78.1..234.4 and rows
    // 428.1..584.4 from the top.
    for (int x = 80; x < 233; ++x) EXPECT_TRUE(near(pixel(shot, x, 500), {0, 0, 255})) << "column " << x;
    for (int y = 430; y < 583; ++y) EXPECT_TRUE(near(pixel(shot, 150, y), {0, 0, 255})) << "row " << y;
}

TEST_F(SdlRender, ClipBoxCutsDrawingAtItsEdgesToThePixel) {
    DrawList list;
    // The clip applies to what is added to the list before popClip. The quad reaches from 0 to
    // 400, past the box on all four sides, so each edge seen below comes from the clip and not
    // from the quad.
    list.pushClip(engine::Rect(100, 100, 100, 100));
    colourQuad(list, 0, 0, 400, 400, {255, 0, 0, 255});
    list.popClip();
    colourQuad(list, 500, 0, 100, 100, {0, 0, 255, 255});  // after the pop nothing is cut
    const Image shot = draw(*renderer_, list);
    // Design x 100..200 and y 100..200 are frame columns 100..199 and rows 600..699.
    EXPECT_TRUE(near(pixel(shot, 100, 650), {255, 0, 0}));
    // The box is half open: column 199 is the last one drawn and 200 is already outside, just as
    // 100 is in and 99 is out.
    EXPECT_TRUE(near(pixel(shot, 199, 650), {255, 0, 0}));
    EXPECT_TRUE(near(pixel(shot, 99, 650), {0, 0, 0}));
    EXPECT_TRUE(near(pixel(shot, 200, 650), {0, 0, 0}));
    EXPECT_TRUE(near(pixel(shot, 150, 600), {255, 0, 0}));
    EXPECT_TRUE(near(pixel(shot, 150, 699), {255, 0, 0}));
    EXPECT_TRUE(near(pixel(shot, 150, 599), {0, 0, 0}));
    EXPECT_TRUE(near(pixel(shot, 150, 700), {0, 0, 0}));
    EXPECT_TRUE(near(at(shot, 550, 50), {0, 0, 255}));
}

TEST_F(SdlRender, ShowAllLeavesBlackBordersThatNothingDrawsInto) {
    // 1000 x 800 fits the design at 0.78125: 625 rows tall, 87.5 rows of border above and below.
    view_.setFrameSize({1000, 800});
    view_.setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ShowAll);
    DrawList list;
    // Overshoots the design by 200 on each side. That is about 156 frame rows, more than the 87.5
    // of a border, so unclipped drawing would fill both borders completely.
    colourQuad(list, -200, -200, 1680, 1200, {255, 255, 255, 255});  // larger than the screen
    const Image shot = draw(*renderer_, list);
    ASSERT_EQ(shot.width, 1000);
    ASSERT_EQ(shot.height, 800);
    EXPECT_TRUE(near(pixel(shot, 500, 40), {0, 0, 0}));
    // The picture runs from 87.5 to 712.5, so rows 85 and 90 straddle its upper edge and 710 and
    // 715 its lower one, staying clear of the half-covered rows.
    EXPECT_TRUE(near(pixel(shot, 500, 85), {0, 0, 0}));
    EXPECT_TRUE(near(pixel(shot, 500, 90), {255, 255, 255}));
    EXPECT_TRUE(near(pixel(shot, 500, 400), {255, 255, 255}));
    EXPECT_TRUE(near(pixel(shot, 500, 710), {255, 255, 255}));
    EXPECT_TRUE(near(pixel(shot, 500, 715), {0, 0, 0}));
    EXPECT_TRUE(near(pixel(shot, 5, 400), {255, 255, 255}));  // no side borders on this frame
}

TEST_F(SdlRender, ExactFitStretchesEachAxisOnItsOwn) {
    view_.setFrameSize({640, 800});
    view_.setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ExactFit);
    DrawList list;
    // Only x is halved, 640 / 1280, while y keeps its scale of 1. The quad lands on columns
    // 320..639 and rows 400..799, and the samples sit 10 pixels or so either side of its left and
    // upper edges.
    colourQuad(list, 640, 0, 640, 400, {0, 255, 0, 255});  // the lower right quarter of the design
    const Image shot = draw(*renderer_, list);
    ASSERT_EQ(shot.width, 640);
    EXPECT_TRUE(near(pixel(shot, 330, 790), {0, 255, 0}));
    EXPECT_TRUE(near(pixel(shot, 310, 790), {0, 0, 0}));
    EXPECT_TRUE(near(pixel(shot, 630, 410), {0, 255, 0}));
    EXPECT_TRUE(near(pixel(shot, 630, 390), {0, 0, 0}));
}

TEST_F(SdlRender, SwitchingThePolicyWhileRunningChangesTheNextFrame) {
    view_.setFrameSize({1000, 800});
    view_.setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ExactFit);
    DrawList list;
    colourQuad(list, 0, 0, 1280, 800, {255, 255, 255, 255});
    EXPECT_TRUE(near(pixel(draw(*renderer_, list), 500, 40), {255, 255, 255}));
    // The same DrawList is drawn again unchanged, so the new fit has to come from the view at draw
    // time. Row 40 is picture when stretched and border, 87.5 rows deep, under ShowAll.
    view_.setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ShowAll);
    EXPECT_TRUE(near(pixel(draw(*renderer_, list), 500, 40), {0, 0, 0}));
}

TEST_F(SdlRender, TexturesSurviveTheOffscreenPictureBeingRemadeAtANewSize) {
    auto tex = fourColours();
    DrawList list;
    colourQuad(list, 0, 0, 1280, 800, {255, 255, 255, 255}, BlendMode::Alpha, tex.get());
    EXPECT_TRUE(near(at(draw(*renderer_, list), 100, 700), {255, 0, 0}));
    // The texture has already been drawn once at the old size, so the second draw shows whether it
    // is still usable afterwards. At half scale the frame's opposite corners must still be red and
    // white.
    view_.setFrameSize({640, 400});
    const Image small = draw(*renderer_, list);
    ASSERT_EQ(small.width, 640);
    ASSERT_EQ(small.height, 400);
    EXPECT_TRUE(near(pixel(small, 50, 50), {255, 0, 0}));
    EXPECT_TRUE(near(pixel(small, 590, 350), {255, 255, 255}));
}

TEST_F(SdlRender, FadeVeilOfASceneChangeDarkensTheFrame) {
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(renderer_.get());
    // Builds a new scene on each call, because the change needs one to leave and one to enter.
    // Both are fully white, so the brightness measured later depends on the veil alone.
    auto whiteScene = [] {
        auto* scene = engine::Scene::create();
        auto* p = Picture::create(white().get());
        p->setContentSize({1280, 800});
        scene->addChild(p);
        return scene;
    };
    director->runWithScene(whiteScene());
    director->stepFrame();
    director->replaceScene(whiteScene(), 1.0f);
    Image shot;
    // A quarter of the way into a 1 s fade through black the veil is half opaque.
    director->advance(0.25);
    // Requested after the clock has been moved into the fade, so that the captured frame is the
    // one stepFrame draws with the veil over it.
    renderer_->captureNextFrame([&shot](const Image& f) { shot = f; });
    director->stepFrame();
    ASSERT_FALSE(shot.empty());
    const Rgb mid = at(shot, 640, 400);
    // Half a veil over white leaves about 127. The bounds accept a veil of roughly 41 to 65 per
    // cent, so the check doesn't hang on the exact moment of the frame.
    EXPECT_GT(mid.r, 90);
    EXPECT_LT(mid.r, 150);
}

}  // namespace
