// [Input][Keys] Keys act on the player's board at once, with every control type: the table of
// meanings (a controller's buttons arrive as the same meanings), the keys that do nothing, no
// repeat while held, and nothing on a board whose pair is not in play.
#include "InputFixture.h"

namespace {

using engine::InputEvent;
using engine::KeyCode;

class KeyTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        input().initKeyListener();
        pairInPlay();
        start = player->pivot;
        // The board's cycle stands still: neither the fall nor a new pair hides what a key did.
        engine::Director::getInstance()->getScheduler().pauseTarget(player);
    }
    static void press(KeyCode key) {
        InputEvent e;
        e.type = InputEvent::Type::KeyPressed;
        e.key = key;
        controls_test::send(e);
    }
    engine::Vec2 start;
};

TEST_F(KeyTest, EachKeyActsInTheFrameItArrives) {
    const struct {
        KeyCode key;
        float dx;
        int orientation;
    } turnsAndMoves[] = {
        {KeyCode::LeftArrow, -62, Up}, {KeyCode::RightArrow, 62, Up}, {KeyCode::Z, 0, Left},
        {KeyCode::Menu, 0, Left},      {KeyCode::X, 0, Right},
    };
    for (const auto& c : turnsAndMoves) {
        pairInPlay();
        controls_test::key(c.key);
        EXPECT_EQ(player->pivot.x, start.x + c.dx) << int(c.key);
        EXPECT_EQ(player->orientation, c.orientation) << int(c.key);
    }

    pairInPlay();
    press(KeyCode::DownArrow);
    EXPECT_EQ(player->pivot.y, start.y - 61) << "a soft drop";

    pairInPlay();
    press(KeyCode::Space);
    EXPECT_TRUE(player->hardDrop);
    EXPECT_EQ(player->state, 6);
}

TEST_F(KeyTest, TheNumberKeysUseTheThreeItems) {
    player->hasCloud = player->hasBubble = player->hasMagnet = true;
    press(KeyCode::Key1);
    EXPECT_TRUE(player->cloudActive);
    EXPECT_FALSE(player->bubbleActive || player->magnetActive);
    press(KeyCode::Key2);
    EXPECT_TRUE(player->bubbleActive);
    EXPECT_FALSE(player->magnetActive);
    press(KeyCode::Key3);
    EXPECT_TRUE(player->magnetActive);
    EXPECT_FALSE(opponent->cloudActive || opponent->bubbleActive || opponent->magnetActive);
}

TEST_F(KeyTest, OtherKeysAndReleasesDoNothing) {
    for (KeyCode key : {KeyCode::UpArrow, KeyCode::Enter, KeyCode::Back, KeyCode::Backspace, KeyCode::None}) {
        press(key);
        InputEvent up;
        up.type = InputEvent::Type::KeyReleased;
        up.key = KeyCode::LeftArrow;
        controls_test::send(up);
    }
    EXPECT_EQ(player->pivot.x, start.x);
    EXPECT_EQ(player->orientation, Up);
    EXPECT_EQ(player->state, 4);
    EXPECT_EQ(player->pivot.y, start.y);
}

TEST_F(KeyTest, AHeldKeyActsOnce) {
    press(KeyCode::RightArrow);
    frames(90);
    EXPECT_EQ(player->pivot.x, start.x + 62);
}

TEST_F(KeyTest, AKeyReachesTheBoardButABoardWithoutAFallingPairIgnoresIt) {
    for (int state : {2, 6, 11, 18}) {  // before the pair, locking, in a chain, after the end
        player->state = state;
        controls_test::key(KeyCode::LeftArrow);
        controls_test::key(KeyCode::Z);
        EXPECT_EQ(player->pivot.x, start.x) << state;
        EXPECT_EQ(player->orientation, Up) << state;
    }
}

}  // namespace
