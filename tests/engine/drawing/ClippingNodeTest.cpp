// Clipping nodes: what is inside the stencil's box on screen shows, what is outside does not.
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "engine/ActionMove.h"
#include "engine/ClippingNode.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// Checks the clip rectangle that a clipping node puts on the draw commands of its children. A test
// builds a small tree, mostly with board(), turns it into a DrawList and reads the clip from the
// commands; no pixels are looked at. Boxes are in design coordinates with y upwards. A board at
// the origin, unscaled and with its stencil unturned, clips to (0, 0)-(422, 770), which is the box
// most expectations start from.
class Clipping : public drawing_test::DrawingTest {
protected:
    void SetUp() override {
        // The base set-up makes the folder that writePng writes into and points the file search at
        // it, so it has to come first.
        DrawingTest::SetUp();
        writePng("game.png", 1000, 1000);
    }

    // A board-like group at `at`, scaled by `scale`: a clipping area at its origin whose stencil
    // (a 422 x 770 sheet cell) sits centred at (211, 385), with one piece inside.
    Node* board(Vec2 at, float scale, float stencilRotation, ClippingNode** clipOut = nullptr) {
        Node* b = Node::create();
        b->setPosition(at);
        b->setScale(scale);
        Sprite* stencil = Sprite::create("game.png", Rect(0, 0, 422, 770));
        // Half of 422 and half of 770: the unturned stencil's box then starts exactly at the
        // board's origin, and turning the stencil keeps this centre.
        stencil->setPosition(211, 385);
        stencil->setRotation(stencilRotation);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(0);
        b->addChild(clip, 1, 1000);
        Sprite* piece = Sprite::create("game.png", Rect(500, 0, 62, 60));
        piece->setPosition(31, 30);
        clip->addChild(piece);
        if (clipOut) *clipOut = clip;
        return b;
    }
};

struct ClipCase {
    const char* name;
    Vec2 at;
    float scale, stencilRotation;
    Rect expected;
};

class ClipBox : public Clipping, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipBox, ChildrenAreClippedToTheStencilsBoxOnScreen) {
    const ClipCase& c = GetParam();
    Node* b = board(c.at, c.scale, c.stencilRotation);
    const DrawList list = drawing_test::drawOf(b);
    // In the turned case the piece, at (0, 0)-(62, 60), lies wholly below a clip that starts at y
    // = 174, yet its command is still expected: children are clipped, not dropped from the list.
    ASSERT_EQ(list.commands().size(), 1u);  // the stencil itself is not drawn
    const DrawCommand& cmd = list.commands()[0];
    ASSERT_TRUE(cmd.clipped);
    // Edges are compared with a tolerance because scaling by 0.8 and turning by 90 degrees leave
    // small float errors.
    EXPECT_NEAR(cmd.clip.getMinX(), c.expected.getMinX(), 1e-2);
    EXPECT_NEAR(cmd.clip.getMinY(), c.expected.getMinY(), 1e-2);
    EXPECT_NEAR(cmd.clip.getMaxX(), c.expected.getMaxX(), 1e-2);
    EXPECT_NEAR(cmd.clip.getMaxY(), c.expected.getMaxY(), 1e-2);
}

// Scaled: 422 x 0.8 = 337.6 and 770 x 0.8 = 616, moved to (30, 20). Turned: the left edge is 211 -
// 385 = -174 and the bottom edge 385 - 211 = 174.
INSTANTIATE_TEST_SUITE_P(Cases, ClipBox,
                         ::testing::Values(ClipCase{"atOrigin", {0, 0}, 1, 0, Rect(0, 0, 422, 770)},
                                           ClipCase{"movedAndScaled", {30, 20}, 0.8f, 0, Rect(30, 20, 337.6f, 616)},
                                           // Turned a quarter: the box is 770 wide and 422 high about the same centre.
                                           ClipCase{"stencilTurned", {0, 0}, 1, 90, Rect(-174, 174, 770, 422)}),
                         drawing_test::CaseName());

