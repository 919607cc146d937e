// The carousel: the look of each place, drags in truncated half steps, the snap, the arrows' queue,
// the opening spin, and the presses of the front tile that open the match screen.
#include "LobbyTestSupport.h"
#include "screens/MainScene.h"

namespace lobbytest {
namespace {

using controls_test::touchCancel;
using controls_test::touchDown;
using controls_test::touchMove;
using controls_test::touchUp;

// A point on no tile and no button, for drags.
const Vec2 kOpenSky(600, 80);

// The tests set or read the lobby's carouselPos directly. A position runs from 0 to 799 around the
// ring, with the front at 200, the sides at 0 and 400 and the back at 600.
class Carousel : public LobbyTest {
protected:
    // Puts tile i at first + 200 * i, wrapped at 800: first = 600 gives 600, 0, 200, 400, which
    // brings tile 2 to the front. MoveScroll(0) with lastTouchX at 0 is a drag of no length, so it
    // only applies the look of the new places.
    void placeAll(int first) {
        for (int i = 0; i < LobbyScene::kTiles; ++i) lobby()->carouselPos[i] = (first + 200 * i) % 800;
        lobby()->lastTouchX = 0;
        lobby()->MoveScroll(0);
    }
    std::vector<int> positions() const { return {std::begin(lobby()->carouselPos), std::end(lobby()->carouselPos)}; }
    // Positions of tiles 10-13 moved by `units` from where the opening spin leaves them.
    static std::vector<int> restMovedBy(int units) {
        std::vector<int> p;
        // In C++ the remainder of a negative number is negative, so 800 is added before the second
        // remainder: 0 moved by -50 gives 750.
        for (int start : {0, 200, 400, 600}) p.push_back(((start + units) % 800 + 800) % 800);
        return p;
    }
};

TEST_F(Carousel, EachPlaceHasItsSizeOpacityOffsetAndOrder) {
    enter();
    const struct {
        // The look is linear between the rests. From side to front the scale grows by 0.0011 a
        // unit, so p = 100 gives 0.88 + 0.11 = 0.99. Opacity grows by 153 / 200 and is cut to a
        // whole number: 102 + 76.5 gives 178. Behind the sides the scale shrinks by 0.00165 a
        // unit, while the opacity stays at 102.
        int p;
        float scale;
        int opacity, caption;
        float x;
        // The order changes just past the halfway points: 100 and 300 still give 99, 101 gives
        // 100, and places beyond 400 give 98.
        int z;
    } cases[] = {
        {0, 0.88f, 102, 0, 239, 99},    {100, 0.99f, 178, 127, 439, 99}, {101, 0.9911f, 179, 128, 441, 100},
        {200, 1.1f, 255, 255, 639, 100}, {300, 0.99f, 178, 127, 839, 99}, {400, 0.88f, 102, 0, 1039, 99},
        {401, 0.87835f, 102, 0, 1037, 98}, {600, 0.55f, 102, 0, 639, 98},  {799, 0.878350f, 102, 0, 241, 98},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        // Only tile 0 is moved, and only its look is read, so the other tiles may overlap it.
        lobby()->carouselPos[0] = c.p;
        lobby()->lastTouchX = 0;
        lobby()->MoveScroll(0);
        Node* tile = lobby()->tile(0);
        EXPECT_NEAR(tile->getScale(), c.scale, 1e-4);
        EXPECT_EQ(tile->getOpacity(), c.opacity);
        EXPECT_EQ(lobby()->caption(0)->getOpacity(), c.caption);
        EXPECT_FLOAT_EQ(tile->getPositionX(), c.x);
        EXPECT_FLOAT_EQ(tile->getPositionY(), 510);
        EXPECT_EQ(tile->getLocalZOrder(), c.z);
        EXPECT_EQ(lobby()->caption(0)->getLocalZOrder(), c.z);
    }
}

TEST_F(Carousel, TheFrontIsExactlyTheRestScaleAndPositionsWrapAt800) {
    enter();
    placeAll(0);
    EXPECT_EQ(lobby()->tile(1)->getScale(), LobbyScene::kRestScale);  // p = 200
    lobby()->carouselPos[0] = 790;
    // MoveScroll moves by half the distance from lastTouchX to its argument: (0 - -20) / 2 = 10
    // units, which takes 790 to 800.
    lobby()->lastTouchX = -20;  // + 10 units
    lobby()->MoveScroll(0);
    EXPECT_EQ(lobby()->carouselPos[0], 0) << "800 wraps to 0";
    lobby()->lastTouchX = 20;  // - 10 units
    lobby()->MoveScroll(0);
    EXPECT_EQ(lobby()->carouselPos[0], 790) << "below 0 wraps up";
}

TEST_F(Carousel, DragsMoveHalfTheFingersWayTruncatedTowardZero) {
    enter();
    touchDown(kOpenSky);
    touchMove(kOpenSky + Vec2(100, 0));
    EXPECT_EQ(positions(), restMovedBy(50));
    // Each move is halved and truncated by itself: 1 px gives 0.5 and so 0, where rounding up
    // would give 51.
    touchMove(kOpenSky + Vec2(101, 0));
    EXPECT_EQ(positions(), restMovedBy(50)) << "a step of 1 px moves nothing";
    touchMove(kOpenSky + Vec2(98, 0));
    EXPECT_EQ(positions(), restMovedBy(49)) << "-3 px is -1 unit, not -2";
    touchUp(kOpenSky + Vec2(98, 0));
}

TEST_F(Carousel, AReleaseSnapsToTheNearerRestFiveUnitsAStep) {
    enter();
    // The pairs sit on both sides of the limits: 100 is exactly halfway and goes back, and 101
    // goes on to the next rest.
    for (auto [remainder, rest] : {std::pair{100, 0}, {101, 200}, {9, 0}, {191, 200}}) {
        SCOPED_TRACE(remainder);
        placeAll(remainder);
        touchDown(kOpenSky);
        touchUp(kOpenSky);
        // The first snap step may take a few frames to come, so up to three are run, stopping as
        // soon as the tile has moved.
        for (int f = 0; f < 3 && lobby()->carouselPos[0] == remainder; ++f) Director::getInstance()->stepFrame();
        // For 9 only the final rest is checked. 191 must pass through 196, and its last step is
        // then 4 units and not 5.
        if (remainder > 9) {
            EXPECT_EQ(lobby()->carouselPos[0], remainder + (rest == 0 ? -5 : 5)) << "one step";
        }
        advance(0.5);
        EXPECT_EQ(lobby()->carouselPos[0], rest);
        // The neighbour must still be 200 away, which shows that the tiles snap together.
        EXPECT_EQ(lobby()->carouselPos[1], rest + 200);
    }
}

TEST_F(Carousel, FourArrowPressesQueueThreeSteps) {
    enter();
    for (int tag : {LobbyScene::kLeftArrow, LobbyScene::kRightArrow}) {
        SCOPED_TRACE(tag);
        const std::vector<int> before = positions();
        const int sounds = played("sfx_drop.mp3");
        for (int i = 0; i < 4; ++i) press(lobby()->getChildByTag(tag));
        // Each press queues 200 units and the queue holds at most 600, so the fourth press is
        // refused in either direction.
        EXPECT_EQ(lobby()->pendingScroll, tag == LobbyScene::kLeftArrow ? 600 : -600);
        EXPECT_EQ(played("sfx_drop.mp3"), sounds + 3) << "a refused press is silent";
        advance(1.0);
        for (int i = 0; i < LobbyScene::kTiles; ++i)
            EXPECT_EQ(lobby()->carouselPos[i], (before[i] + (tag == LobbyScene::kLeftArrow ? 600 : 200)) % 800);
        EXPECT_TRUE(lobby()->carouselIdle);
    }
}

TEST_F(Carousel, TheOpeningSpinEndsWithQuickMatchInFrontAndIgnoresEveryTouch) {
    enter(false);
    EXPECT_FALSE(lobby()->carouselIdle);
    // The spin has already used up 20 of its units by the time enter() returns.
    EXPECT_EQ(lobby()->pendingScroll, LobbyScene::kOpeningSpin - 20);
    // The touches come in the middle of the spin. A drag or an arrow press that got through would
    // change the final positions checked below.
    advance(0.3);
    const Vec2 front(639, 510);
    touchDown(front);
    touchMove(front + Vec2(200, 0));
    touchUp(front + Vec2(200, 0));
    press(lobby()->getChildByTag(LobbyScene::kRightArrow));
    press(lobby()->getChildByTag(LobbyScene::kLeftArrow));
    advance(kSpinSeconds);
    EXPECT_TRUE(lobby()->carouselIdle);
    EXPECT_EQ(lobby()->pendingScroll, 0);
    EXPECT_EQ(positions(), (std::vector<int>{0, 200, 400, 600}));
    EXPECT_EQ(lobby()->tile(1)->getScale(), LobbyScene::kRestScale) << "the quick-match tile rests in front";
    EXPECT_EQ(runningSceneName(), "LobbyScene");
}

TEST_F(Carousel, ReleasingOnThePressedFrontTileOpensItsModeThroughBlack) {
    const struct {
        // Tile i stands in front when (first + 200 * i) % 800 is 200, so 200, 0, 600 and 400 bring
        // tiles 0, 1, 2 and 3 there.
        int first;  // tile 10's place: the tile at 200 is in front
        int mode;
    } cases[] = {{200, ComputerMatch}, {0, QuickMatch}, {600, RoomMatch}, {400, SinglePlay}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The previous case ended in the match screen, so each one needs a new lobby.
        enter();
        placeAll(c.first);
        const int selects = played("sfx_select.mp3");
        const Vec2 front(639, 510);
        touchDown(front);
        advance(0.1);
        touchUp(front);
        // The mode is set at the release itself, before the scene has changed.
        EXPECT_EQ(hGame::get()->gameMode, c.mode);
        EXPECT_EQ(played("sfx_select.mp3"), selects + 1);
        advance(1.6);
        EXPECT_EQ(runningSceneName(), "MainScene");
    }
}

TEST_F(Carousel, PressesAreCancelledByMovesAndOnlyTheFrontTileAtRestTakesThem) {
    enter();
    const Vec2 front(639, 510), side(239, 510);
    touchDown(front);
    EXPECT_TRUE(lobby()->tilePressed[1]);
    advance(0.1);
    EXPECT_FLOAT_EQ(lobby()->tile(1)->getScale(), LobbyScene::kPressedScale);
    touchMove(front + Vec2(15, 0));
    EXPECT_TRUE(lobby()->tilePressed[1]) << "15 px keep the press";
    touchMove(front + Vec2(16, 0));
    EXPECT_FALSE(lobby()->tilePressed[1]) << "more than 15 px cancel it";
    touchUp(front);
    // 1.6 s is long enough for an accepted press to reach the match screen, as the last step of
    // this test shows. Being in the lobby after that wait therefore means that nothing was opened.
    advance(1.6);
    EXPECT_EQ(runningSceneName(), "LobbyScene");

    touchDown(side);
    EXPECT_FALSE(lobby()->tilePressed[0]) << "a tile at the side only drags";
    touchUp(side);

    touchDown(front, 1);
    touchUp(front, 1);
    EXPECT_FALSE(lobby()->tilePressed[1]) << "only touch 0 counts";

    // Released off the tile: it shrinks back, but keeps its mark until a drag or a release on it.
    touchDown(front);
    advance(0.1);
    touchUp(front + Vec2(0, 250));
    advance(0.1);
    EXPECT_FLOAT_EQ(lobby()->tile(1)->getScale(), LobbyScene::kRestScale);
    EXPECT_TRUE(lobby()->tilePressed[1]);
    advance(1.6);
    EXPECT_EQ(runningSceneName(), "LobbyScene");

    // The arrows end that mark: the tile turns to the side with the side's look and cannot be pressed.
    press(lobby()->getChildByTag(LobbyScene::kRightArrow));
    advance(0.5);
    EXPECT_FALSE(lobby()->tilePressed[1]);
    // The right arrow moved every tile by -200, so tile 1 went from the front to the left side and
    // tile 2 took its place.
    EXPECT_EQ(lobby()->carouselPos[1], 0);
    EXPECT_FLOAT_EQ(lobby()->tile(1)->getScale(), 0.88f);
    EXPECT_EQ(lobby()->caption(1)->getOpacity(), 0);
    touchDown(side);
    touchUp(side);
    advance(1.6);
    EXPECT_EQ(runningSceneName(), "LobbyScene");

    touchDown(front);
    touchCancel(front);  // a cancel ends the touch as a release does
    advance(1.6);
    EXPECT_EQ(runningSceneName(), "MainScene");
    EXPECT_EQ(hGame::get()->gameMode, RoomMatch) << "the tile that turned to the front";
}

}  // namespace
}  // namespace lobbytest
