// The scene graph: tags, drawing order, removal with clean-up, space conversion, bounding boxes.
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/Actions.h"
#include "engine/Assert.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::goneFlag;
using enginetest::Tracked;

namespace {

using SceneGraph = EngineTest;

// A node that writes its name into a shared log when drawn.
class Marker : public Node {
public:
    // The pointer handed back is not owned by the caller: the tests add it to a parent at once,
    // and the parent then keeps it alive.
    static Marker* create(const std::string& name, std::string* log) {
        auto* m = new Marker(log);
        m->setName(name);
        m->autorelease();
        return m;
    }
    // Nothing goes into the draw list. The names pile up in the order the nodes are visited, so
    // the log alone spells out the drawing order.
    void draw(DrawContext&) override { *log_ += getName(); }

private:
    explicit Marker(std::string* log) : log_(log) {}
    // Borrowed, and shared by the markers of one test. It must outlive the last draw, since draw()
    // writes through it without a check.
    std::string* log_;
};

TEST_F(SceneGraph, ChildByTagLooksAtDirectChildrenOnly) {
    Node* board = addNode();
    Node* area = Node::create();
    board->addChild(area, 1, 1000);
    Node* mover = Node::create();
    // Two levels below the board, so a lookup that descended into children would find tag 5002
    // from there and fail the nullptr check.
    area->addChild(mover, 2, 5002);
    EXPECT_EQ(board->getChildByTag(1000), area);
    EXPECT_EQ(board->getChildByTag(5002), nullptr);
    EXPECT_EQ(area->getChildByTag(5002), mover);
    EXPECT_EQ(mover->getParent(), area);
}

TEST_F(SceneGraph, ChildByTagFindsTheFirstAddedOfSeveral) {
    Node* first = Node::create();
    Node* second = Node::create();
    // Added first but with the higher z-order, so order of addition and drawing order disagree and
    // the lookup has to show which one it follows.
    scene()->addChild(second, 5, 30003);
    scene()->addChild(first, 1, 30003);  // drawn behind, but added later
    EXPECT_EQ(scene()->getChildByTag(30003), second);
    // Takes away one match, not every node with the tag: the later-added one is still found
    // afterwards.
    scene()->removeChildByTag(30003);
    EXPECT_EQ(scene()->getChildByTag(30003), first);
}

struct OrderCase {
    // Becomes the suffix of the test's name, so it must be unique within the suite and made of
    // letters, digits or underscores.
    std::string name;
    std::vector<std::pair<char, int>> children;  // name and z-order, in order of addition
    std::string drawn;                            // the parent is 'P'
};

class DrawingOrder : public EngineTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DrawingOrder, ByZOrderThenByOrderOfAddition) {
    std::string log;
    Marker* parent = Marker::create("P", &log);
    scene()->addChild(parent);
    // The children are added in the order listed, which is what decides ties. std::string(1, name)
    // turns the single char into a one-letter name.
    for (auto [name, z] : GetParam().children) parent->addChild(Marker::create(std::string(1, name), &log), z);
    DrawList list;
    director()->buildDrawList(list);
    EXPECT_EQ(log, GetParam().drawn);
}

// In NegativeBehindParent, b at -1 comes before P itself, then c at 0 and a at 1: "bPca". In
// TiesKeepAddition, b and d share 2 and a and c share 7, and each pair stays in the order it was
// added: "Pbdac".
INSTANTIATE_TEST_SUITE_P(Scene, DrawingOrder,
                         ::testing::Values(OrderCase{"SameZ", {{'a', 0}, {'b', 0}, {'c', 0}}, "Pabc"},
                                           OrderCase{"HigherZInFront", {{'a', 3}, {'b', 1}, {'c', 2}}, "Pbca"},
                                           OrderCase{"NegativeBehindParent", {{'a', 1}, {'b', -1}, {'c', 0}}, "bPca"},
                                           OrderCase{"TiesKeepAddition", {{'a', 7}, {'b', 2}, {'c', 7}, {'d', 2}},
                                                     "Pbdac"}),
                         [](const ::testing::TestParamInfo<OrderCase>& c) { return c.param.name; });

TEST_F(SceneGraph, ChangingZOrderRedraws) {
    std::string log;
    Marker* a = Marker::create("a", &log);
    Marker* b = Marker::create("b", &log);
    scene()->addChild(a, 1);
    scene()->addChild(b, 2);
    a->setLocalZOrder(3);
    DrawList list;
    director()->buildDrawList(list);
    EXPECT_EQ(log, "ba");
    log.clear();
    // The result is again "ba", but for another reason: both nodes are at 2, and a tie settled by
    // the original order of addition would give "ab".
    scene()->reorderChild(a, 2);  // ties with b now, and counts as added last
    director()->buildDrawList(list);
    EXPECT_EQ(log, "ba");
}