TEST_F(Clipping, OnlyTheClippingNodesChildrenAreClipped) {
    Node* root = Node::create();
    root->addChild(board(Vec2(0, 0), 1, 0));
    root->addChild(Sprite::create("game.png", Rect(0, 0, 10, 10)), 5);
    const DrawList list = drawing_test::drawOf(root);
    // Both sprites come from one sheet, but they cannot share a command because only the first is
    // clipped. The higher z-order, 5, puts the free sprite second.
    ASSERT_EQ(list.commands().size(), 2u);
    EXPECT_TRUE(list.commands()[0].clipped);
    EXPECT_FALSE(list.commands()[1].clipped);
}

TEST_F(Clipping, NestedClippingShowsOnlyTheOverlap) {
    ClippingNode* outer = nullptr;
    Node* b = board(Vec2(0, 0), 1, 0, &outer);
    Sprite* window = Sprite::create("game.png", Rect(0, 0, 100, 100));
    window->setPosition(400, 50);  // box (350, 0)-(450, 100), half outside the outer box
    ClippingNode* inner = ClippingNode::create(window);
    inner->addChild(Sprite::create("game.png", Rect(0, 0, 10, 10)));
    outer->addChild(inner);
    const DrawList list = drawing_test::drawOf(b);
    ASSERT_EQ(list.commands().size(), 2u);
    // Command 0 is the board's own piece, added before the inner node. The overlap runs in x from
    // 350 to min(450, 422) = 422, so it is 72 wide, and in y from 0 to 100.
    EXPECT_EQ(list.commands()[1].clip, Rect(350, 0, 72, 100));
}

TEST_F(Clipping, InvertedShowsChildrenOnlyAroundTheStencil) {
    ClippingNode* clip = nullptr;
    Node* b = board(Vec2(0, 0), 1, 0, &clip);
    clip->setInverted(true);
    const DrawList list = drawing_test::drawOf(b);
    ASSERT_FALSE(list.commands().empty());
    const Rect stencil(0, 0, 422, 770);
    bool leftCovered = false, aboveCovered = false;
    for (const DrawCommand& cmd : list.commands()) {
        ASSERT_TRUE(cmd.clipped);
        const float overlapW = std::min(cmd.clip.getMaxX(), stencil.getMaxX()) - std::max(cmd.clip.getMinX(), stencil.getMinX());
        const float overlapH = std::min(cmd.clip.getMaxY(), stencil.getMaxY()) - std::max(cmd.clip.getMinY(), stencil.getMinY());
        // Bands may touch the stencil's edge, where an overlap is exactly 0; only a positive
        // overlap on both axes means shared area.
        EXPECT_FALSE(overlapW > 0 && overlapH > 0) << "a band reaches into the stencil's box";
        // The bands are not expected in any order, so each probe point only has to lie in one of
        // them: 5 units left of the box here, 5 units above its top below.
        leftCovered = leftCovered || cmd.clip.containsPoint(Vec2(-5, 300));
        aboveCovered = aboveCovered || cmd.clip.containsPoint(Vec2(200, 775));
    }
    EXPECT_TRUE(leftCovered);
    EXPECT_TRUE(aboveCovered);
}

TEST_F(Clipping, StencilWithoutSizeShowsNothing) {
    // A bare Node as stencil has no size, so the clip area is empty and the child adds no command
    // at all.
    ClippingNode* clip = ClippingNode::create(Node::create());
    clip->addChild(Sprite::create("game.png", Rect(0, 0, 10, 10)));
    EXPECT_TRUE(drawing_test::drawOf(clip).commands().empty());
}

TEST_F(Clipping, StencilActionsRunAndTheClipFollows) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    ClippingNode* clip = nullptr;
    scene->addChild(board(Vec2(0, 0), 1, 0, &clip));
    clip->getStencil()->runAction(MoveBy::create(0.5f, Vec2(100, 0)));
    // Exactly the action's duration, so the whole move of 100 is done: the box goes from 0-422 to
    // 100-522 in x.
    Director::getInstance()->advance(0.5);
    DrawList list;
    Director::getInstance()->buildDrawList(list);
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_NEAR(list.commands()[0].clip.getMinX(), 100, 1e-3);
    EXPECT_NEAR(list.commands()[0].clip.getMaxX(), 522, 1e-3);
}

}  // namespace
