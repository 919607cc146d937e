// Nine-slice sprites: corners keep their pixels, edges and centre stretch to the preferred size.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "DrawingTestSupport.h"
#include "engine/Scale9Sprite.h"

using namespace engine;

namespace {

class NineSlice : public drawing_test::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        writePng("sheet.png", 200, 100);
    }
};

struct SliceCase {
    const char* name;
    Rect rect, insets;
    Size preferred;
    std::vector<float> xEdges, yEdges;  // drawn column and row edges, left to right and bottom to top
    // Source spans of the drawn columns (u, left to right) and rows (v, top to bottom).
    std::vector<std::pair<float, float>> uSpans, vSpans;
};

void PrintTo(const SliceCase& c, std::ostream* os) { *os << c.name; }

class NineSliceGeometry : public NineSlice, public ::testing::WithParamInterface<SliceCase> {};

TEST_P(NineSliceGeometry, SlicesLandOnTheirEdgesWithTheirPartOfTheSheet) {
    const SliceCase& c = GetParam();
    Scale9Sprite* s = Scale9Sprite::create("sheet.png", c.rect, c.insets);
    s->setPreferredSize(c.preferred);
    s->setAnchorPoint(Vec2(0, 0));
    EXPECT_EQ(s->getContentSize(), c.preferred);
    EXPECT_EQ(s->getOriginalSize(), c.rect.size);
    const DrawList list = drawing_test::drawOf(s);
    const auto quads = drawing_test::quadsOf(list);
    const size_t cols = c.xEdges.size() - 1, rows = c.yEdges.size() - 1;
    ASSERT_EQ(quads.size(), cols * rows);
    EXPECT_NEAR(drawing_test::coveredArea(list), c.preferred.width * c.preferred.height, 0.01);
    // Drawn rows go from the top down, as the picture's rows do.
    size_t i = 0;
    for (size_t row = 0; row < rows; ++row)
        for (size_t col = 0; col < cols; ++col, ++i) {
            const auto& q = quads[i];
            SCOPED_TRACE(testing::Message() << "row " << row << " col " << col);
            EXPECT_NEAR(q.box.getMinX(), c.xEdges[col], 1e-3);
            EXPECT_NEAR(q.box.getMaxX(), c.xEdges[col + 1], 1e-3);
            EXPECT_NEAR(q.box.getMaxY(), c.yEdges[rows - row], 1e-3);
            EXPECT_NEAR(q.box.getMinY(), c.yEdges[rows - row - 1], 1e-3);
            EXPECT_NEAR(q.u0, c.uSpans[col].first, 1e-5);
            EXPECT_NEAR(q.u1, c.uSpans[col].second, 1e-5);
            EXPECT_NEAR(q.v0, c.vSpans[row].first, 1e-5);
            EXPECT_NEAR(q.v1, c.vSpans[row].second, 1e-5);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NineSliceGeometry,
    ::testing::Values(
        // A status bar: 50 x 50 cell at (100, 0), centre (20, 20, 10, 10), stretched to 800 x 70.
        SliceCase{"stretched", Rect(100, 0, 50, 50), Rect(20, 20, 10, 10), Size(800, 70), {0, 20, 780, 800},
                  {0, 20, 50, 70}, {{0.5f, 0.6f}, {0.6f, 0.65f}, {0.65f, 0.75f}}, {{0, 0.2f}, {0.2f, 0.3f}, {0.3f, 0.5f}}},
        SliceCase{"originalSize", Rect(100, 0, 50, 50), Rect(20, 20, 10, 10), Size(50, 50), {0, 20, 30, 50},
                  {0, 20, 30, 50}, {{0.5f, 0.6f}, {0.6f, 0.65f}, {0.65f, 0.75f}}, {{0, 0.2f}, {0.2f, 0.3f}, {0.3f, 0.5f}}},
        // Uneven caps: 26 left, 26 top, 23 x 23 centre of a 75 x 80 cell.
        SliceCase{"unevenCaps", Rect(0, 20, 75, 80), Rect(26, 26, 23, 23), Size(820, 570), {0, 26, 794, 820},
                  {0, 31, 544, 570}, {{0, 0.13f}, {0.13f, 0.245f}, {0.245f, 0.375f}}, {{0.2f, 0.46f}, {0.46f, 0.69f}, {0.69f, 1.0f}}},
        // Smaller than the two caps: they shrink in proportion and the centre vanishes.
        SliceCase{"belowTheCaps", Rect(100, 0, 50, 50), Rect(20, 20, 10, 10), Size(30, 30), {0, 15, 30},
                  {0, 15, 30}, {{0.5f, 0.6f}, {0.65f, 0.75f}}, {{0, 0.2f}, {0.3f, 0.5f}}},
        // No insets: the middle third stretches.
        SliceCase{"defaultThirds", Rect(0, 0, 60, 30), Rect(), Size(120, 60), {0, 20, 100, 120}, {0, 10, 50, 60},
                  {{0, 0.1f}, {0.1f, 0.2f}, {0.2f, 0.3f}}, {{0, 0.1f}, {0.1f, 0.2f}, {0.2f, 0.3f}}},
        // No insets on a cell that three does not divide: caps of whole texels, 3 of 10, the middle 4.
        SliceCase{"defaultThirdsOfTen", Rect(100, 50, 10, 10), Rect(), Size(1280, 800), {0, 3, 1277, 1280},
                  {0, 3, 797, 800}, {{0.5f, 0.515f}, {0.515f, 0.535f}, {0.535f, 0.55f}},
                  {{0.5f, 0.53f}, {0.53f, 0.57f}, {0.57f, 0.6f}}},
        // A 2 x 2 cell has no whole texel for a third: no caps, the whole cell stretches.
        SliceCase{"defaultOfTwo", Rect(198, 98, 2, 2), Rect(), Size(1680, 60), {0, 1680}, {0, 60}, {{0.99f, 1.0f}},
                  {{0.98f, 1.0f}}}),
    drawing_test::CaseName());

TEST_F(NineSlice, PressedTintAndDisabledOpacityColourEverySlice) {
    Scale9Sprite* s = Scale9Sprite::create("sheet.png", Rect(0, 0, 60, 60));
    s->setColor(Color3B{166, 166, 166});
    s->setOpacity(100);
    const DrawList list = drawing_test::drawOf(s);
    const auto vertices = drawing_test::triangleVertices(list);
    ASSERT_EQ(vertices.size(), 9u * 6u);
    for (const Vertex& v : vertices) EXPECT_EQ(v.color, (Color4B{166, 166, 166, 100}));
}

TEST_F(NineSlice, CentredByDefaultAroundItsPosition) {
    Scale9Sprite* s = Scale9Sprite::create("sheet.png", Rect(0, 0, 60, 60));
    s->setPreferredSize(Size(800, 70));
    s->setPosition(640, 45);
    const Rect box = s->getBoundingBox();
    EXPECT_EQ(box, Rect(240, 10, 800, 70));
}

TEST_F(NineSlice, MissingSheetDrawsNothing) {
    Scale9Sprite* s = Scale9Sprite::create("absent.png", Rect(0, 0, 60, 60));
    EXPECT_EQ(s->getContentSize(), Size(60, 60));
    EXPECT_TRUE(drawing_test::drawOf(s).commands().empty());
}

}  // namespace
