// Character-map labels: one cell of the digit sheet per character, laid left to right.
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "engine/LabelAtlas.h"

using namespace engine;

namespace {

class CharMap : public drawing_test::DrawingTest {};

struct AtlasCase {
    const char* name;
    uint32_t sheetW, sheetH;
    int cellW, cellH;
    std::string text;
    // For each drawn character: its slot in the text and the cell's top-left in sheet pixels.
    std::vector<std::pair<int, Vec2>> cells;
};

class CharMapCells : public CharMap, public ::testing::WithParamInterface<AtlasCase> {};

TEST_P(CharMapCells, EachCharacterShowsItsCell) {
    const AtlasCase& c = GetParam();
    writePng("digits.png", c.sheetW, c.sheetH);
    LabelAtlas* l = LabelAtlas::create(c.text, "digits.png", c.cellW, c.cellH, '0');
    EXPECT_EQ(l->getContentSize(), Size(float(c.text.size() * c.cellW), float(c.cellH)));
    const auto quads = drawing_test::quadsOf(drawing_test::drawOf(l));
    ASSERT_EQ(quads.size(), c.cells.size());
    for (size_t i = 0; i < quads.size(); ++i) {
        const auto& [slot, cell] = c.cells[i];
        SCOPED_TRACE(testing::Message() << "character " << slot);
        EXPECT_EQ(quads[i].box, Rect(float(slot * c.cellW), 0, float(c.cellW), float(c.cellH)));
        EXPECT_NEAR(quads[i].u0, cell.x / float(c.sheetW), 1e-5);
        EXPECT_NEAR(quads[i].v0, cell.y / float(c.sheetH), 1e-5);
        EXPECT_NEAR(quads[i].u1, (cell.x + float(c.cellW)) / float(c.sheetW), 1e-5);
        EXPECT_NEAR(quads[i].v1, (cell.y + float(c.cellH)) / float(c.sheetH), 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharMapCells,
    ::testing::Values(
        // Score digits: one row of ten 36 x 40 cells.
        AtlasCase{"scoreRow", 360, 40, 36, 40, "000120", {{0, {0, 0}}, {1, {0, 0}}, {2, {0, 0}}, {3, {36, 0}}, {4, {72, 0}}, {5, {0, 0}}}},
        // A sheet of two rows of five: "7" is the third cell of the second row.
        AtlasCase{"twoRows", 120, 50, 24, 25, "47", {{0, {96, 0}}, {1, {48, 25}}}},
        // Characters without a cell ("/" before "0", ":" past the sheet's ten) leave their gap.
        AtlasCase{"noCell", 360, 40, 36, 40, "1/2:", {{0, {36, 0}}, {2, {72, 0}}}}),
    drawing_test::CaseName());

TEST_F(CharMap, SetStringRedrawsWithTheNewDigits) {
    writePng("font_result.png", 240, 25);
    LabelAtlas* l = LabelAtlas::create("0", "font_result.png", 24, 25, '0');
    l->setString("1234");
    EXPECT_EQ(l->getContentSize(), Size(96, 25));
    EXPECT_EQ(drawing_test::quadsOf(drawing_test::drawOf(l)).size(), 4u);
    l->setString("");
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
    EXPECT_TRUE(drawing_test::drawOf(l).commands().empty());
}

TEST_F(CharMap, AnchoredAtTheLowerLeftByDefault) {
    writePng("digits.png", 360, 40);
    LabelAtlas* l = LabelAtlas::create("000000000", "digits.png", 36, 40, '0');
    l->setPosition(10, -40);
    EXPECT_EQ(l->getBoundingBox(), Rect(10, -40, 324, 40));
}

TEST_F(CharMap, MissingSheetSizesTheLabelButDrawsNothing) {
    LabelAtlas* l = LabelAtlas::create("12", "game_score_r.png", 36, 40, '0');
    EXPECT_EQ(l->getContentSize(), Size(72, 40));
    EXPECT_TRUE(drawing_test::drawOf(l).commands().empty());
    const auto missing = TextureCache::getInstance()->missingResources();
    EXPECT_NE(std::find(missing.begin(), missing.end(), "game_score_r.png"), missing.end());
}

}  // namespace
