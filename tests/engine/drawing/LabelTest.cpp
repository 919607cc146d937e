// TTF labels: sizes from the rendering, renderings shared and reused, styles and placement.
#include <gtest/gtest.h>

#include <memory>

#include "DrawingTestSupport.h"
#include "engine/Label.h"

using namespace engine;

namespace {

// The null rasterizer, counting how often text is really rendered.
class CountingRasterizer : public NullFontRasterizer {
public:
    // Counts calls before passing them on, so a call counts whatever the null rasterizer returns.
    // A label served from the cache never gets here, leaving both the count and lastStyle as they
    // were.
    bool render(const std::string& utf8, const TextStyle& style, Image& out) override {
        ++renders;
        lastStyle = style;
        return NullFontRasterizer::render(utf8, style, out);
    }
    int renders = 0;
    TextStyle lastStyle;
};

class Labels : public drawing_test::DrawingTest {
protected:
    void SetUp() override {
        // Base set-up first: it makes the folder for the font file, and it clears the label cache
        // so that renderings of an earlier test cannot hide a render from the count.
        DrawingTest::SetUp();
        fontPath_ = writeFile("Valken.ttf", "not really a font: the null rasterizer never opens it");
        Label::setRasterizer(rasterizer_);
    }
    // GoogleTest builds a new fixture for each test, so the count starts at 0 every time.
    std::shared_ptr<CountingRasterizer> rasterizer_ = std::make_shared<CountingRasterizer>();
    std::string fontPath_;
};

// One text and the size its rendering should have. The outline is a width per side, and a
// maxLineWidth of 0 means no wrapping.
struct SizeCase {
    const char* name;
    std::string text;
    float fontSize;
    int outline;
    float maxLineWidth;
    Size expected;
};

class LabelSize : public Labels, public ::testing::WithParamInterface<SizeCase> {};

// The null rasterizer's box: half the font size per character, the font size per line, the
// outline on every side.
TEST_P(LabelSize, ContentSizeIsTheRenderedSize) {
    const SizeCase& c = GetParam();
    Label* l = Label::createWithTTF(TTFConfig("Valken.ttf", c.fontSize, c.outline), c.text, TextHAlignment::Center,
                                    c.maxLineWidth);
    EXPECT_EQ(l->getContentSize(), c.expected);
    // Empty text is not given an empty picture: the label has no texture at all.
    if (c.text.empty()) {
        EXPECT_EQ(l->getTexture(), nullptr);
    } else {
        ASSERT_NE(l->getTexture(), nullptr);
        EXPECT_EQ(l->getTexture()->getContentSize(), c.expected);
    }
}

// With half the font size per character, "Lv.3" at 30 is 4 x 15 + 2 x 3 = 66 wide and 30 + 2 x 3 =
// 36 high. "ab\ncde" takes its width from the longer line, 3 x 10. "abcdefgh" needs 80 and wraps
// at 40 into two lines of four. The Korean text is six bytes but two characters, so 30 wide.
INSTANTIATE_TEST_SUITE_P(Cases, LabelSize,
                         ::testing::Values(SizeCase{"word", "Hello", 30, 0, 0, Size(75, 30)},
                                           SizeCase{"outlined", "Lv.3", 30, 3, 0, Size(66, 36)},
                                           SizeCase{"twoLines", "ab\ncde", 20, 0, 0, Size(30, 40)},
                                           SizeCase{"wrapped", "abcdefgh", 20, 0, 40, Size(40, 40)},
                                           SizeCase{"korean", "\xea\xb0\x80\xeb\x82\x98", 30, 0, 0, Size(30, 30)},
                                           SizeCase{"empty", "", 30, 0, 0, Size(0, 0)}),
                         drawing_test::CaseName());

TEST_F(Labels, SameTextAndStyleIsRenderedOnceAndShared) {
    Label* a = Label::createWithTTF("000", "Valken.ttf", 28);
    Label* b = Label::createWithTTF("000", "Valken.ttf", 28);
    EXPECT_EQ(rasterizer_->renders, 1);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    // Setting the text it already shows must not cost a rendering either.
    a->setString("000");
    EXPECT_EQ(rasterizer_->renders, 1);
}

TEST_F(Labels, NewTextRendersAgainAndItsSizeFollowsAtOnce) {
    Label* l = Label::createWithTTF("0", "Valken.ttf", 20);
    EXPECT_EQ(l->getContentSize(), Size(10, 20));
    l->setString("1234");
    // Read before the size is asked for, so the rendering has to happen inside setString and not
    // wait for the next query or frame.
    EXPECT_EQ(rasterizer_->renders, 2);
    EXPECT_EQ(l->getContentSize(), Size(40, 20));
    l->setString("0");  // shown before: taken from the cache
    EXPECT_EQ(rasterizer_->renders, 2);
    EXPECT_EQ(l->getContentSize(), Size(10, 20));
}

TEST_F(Labels, EachStyleHasItsOwnRendering) {
    Label* plain = Label::createWithTTF("Lv.1", "Valken.ttf", 30);
    Label* outlined = Label::createWithTTF("Lv.1", "Valken.ttf", 30);
    // Until this call both labels have the same text and style and share one rendering. The
    // outline makes a second one, which must leave the plain label's texture alone.
    outlined->enableOutline(Color4B{7, 0, 1, 255}, 2);
    EXPECT_EQ(rasterizer_->renders, 2);
    EXPECT_NE(plain->getTexture(), outlined->getTexture());
    EXPECT_EQ(rasterizer_->lastStyle.outlineSize, 2);
    EXPECT_EQ(rasterizer_->lastStyle.outlineColor, (Color4B{7, 0, 1, 255}));
    // 4 x 15 + 2 x 2 = 64 wide and 30 + 2 x 2 = 34 high.
    EXPECT_EQ(outlined->getContentSize(), Size(64, 34));
}

TEST_F(Labels, StyleReachesTheRasterizer) {
    Label* l = Label::createWithTTF(TTFConfig("Valken.ttf", 33, 1), "0");
    // Given without a width, so the 1 from the TTFConfig has to survive.
    l->enableOutline(Color4B{0, 0, 0, 255});
    l->setTextColor(Color4B{240, 200, 25, 255});
    l->enableShadow(Color4B{0, 0, 0, 255}, Size(2, -2));
    // A reference to the rasterizer's latest style, so it is read only after all the setters; the
    // last render must carry every one of them together.
    const TextStyle& s = rasterizer_->lastStyle;
    EXPECT_EQ(s.fontFile, fontPath_);
    EXPECT_EQ(s.fontSize, 33);
    EXPECT_EQ(s.outlineSize, 1);  // the outline of the font's set-up
    EXPECT_EQ(s.textColor, (Color4B{240, 200, 25, 255}));
    EXPECT_TRUE(s.shadow);
    EXPECT_EQ(s.shadowOffset, Vec2(2, -2));
    // The glyphs come out in the text colour.
    const Image& image = l->getTexture()->image();
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(image.rgba[0], 240);
    EXPECT_EQ(image.rgba[1], 200);
    EXPECT_EQ(image.rgba[2], 25);
}

TEST_F(Labels, OutlineOfDefaultWidthIsOnePixelWithoutAFontOutline) {
    Label* l = Label::createWithTTF("A", "Valken.ttf", 30);
    l->enableOutline(Color4B{0, 0, 0, 255});
    EXPECT_EQ(rasterizer_->lastStyle.outlineSize, 1);
    // One pixel on each side: 15 + 2 wide and 30 + 2 high.
    EXPECT_EQ(l->getContentSize(), Size(17, 32));
    l->disableEffect();
    // Asked of the label and not of lastStyle: the plain rendering was made at creation and can
    // come back from the cache, which leaves lastStyle at the outlined one.
    EXPECT_EQ(l->getTextStyle().outlineSize, 0);
    EXPECT_EQ(l->getContentSize(), Size(15, 30));
}

// The text "abcd" at size 20 is 40 x 20, so in a box 200 wide its left edge is at 0, (200 - 40) /
// 2 = 80 or 200 - 40 = 160.
struct PlaceCase {
    const char* name;
    TextHAlignment align;
    float x;  // left edge of the text in the 200 x 100 box
};

class LabelPlacement : public Labels, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(LabelPlacement, TextSitsAtTheTopOfItsDimensionsPlacedByTheAlignment) {
    Label* l = Label::createWithTTF("abcd", "Valken.ttf", 20, Size(200, 100), GetParam().align);
    EXPECT_EQ(l->getContentSize(), Size(200, 100));
    // Moves the anchor from the centre to the lower left, so the drawn coordinates are those
    // inside the 200 x 100 box. Text at the top then starts at y = 100 - 20 = 80.
    l->setAnchorPoint(Vec2(0, 0));
    const auto quads = drawing_test::quadsOf(drawing_test::drawOf(l));
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].box, Rect(GetParam().x, 80, 40, 20));
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelPlacement,
                         ::testing::Values(PlaceCase{"left", TextHAlignment::Left, 0},
                                           PlaceCase{"centre", TextHAlignment::Center, 80},
                                           PlaceCase{"right", TextHAlignment::Right, 160}),
                         drawing_test::CaseName());