TEST_F(SceneGraph, HiddenNodesAndTheirChildrenAreNotDrawn) {
    std::string log;
    Marker* a = Marker::create("a", &log);
    scene()->addChild(a);
    a->addChild(Marker::create("b", &log));
    scene()->addChild(Marker::create("c", &log));
    // Node b keeps its own visible flag. It is missing from the log because the walk does not go
    // below a hidden parent.
    a->setVisible(false);
    DrawList list;
    director()->buildDrawList(list);
    EXPECT_EQ(log, "c");
}

TEST_F(SceneGraph, MisusesOfTheTreeAreLoudInCheckedBuildsAndIgnoredOtherwise) {
    Node* first = addNode();
    Node* second = addNode();
    Node* child = Node::create();
    first->addChild(child);
    // Has no parent to keep it alive, so the test holds a reference itself.
    RefPtr<Node> lone(Node::create());
    // EXPECT_DEATH runs its statement in a child process and matches the message there, so the
    // tree in this process is unchanged from one check to the next.
    if (kProgrammerChecks) {
        EXPECT_DEATH(second->addChild(child), "programmer error: addChild: the node already has a parent");
        EXPECT_DEATH(lone->addChild(lone.get()), "addChild: a node cannot be its own child");
        EXPECT_DEATH(second->reorderChild(child, 3), "reorderChild: the node is not a child of this node");
    } else {
        second->addChild(child);
        second->reorderChild(child, 3);
        lone->addChild(lone.get());
        EXPECT_EQ(child->getParent(), first);
        // Still the z-order from addChild: a reorder asked of a node that is not the parent must
        // not reach the child.
        EXPECT_EQ(child->getLocalZOrder(), 0);
        EXPECT_TRUE(second->getChildren().empty());
        EXPECT_TRUE(lone->getChildren().empty());
    }
}

TEST_F(SceneGraph, RemovalWithCleanupEndsActionsAndSchedulesOfTheWholeSubtree) {
    auto gone = goneFlag();
    Node* parent = addNode();
    Node* child = Tracked<>::create(gone);
    parent->addChild(child);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, 0, "tick");
    // Never ends by itself, so a count of 0 after the removal can come from the clean-up alone.
    // The parent's one-second move is likewise far from done after 3 frames.
    child->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(1, 0))));
    parent->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    director()->advanceFrames(3);
    // Without this reference the removal could destroy the parent, and the child with it, before
    // the checks below read them.
    RefPtr<Node> keepParent(parent);
    parent->removeFromParent();
    EXPECT_EQ(parent->getNumberOfRunningActions(), 0);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(child->isScheduled("tick"));
    director()->advanceFrames(3);
    // Three ticks from before the removal and none from the three frames after it.
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(*gone) << "the parent still holds the child";
    // Drops the last reference to the parent, which in turn lets go of the child.
    keepParent.reset();
    EXPECT_TRUE(*gone);
}

TEST_F(SceneGraph, RemovalWithoutCleanupPausesAndReAddingResumes) {
    Node* n = addNode();
    RefPtr<Node> keep(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 0, "tick");
    // 30 units in 0.5 s is one unit a frame at 60 frames a second, so the x position counts the
    // frames the action has run.
    n->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    director()->advanceFrames(15);
    // Passing false keeps the schedule and the action, merely halted: the next 15 frames add
    // neither ticks nor distance.
    n->removeFromParentAndCleanup(false);
    director()->advanceFrames(15);
    EXPECT_EQ(ticks, 15);
    EXPECT_NEAR(n->getPositionX(), 15, 1e-3);
    scene()->addChild(n);
    director()->advanceFrames(15);
    EXPECT_EQ(ticks, 30);
    // Compared exactly, unlike the halfway point: a finished move must land on its target without
    // leftover rounding.
    EXPECT_EQ(n->getPositionX(), 30);
}

TEST_F(SceneGraph, EnterAndExitReachEveryDescendant) {
    // The whole tree is built off the scene, so entering has to travel down two levels from root
    // to leaf. The reference keeps it alive once it is removed again.
    RefPtr<Node> root(Node::create());
    Node* leaf = Node::create();
    Node* mid = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    EXPECT_FALSE(leaf->isRunning());
    scene()->addChild(root);
    EXPECT_TRUE(leaf->isRunning());
    root->removeFromParent();
    EXPECT_FALSE(leaf->isRunning());
}

