// Progress timers: how much of the picture shows at a percentage, and the actions that drive it.
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "engine/ActionProgress.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// The sheet is twice as wide as the cell timer() cuts from it, so mixing up cell and sheet
// coordinates shows in u: the cell's right edge is u 0.5, not 1.
class Progress : public drawing_test::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        writePng("sheet.png", 200, 100);
    }
    // A 100 x 100 timer with its lower-left corner at the origin.
    ProgressTimer* timer() {
        ProgressTimer* t = ProgressTimer::create(Sprite::create("sheet.png", Rect(0, 0, 100, 100)));
        // With this anchor the drawn positions equal places inside the cell, which the position
        // and u/v checks below rely on.
        t->setAnchorPoint(Vec2(0, 0));
        return t;
    }
};

struct SweepCase {
    const char* name;
    float percentage;
    bool reverse;
    // One triangle, plus one for each corner the sweep passes before its end. Half passes (100,
    // 100) and (100, 0), giving 3; eighth stops exactly on the first corner, giving 1.
    size_t triangles;
    float areaFraction;
    Vec2 end;  // where the sweep stops on the rim
};

class RadialSweep : public Progress, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(RadialSweep, ShowsTheSweptShareFromTwelveOclock) {
    const SweepCase& c = GetParam();
    ProgressTimer* t = timer();
    t->setReverseDirection(c.reverse);
    t->setPercentage(c.percentage);
    const DrawList list = drawing_test::drawOf(t);
    EXPECT_EQ(drawing_test::triangleCount(list), c.triangles);
    // Catches a fan with the right number of triangles but a wrong shape. For the eighth, the
    // triangle (50, 50), (50, 100), (100, 100) covers 50 * 50 / 2 = 1250, which is 0.125 of 10000.
    EXPECT_NEAR(drawing_test::coveredArea(list), c.areaFraction * 100 * 100, 0.5);
    // An empty sweep has no command to index, so the case must end here.
    if (c.triangles == 0) return;
    const DrawCommand& cmd = list.commands()[0];
    EXPECT_NEAR(cmd.vertices[0].position.x, 50, 1e-3);  // the fan's centre
    EXPECT_NEAR(cmd.vertices[0].position.y, 50, 1e-3);
    EXPECT_NEAR(cmd.vertices[1].position.x, 50, 1e-3);  // 12 o'clock
    EXPECT_NEAR(cmd.vertices[1].position.y, 100, 1e-3);
    EXPECT_NEAR(cmd.vertices.back().position.x, c.end.x, 1e-3);
    EXPECT_NEAR(cmd.vertices.back().position.y, c.end.y, 1e-3);
    // The picture is not stretched: each point shows its own place of the sheet cell.
    for (const Vertex& v : cmd.vertices) {
        // The cell spans half the sheet's width and its full height, and v runs downwards while y
        // runs up. The point (100, 50) must therefore show u 0.5 and v 0.5.
        EXPECT_NEAR(v.u, v.position.x / 100 * 0.5f, 1e-5);
        EXPECT_NEAR(v.v, 1 - v.position.y / 100, 1e-5);
    }
}

// A reversed quarter ends at (0, 50), the mirror image of the forward one. A percentage of 150
// must give the same fan as 100 rather than wrap round to a half.
INSTANTIATE_TEST_SUITE_P(Cases, RadialSweep,
                         ::testing::Values(SweepCase{"empty", 0, false, 0, 0, {}},
                                           SweepCase{"eighth", 12.5f, false, 1, 0.125f, {100, 100}},
                                           SweepCase{"quarter", 25, false, 2, 0.25f, {100, 50}},
                                           SweepCase{"half", 50, false, 3, 0.5f, {50, 0}},
                                           SweepCase{"threeQuarters", 75, false, 4, 0.75f, {0, 50}},
                                           SweepCase{"full", 100, false, 5, 1, {50, 100}},
                                           SweepCase{"quarterReversed", 25, true, 2, 0.25f, {0, 50}},
                                           SweepCase{"beyondFullIsFull", 150, false, 5, 1, {50, 100}}),
                         drawing_test::CaseName());

