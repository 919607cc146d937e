// Sprites as a player sees them: where the quad lands, which part of the sheet it shows, its tint.
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"

using namespace engine;
using drawing_test::drawOf;
using drawing_test::vertexAt;

namespace {

class SpriteDrawing : public drawing_test::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        writePng("sheet.png", 200, 100);
    }
};

struct CornerCase {
    const char* name;
    bool flipX, flipY;
    // In degrees, clockwise when positive.
    float rotation;
    // Design position of the sheet rectangle's top-left, top-right, bottom-left and bottom-right pixels.
    Vec2 topLeft, topRight, bottomLeft, bottomRight;
};

class SpriteCorners : public SpriteDrawing, public ::testing::WithParamInterface<CornerCase> {};

// Rect (20, 10, 40, 30) of a 200 x 100 sheet, centred at (100, 200): its box is (80, 185)-(120, 215).
TEST_P(SpriteCorners, SheetRectangleLandsWhereThePlayerExpects) {
    // Corners are looked up by position rather than by index, so the order in which the sprite
    // emits its vertices is free to change.
    const CornerCase& c = GetParam();
    Sprite* s = Sprite::create("sheet.png", Rect(20, 10, 40, 30));
    s->setPosition(100, 200);
    s->setFlippedX(c.flipX);
    s->setFlippedY(c.flipY);
    s->setRotation(c.rotation);
    const DrawList list = drawOf(s);
    ASSERT_EQ(drawing_test::triangleCount(list), 2u);
    // u 20/200 .. 60/200, v 10/100 .. 40/100 with v = 0 at the sheet's top row.
    const struct {
        // Pairs the place where a sheet pixel should land with that pixel's own u and v. The u and
        // v stay the same in every case; flips and rotation change the places alone.
        Vec2 at;
        float u, v;
    } expected[] = {{c.topLeft, 0.1f, 0.1f}, {c.topRight, 0.3f, 0.1f}, {c.bottomLeft, 0.1f, 0.4f}, {c.bottomRight, 0.3f, 0.4f}};
    for (const auto& e : expected) {
        const Vertex* v = vertexAt(list, e.at);
        // Ends the case before the null pointer is read, and names the corner that was not found.
        ASSERT_NE(v, nullptr) << "no corner at (" << e.at.x << ", " << e.at.y << ")";
        EXPECT_NEAR(v->u, e.u, 1e-5) << e.at.x << "," << e.at.y;
        EXPECT_NEAR(v->v, e.v, 1e-5) << e.at.x << "," << e.at.y;
    }
}

// Flips swap corners inside an unchanged box, and rotation is applied after them. In rotate90FlipX
// the top-left pixel is first flipped to (120, 215), an offset of (20, 15) from the centre; a
// clockwise quarter turn makes that (15, -20), which is (115, 180).
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteCorners,
    ::testing::Values(CornerCase{"plain", false, false, 0, {80, 215}, {120, 215}, {80, 185}, {120, 185}},
                      CornerCase{"flipX", true, false, 0, {120, 215}, {80, 215}, {120, 185}, {80, 185}},
                      CornerCase{"flipY", false, true, 0, {80, 185}, {120, 185}, {80, 215}, {120, 215}},
                      CornerCase{"flipBoth", true, true, 0, {120, 185}, {80, 185}, {120, 215}, {80, 215}},
                      // A quarter turn clockwise about the centre: the top edge now faces right.
                      CornerCase{"rotate90", false, false, 90, {115, 220}, {115, 180}, {85, 220}, {85, 180}},
                      CornerCase{"rotate90FlipX", true, false, 90, {115, 180}, {115, 220}, {85, 180}, {85, 220}}),
    drawing_test::CaseName());

TEST_F(SpriteDrawing, WholeImageTakesTheImageSizeAndFullCoordinates) {
    Sprite* s = Sprite::create("sheet.png");
    EXPECT_EQ(s->getContentSize(), Size(200, 100));
    s->setAnchorPoint(Vec2(0, 0));
    const DrawList list = drawOf(s);
    // The point (200, 100) is the top-right corner because y runs up, while v is 0 at the sheet's
    // top row. A picture loaded upside down would give v 1 here.
    const Vertex* topRight = vertexAt(list, Vec2(200, 100));
    ASSERT_NE(topRight, nullptr);
    EXPECT_FLOAT_EQ(topRight->u, 1);
    EXPECT_FLOAT_EQ(topRight->v, 0);
}

