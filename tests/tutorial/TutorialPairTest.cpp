// [Tutorial][Pair] The demonstration pair's animations: the rotation curves, the tutorial's quick
// drop, the pieces parked by Reset, and a pair made anew after a drop.
#include "GameFixture.h"
#include "board/hBoardTypes.h"
#include "board/hMini.h"
#include "board/hMover.h"

namespace {

using engine::Director;
using engine::Vec2;

// Runs the tutorial's demonstration pair in a headless game and checks where its two pieces and
// its glow stand after a turn, a quick drop, a Reset and a remake. The fixture gives each test a
// fresh pair in the scene, pieces already made, so a test starts an animation, lets game time pass
// and reads the pieces by tag: 1 and 2 are the pieces, 3 the glow. Positions are in the pair's own
// coordinates.
class TutorialPair : public GameTest {
protected:
    void SetUp() override {
        // The base set-up must come first: it provides the scene that the pair is added to.
        GameTest::SetUp();
        pair = hMover::create();
        scene->addChild(pair);
        pair->NewMinis(Color3, Color1);
    }
    hMini* piece(int tag) const { return pair->getChildByTag<hMini>(tag); }

    hMover* pair = nullptr;
};

TEST_F(TutorialPair, EachTurnEndsAtItsOrientationsPlaceInATenthOfASecond) {
    // Each turn starts where the one before it ended, so the pair needs no reset between them:
    // four turns one way round, then the same four back the other way.
    const int turns[][2] = {{Up, Left}, {Left, Down}, {Down, Right}, {Right, Up},
                            {Up, Right}, {Right, Down}, {Down, Left}, {Left, Up}};
    for (const auto& t : turns) {
        SCOPED_TRACE(::testing::Message() << t[0] << " -> " << t[1]);
        pair->OrienAni(t[0], t[1], false);
        EXPECT_TRUE(pair->rotating);
        // A second turn while one runs is ignored unless forced.
        pair->OrienAni(t[1], t[0], false);
        Director::getInstance()->advance(0.1);
        Director::getInstance()->stepFrame();
        EXPECT_FALSE(pair->rotating);
        const Vec2 at = piece(2)->getPosition();
        EXPECT_NEAR(at.x, hMover::SecondPlace(t[1]).x, 0.01);
        EXPECT_NEAR(at.y, hMover::SecondPlace(t[1]).y, 0.01);
    }
}

TEST_F(TutorialPair, TheQuickDropFallsThreeRowsStretchedAndLandsBelowThePair) {
    pair->HelpQucikAni(Color3, Color1);
    EXPECT_FALSE(piece(3)->isVisible()) << "no glow while it drops";
    for (int tag : {1, 2}) {
        EXPECT_TRUE(piece(tag)->busy);
        EXPECT_EQ(piece(tag)->animKind, hMini::DropFall);
        // Held by the middle of its foot, a stretched piece keeps its bottom edge at its position.
        EXPECT_EQ(piece(tag)->getAnchorPoint(), Vec2(0.5f, 0));
    }
    // 180 over three rows is 60 a row, so the fall starts at -28 and ends at -208.
    EXPECT_FLOAT_EQ(piece(1)->getPositionY(), -208 + 180) << "three rows above where it lands";
    Director::getInstance()->advance(0.7);
    EXPECT_EQ(piece(1)->getPosition(), Vec2(31, -208));
    EXPECT_EQ(piece(2)->getPosition(), Vec2(31, -149));
    EXPECT_FALSE(piece(1)->busy);
    EXPECT_FLOAT_EQ(piece(1)->getScaleY(), 1);
}

TEST_F(TutorialPair, ResetInTheMiddleOfTheDropLeavesThePiecesIdleAndTheSoundGateOpen) {
    pair->HelpQucikAni(Color3, Color1);
    // Into the landing, when the bottom piece has taken the landing sound.
    for (int f = 0; f < 60 && hGame::get()->dropSoundBusy == 0; ++f) Director::getInstance()->stepFrame();
    // The loop also ends after 60 frames without a sound; this stops the test then, as a gate that
    // was never taken would prove nothing about Reset.
    ASSERT_EQ(hGame::get()->dropSoundBusy, 1);
    pair->Reset();
    EXPECT_EQ(hGame::get()->dropSoundBusy, 0);
    for (int tag : {1, 2}) {
        EXPECT_FALSE(piece(tag)->busy);
        // An action left running would go on moving or scaling the piece after Reset had placed
        // it.
        EXPECT_EQ(piece(tag)->getNumberOfRunningActions(), 0);
        EXPECT_FLOAT_EQ(piece(tag)->getScaleX(), 1);
        EXPECT_TRUE(piece(tag)->isVisible());
    }
    EXPECT_EQ(piece(1)->getPosition(), Vec2(31, -208));
    EXPECT_EQ(piece(2)->getPosition(), Vec2(31, -149));
    // The next drop runs in full.
    pair->HelpQucikAni(Color3, Color1);
    EXPECT_TRUE(piece(1)->busy);
    EXPECT_FLOAT_EQ(piece(1)->getPositionY(), -208 + 180);
}

TEST_F(TutorialPair, ANewPairAfterTheDropHoldsItsPiecesByTheirCentresWithItsGlow) {
    pair->HelpQucikAni(Color3, Color1);
    Director::getInstance()->advance(1);
    pair->NewMinis(Color3, Color1);
    EXPECT_TRUE(piece(3)->isVisible());
    EXPECT_EQ(piece(1)->getPosition(), Vec2(31, 31));
    EXPECT_EQ(piece(2)->getPosition(), hMover::SecondPlace(Up));
    // The drop moved the anchors to the feet. Left there, the pieces would draw half their height
    // too high at these places.
    for (int tag : {1, 2}) EXPECT_EQ(piece(tag)->getAnchorPoint(), Vec2(0.5f, 0.5f)) << tag;
    EXPECT_EQ(piece(1)->miniType, Color3);
    EXPECT_EQ(piece(2)->miniType, Color1);
}

}  // namespace