TEST_F(Progress, ItemTimerDrainsFromFullToEmptyOverItsTime) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    ProgressTimer* t = timer();
    scene->addChild(t);
    t->runAction(ProgressFromTo::create(15.0f, 100, 0));
    // Run between frames, the action is stepped from the next frame on: 450 frames are 7.5 s.
    Director::getInstance()->advance(7.5);
    EXPECT_NEAR(t->getPercentage(), 50, 0.01);
    // Brings the total to 899 of 900 frames, leaving about 100 / 900 = 0.11 percent. A sliver must
    // still be drawn, so an action that ends a frame early fails here.
    Director::getInstance()->advanceFrames(449);
    EXPECT_GT(t->getPercentage(), 0);
    EXPECT_GT(drawing_test::triangleCount(drawing_test::drawOf(t)), 0u);
    Director::getInstance()->stepFrame();
    // Compared exactly: the last step has to land on the target itself, without a rounding
    // remainder that would keep a sliver on screen.
    EXPECT_EQ(t->getPercentage(), 0);
    EXPECT_EQ(drawing_test::triangleCount(drawing_test::drawOf(t)), 0u);
    EXPECT_EQ(t->getNumberOfRunningActions(), 0);
}

TEST_F(Progress, ProgressToStartsFromWhatTheTimerShows) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    ProgressTimer* t = timer();
    scene->addChild(t);
    t->setPercentage(40);
    // No start value is given, so the action has to take the 40 set above. Halfway it shows 40 +
    // (90 - 40) / 2 = 65; starting from 0 would give 45.
    t->runAction(ProgressTo::create(1.0f, 90));
    Director::getInstance()->advance(0.5);
    EXPECT_NEAR(t->getPercentage(), 65, 0.01);
    Director::getInstance()->advance(0.5);
    EXPECT_FLOAT_EQ(t->getPercentage(), 90);
}

TEST_F(Progress, HorizontalBarShowsItsShareFromTheLeft) {
    ProgressTimer* t = timer();
    t->setType(ProgressTimer::Type::Bar);
    // Midpoint x 0 pins the left edge, and the change rate (1, 0) lets the width alone follow the
    // percentage, so the bar keeps its full height of 100.
    t->setMidpoint(Vec2(0, 0));
    t->setBarChangeRate(Vec2(1, 0));
    t->setPercentage(30);
    const auto quads = drawing_test::quadsOf(drawing_test::drawOf(t));
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].box.getMinX(), 0, 1e-4);
    EXPECT_NEAR(quads[0].box.getMaxX(), 30, 1e-4);
    EXPECT_NEAR(quads[0].box.getMinY(), 0, 1e-4);
    EXPECT_NEAR(quads[0].box.getMaxY(), 100, 1e-4);
    EXPECT_NEAR(quads[0].u0, 0, 1e-5);
    // The bar is cut off, not squeezed: 30 of the sheet's 200 pixels are shown, so u ends at 30 /
    // 200 = 0.15.
    EXPECT_NEAR(quads[0].u1, 0.15f, 1e-5);
    EXPECT_NEAR(quads[0].v0, 0, 1e-5);
    EXPECT_NEAR(quads[0].v1, 1, 1e-5);
}

TEST_F(Progress, TimerTakesTheSpritesSizeAndIsCentred) {
    ProgressTimer* t = ProgressTimer::create(Sprite::create("sheet.png", Rect(0, 0, 130, 100)));
    EXPECT_EQ(t->getContentSize(), Size(130, 100));
    // The anchor is left at its default here, so the box can be centred on this point only if that
    // default is the middle.
    t->setPosition(471.2f, 516);
    EXPECT_NEAR(t->getBoundingBox().getMidX(), 471.2f, 1e-3);
    EXPECT_NEAR(t->getBoundingBox().getMidY(), 516, 1e-3);
}

}  // namespace