TEST_F(SpriteDrawing, TintOpacityAndBlendReachTheVertices) {
    Node* parent = Node::create();
    // Opacity is passed down by multiplication: 200 * 128 / 255 is 100 in integer arithmetic. The
    // tint must reach the vertices as 166, not scaled by that alpha.
    parent->setOpacity(128);
    Sprite* s = Sprite::create("sheet.png", Rect(0, 0, 10, 10));
    s->setColor(Color3B{166, 166, 166});
    s->setOpacity(200);
    s->setBlendMode(BlendMode::Additive);
    parent->addChild(s);
    const DrawList list = drawOf(parent);
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].blend, BlendMode::Additive);
    for (const Vertex& v : list.commands()[0].vertices) EXPECT_EQ(v.color, (Color4B{166, 166, 166, 200 * 128 / 255}));
}

TEST_F(SpriteDrawing, SetTextureRectShowsAnotherCellAndResizes) {
    Sprite* s = Sprite::create("sheet.png", Rect(0, 0, 10, 10));
    // The new cell covers columns 100 to 150 and rows 50 to 75. Its bottom-left corner is
    // therefore u 100 / 200 = 0.5 and v 75 / 100 = 0.75, and the content size has to follow the
    // new rectangle.
    s->setTextureRect(Rect(100, 50, 50, 25));
    EXPECT_EQ(s->getContentSize(), Size(50, 25));
    s->setAnchorPoint(Vec2(0, 0));
    const DrawList list = drawOf(s);
    const Vertex* bottomLeft = vertexAt(list, Vec2(0, 0));
    ASSERT_NE(bottomLeft, nullptr);
    EXPECT_FLOAT_EQ(bottomLeft->u, 0.5f);
    EXPECT_FLOAT_EQ(bottomLeft->v, 0.75f);
}

TEST_F(SpriteDrawing, HiddenSpriteDrawsNothing) {
    Sprite* s = Sprite::create("sheet.png");
    s->setVisible(false);
    EXPECT_TRUE(drawOf(s).commands().empty());
}

TEST_F(SpriteDrawing, MissingSheetKeepsTheLayoutButDrawsNothingAndIsRecorded) {
    // With no image to measure, the size must come from the rectangle passed in, so that a layout
    // built on the sprite does not collapse when a sheet is absent.
    Sprite* s = Sprite::create("nowhere.png", Rect(0, 0, 64, 62));
    EXPECT_EQ(s->getContentSize(), Size(64, 62));
    EXPECT_TRUE(drawOf(s).commands().empty());
    const auto missing = TextureCache::getInstance()->missingResources();
    // The name is recorded as it was asked for, which lets a caller list what could not be found.
    EXPECT_NE(std::find(missing.begin(), missing.end(), "nowhere.png"), missing.end());
}

TEST_F(SpriteDrawing, SpritesOfOneSheetShareTheTexture) {
    Sprite* a = Sprite::create("sheet.png", Rect(0, 0, 10, 10));
    Sprite* b = Sprite::create("sheet.png", Rect(10, 0, 10, 10));
    ASSERT_NE(a->getTexture(), nullptr);
    // Compares pointers: two sprites with different rectangles must refer to one texture object,
    // which is also what lets their quads be merged into one draw command.
    EXPECT_EQ(a->getTexture(), b->getTexture());
}

TEST_F(SpriteDrawing, BatchHandsItsBlendModeToItsSprites) {
    SpriteBatchNode* batch = SpriteBatchNode::create("sheet.png");
    Sprite* before = Sprite::createWithTexture(batch->getTexture(), Rect(0, 0, 10, 10));
    // One sprite joins before the blend mode changes and one after, because the batch has to do
    // two things: pass a change on to the children it already has, and give its current mode to
    // those added later.
    batch->addChild(before);
    batch->setBlendMode(BlendMode::Additive);
    Sprite* after = Sprite::createWithTexture(batch->getTexture(), Rect(10, 0, 10, 10));
    // The high z order must not split the batch; two quads in one command make the 4 triangles
    // counted below.
    batch->addChild(after, 6000);
    EXPECT_EQ(before->getBlendMode(), BlendMode::Additive);
    EXPECT_EQ(after->getBlendMode(), BlendMode::Additive);
    const DrawList list = drawOf(batch);
    // Both in one command: same sheet, same blend.
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].blend, BlendMode::Additive);
    EXPECT_EQ(drawing_test::triangleCount(list), 4u);
}

}  // namespace