struct ConversionCase {
    std::string name;
    Vec2 local;  // in the node's own space (content at (0,0)..(40,20))
    Vec2 world;
};

// A node of 40 x 20 anchored at its centre, at (100, 200), scale 2, turned 90 degrees clockwise,
// inside a parent at (10, 10) scaled by 0.5.
class SpaceConversion : public EngineTest, public ::testing::WithParamInterface<ConversionCase> {
protected:
    // Each property is chosen so that leaving it out, or applying it in the wrong order, shifts
    // the expected points. The parent's own position and scale matter for world coordinates but
    // not for the bounding box.
    Node* build() {
        Node* parent = addNode();
        parent->setPosition(10, 10);
        parent->setScale(0.5f);
        Node* n = Node::create();
        n->setContentSize(Size(40, 20));
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
        n->setPosition(100, 200);
        n->setScale(2);
        n->setRotation(90);
        parent->addChild(n);
        return n;
    }
};

// Both directions are held against figures worked out by hand, not against each other, so matching
// mistakes cannot cancel out. TopRight: (40, 20) less the anchor (20, 10) is (20, 10), doubled
// (40, 20), turned (20, -40), moved (120, 160), halved (60, 80), and plus (10, 10) gives (70, 90).
TEST_P(SpaceConversion, WorldAndNodeSpaceAreInverse) {
    const ConversionCase& c = GetParam();
    Node* n = build();
    const Vec2 world = n->convertToWorldSpace(c.local);
    EXPECT_NEAR(world.x, c.world.x, 1e-3);
    EXPECT_NEAR(world.y, c.world.y, 1e-3);
    const Vec2 local = n->convertToNodeSpace(c.world);
    EXPECT_NEAR(local.x, c.local.x, 1e-3);
    EXPECT_NEAR(local.y, c.local.y, 1e-3);
}

// In the parent: p -> (p - anchor) scaled 2, turned clockwise ((x, y) -> (y, -x)), plus (100, 200);
// then the parent halves it and adds (10, 10).
INSTANTIATE_TEST_SUITE_P(Scene, SpaceConversion,
                         ::testing::Values(ConversionCase{"Anchor", {20, 10}, {60, 110}},
                                           ConversionCase{"TopRight", {40, 20}, {70, 90}},
                                           ConversionCase{"Origin", {0, 0}, {50, 130}},
                                           ConversionCase{"RightMiddle", {40, 10}, {60, 90}}),
                         [](const ::testing::TestParamInfo<ConversionCase>& c) { return c.param.name; });

// World (70, 90) is (40, 20) in node space, and taking off the anchor point at (20, 10) leaves
// (20, 10). Declared with TEST_F, it runs once and must not call GetParam().
TEST_F(SpaceConversion, ConvertToNodeSpaceARIsMeasuredFromTheAnchor) {
    Node* n = build();
    const Vec2 p = n->convertToNodeSpaceAR(Vec2(70, 90));
    EXPECT_NEAR(p.x, 20, 1e-3);
    EXPECT_NEAR(p.y, 10, 1e-3);
}

TEST_F(SpaceConversion, BoundingBoxIsInTheParentsSpace) {
    Node* n = build();
    const Rect box = n->getBoundingBox();
    // 40 x 20 scaled 2 and turned a quarter: 40 wide, 80 high, centred on (100, 200)
    EXPECT_NEAR(box.getMinX(), 80, 1e-3);
    // 200 less half the height of 80. The parent's scale of 0.5 and offset of 10 play no part
    // here.
    EXPECT_NEAR(box.getMinY(), 160, 1e-3);
    EXPECT_NEAR(box.size.width, 40, 1e-3);
    EXPECT_NEAR(box.size.height, 80, 1e-3);
}

TEST_F(SceneGraph, BoundingBoxOfAPlainAnchoredNode) {
    Node* n = addNode();
    n->setContentSize(Size(64, 62));
    n->setAnchorPoint(Vec2(0.5f, 0.3f));
    n->setPosition(31, 15);
    n->setScale(1.5f, 0.5f);
    const Rect box = n->getBoundingBox();
    // The scaled width is 64 * 1.5 = 96, and half of it lies left of the anchor: 31 - 48 = -17.
    EXPECT_NEAR(box.getMinX(), 31 - 48, 1e-3);
    // The scaled height is 62 * 0.5 = 31, of which 0.3 lies below the anchor: 15 - 9.3 = 5.7.
    EXPECT_NEAR(box.getMinY(), 15 - 0.3f * 31, 1e-3);
    EXPECT_NEAR(box.size.width, 96, 1e-3);
    EXPECT_NEAR(box.size.height, 31, 1e-3);
}

}  // namespace