TEST_F(Labels, CentredLabelDrawsAroundItsPositionInItsColour) {
    Label* l = Label::createWithTTF("Hello", "Valken.ttf", 30);
    l->setPosition(640, 400);
    l->setColor(Color3B{255, 215, 0});
    l->setOpacity(100);
    const DrawList list = drawing_test::drawOf(l);
    const auto quads = drawing_test::quadsOf(list);
    ASSERT_EQ(quads.size(), 1u);
    // Half of the 75 x 30 text on each side of the position: 640 - 37.5 = 602.5 and 400 - 15 =
    // 385.
    EXPECT_EQ(quads[0].box, Rect(602.5f, 385, 75, 30));
    // Opacity ends up in the vertex alpha, and the colour channels are not multiplied by it.
    EXPECT_EQ(list.commands()[0].vertices[0].color, (Color4B{255, 215, 0, 100}));
}

TEST_F(Labels, MissingFontIsRecorded) {
    // Made only for its side effect: the font is listed under the name asked for, in the same
    // record as missing pictures.
    Label::createWithTTF("x", "NoSuchFont.ttf", 30);
    const auto missing = TextureCache::getInstance()->missingResources();
    EXPECT_NE(std::find(missing.begin(), missing.end(), "NoSuchFont.ttf"), missing.end());
}

TEST_F(Labels, LabelMadeBeforeARasterizerRendersOnceOneIsInstalled) {
    Label::setRasterizer(nullptr);
    Label* l = Label::createWithTTF("abc", "Valken.ttf", 20);
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
    EXPECT_TRUE(drawing_test::drawOf(l).commands().empty());
    Label::setRasterizer(rasterizer_);
    // Nothing touches the label between the installation and this draw, so drawing itself must
    // notice the missing rendering and make it. The size is checked afterwards, when it has been
    // filled in.
    EXPECT_EQ(drawing_test::triangleCount(drawing_test::drawOf(l)), 2u);
    EXPECT_EQ(l->getContentSize(), Size(30, 20));
}

TEST_F(Labels, ACounterChangingEveryFrameDoesNotGrowTheCacheWithoutBound) {
    Label* score = Label::createWithTTF("0", "Valken.ttf", 20);
    // 2000 different texts, far more than the 256 renderings allowed below, so old ones have to be
    // dropped while the label stays right.
    for (int i = 0; i < 2000; ++i) score->setString(std::to_string(i));
    EXPECT_LE(Label::cachedRenderings(), 256u);
    EXPECT_EQ(score->getContentSize(), Size(40, 20));  // "1999"
}

}  // namespace
