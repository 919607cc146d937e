// The waiting room online: the buttons through every row of their state table, what each sends, the
// item picks and their price rule, joining by nickname and its failures, the opponent coming and
// going (a draw mid-match), profiles and results.
#include "OnlineMatchSupport.h"

#include "widgets/hResult.h"

using namespace onlinetest;

namespace {

// The short names put each tag in reach of one line, so a state check can list all five buttons in
// a fixed order.
constexpr int kReady = MainScene::kReadyButton, kUnready = MainScene::kUnreadyButton, kExit = MainScene::kExitButton,
              kMake = MainScene::kMakeRoomButton, kJoin = MainScene::kJoinRoomButton;

// E enabled and shown, D disabled and shown, H hidden.
class RoomTest : public OnlineMatchTest {
protected:
    // Gives one letter per tag, in the order asked. Hidden is tested before enabled, so a button
    // that is hidden reads H whether or not it is enabled, and a D or E also says that it is on
    // screen.
    std::string states(std::initializer_list<int> tags) const {
        std::string out;
        for (int tag : tags) {
            ControlButton* b = button(tag);
            out += !b->isVisible() ? 'H' : b->isEnabled() ? 'E' : 'D';
        }
        return out;
    }
    // The letters stand for ready, unready, exit, make and join. "DDEHH", for example, is ready
    // and unready shown but disabled, exit usable, and both room buttons gone.
    std::string roomStates() const { return states({kReady, kUnready, kExit, kMake, kJoin}); }
    // The handler is called directly with the button as sender, without a touch going through the
    // engine.
    void press(int tag) { screen()->touchUpInsideJoinLayer(button(tag), ControlEvent::TouchUpInside); }
    // Item buttons are children of the player's panel, not reached through button(), but they go
    // to the same handler as the room buttons.
    void pressItem(int tag) {
        screen()->touchUpInsideJoinLayer(screen()->playerPanel()->getChildByTag(tag), ControlEvent::TouchUpInside);
    }
    // Mode 2 up to an opponent in the player's own room.
    void roomWithOpponent() {
        // The ASSERT below leaves only this helper when it fails; the calling test still goes on.
        loginIn(RoomMatch);
        press(kMake);
        ASSERT_EQ(nextSent(), msg(hMessage::kMakeRoom, {""}));
        serve(msg(hMessage::kMakeRoom));
        advance(0.6);
        serve(opponentEnters());
        advance(0.6);
    }
    // Both ready and the start message run on to the boards' start and the end of the hold.
    void startMatch() {
        // That is 4.95 s in all. The first test finds the boards idle at 4.2 s and running, with
        // the queue released, at 4.9 s, so this lands just past both.
        serve(msg(hMessage::kGameGo, {"5", "9"}));
        advance(2.0 + 2.35 + 0.6);
    }
};

// One room is followed from login to the opponent's leaving. Each step starts from the state the
// step before left, so the order of the messages matters.
TEST_F(RoomTest, TheButtonsHoldTheirStateTableThroughAMadeRoom) {
    enter(RoomMatch);
    EXPECT_EQ(roomStates(), "HHDDD") << "screen built";
    ASSERT_TRUE(connect());
    ASSERT_FALSE(nextSent().empty());
    serve(accepted());
    EXPECT_EQ(roomStates(), "HHEEE") << "login accepted";
    advance(0.6);
    press(kMake);
    EXPECT_EQ(roomStates(), "HHDDD") << "make pressed";
    // The empty field still gets its \x02 before the \x03 that ends the message.
    EXPECT_EQ(nextSent(), std::string("O\x02\x03"));
    EXPECT_TRUE(screen()->getChildByTag(hMsgbox::kTagLoading));
    serve(msg(hMessage::kMakeRoom));
    EXPECT_EQ(roomStates(), "DDEHH") << "room made";
    EXPECT_EQ(hGame::get()->roomRole, 1);
    EXPECT_TRUE(room()->getChildByTag(MainScene::kWaitMarkOpponent)->isVisible());
    advance(0.6);
    serve(opponentEnters());
    EXPECT_EQ(roomStates(), "EDEHH") << "opponent entered";
    EXPECT_TRUE(screen()->opponentPanel()->isVisible());
    EXPECT_EQ(screen()->opponentPanel()->playerName, "Oto");
    advance(0.6);

    press(kReady);
    EXPECT_EQ(roomStates(), "DDDHH") << "ready pressed";
    EXPECT_FALSE(screen()->playerPanel()->itemPickEnabled);
    // After the type come ready, cloud, bubble and magnet, each 0 or 1. The literals are split
    // because a hex escape takes in every hex digit after it: "\x021" would be one escape, not
    // \x02 and a 1.
    EXPECT_EQ(nextSent(), std::string("B\x02" "1\x02" "0\x02" "0\x02" "0\x02\x03"));
    // The first field says whose state it is, 1 for this player and 2 for the opponent; then come
    // ready, cloud, bubble and magnet. Nothing was picked here, yet the reply sets bubble, so the
    // panel must follow the server.
    serve(msg(hMessage::kReady, {"1", "1", "0", "1", "0"}));
    EXPECT_EQ(roomStates(), "DEDHH") << "own ready back";
    EXPECT_TRUE(screen()->playerPanel()->bubblePicked) << "the picks as the server took them";
    press(kUnready);
    // The bubble set by the server's reply is sent back with ready 0: taking ready back keeps the
    // picks.
    EXPECT_EQ(nextSent(), std::string("B\x02" "0\x02" "0\x02" "1\x02" "0\x02\x03"));
    serve(msg(hMessage::kReady, {"1", "0", "0", "0", "0"}));
    EXPECT_EQ(roomStates(), "EDEHH") << "own not ready back";
    EXPECT_TRUE(screen()->playerPanel()->itemPickEnabled);
    serve(msg(hMessage::kReady, {"2", "1", "1", "0", "1"}));
    EXPECT_EQ(roomStates(), "EDEHH") << "the opponent's state leaves the buttons";
    EXPECT_TRUE(screen()->opponentPanel()->cloudPicked && screen()->opponentPanel()->magnetPicked);
    EXPECT_FALSE(screen()->opponentPanel()->itemPickEnabled);

    // The first number goes to the player's board, the second to the opponent's. 999 is out of
    // range and becomes 60.
    serve(msg(hMessage::kGameGo, {"5", "999"}));
    EXPECT_EQ(roomStates(), "DDDHH") << "match starts";
    EXPECT_TRUE(screen()->queueHeld) << "held until the boards start";
    EXPECT_EQ(player()->seqIndexA, 5);
    EXPECT_EQ(opponent()->seqIndexB, 60) << "held to the sequence";
    advance(2.0 + 2.2);
    EXPECT_EQ(player()->state, hBoard::Idle) << "the banners still run";
    EXPECT_TRUE(screen()->queueHeld);
    advance(0.7);
    EXPECT_NE(player()->state, hBoard::Idle) << "the boards have started";
    EXPECT_FALSE(screen()->queueHeld) << "0.5 s after the start";

    // The player tops out; the result comes and is released by End.
    screen()->Judge(*player());
    // The fourth value, 30, is the one the panel must show as the final coins.
    serve(msg(hMessage::kResult, {"3", "10", "20", "30", "4", "5", "6"}), false);
    advance(4.1);
    EXPECT_EQ(roomStates(), "EDEHH") << "match ended, opponent still there";
    EXPECT_EQ(screen()->resultPanel()->finalCoins, 30);
    advance(0.6);
    EXPECT_FALSE(screen()->queueHeld);

    serve(msg(hMessage::kUserExit));
    EXPECT_EQ(roomStates(), "DDEHH") << "opponent left";
    EXPECT_EQ(hGame::get()->roomRole, 1);
}

TEST_F(RoomTest, JoiningByNicknameAndItsFailures) {
    loginIn(RoomMatch);
    press(kJoin);
    auto* nick = screen()->getChildByTag<hMsgbox>(hMsgbox::kTagNickname);
    ASSERT_TRUE(nick->boxShown);
    // The label is written directly, not typed into, so what NickOk does with the text is tested
    // by itself. The same label serves both openings of the box.
    auto* shown = nick->panel()->getChildByTag<engine::Label>(hMsgbox::kNickText);
    // One byte is not sent: the box only closes.
    shown->setString("F");
    screen()->NickOk(nullptr, ControlEvent::TouchUpInside);
    EXPECT_EQ(roomStates(), "HHEEE");
    EXPECT_EQ(sentWithin(50ms), "");
    // A name with framing bytes in it cannot split the message.
    press(kJoin);
    advance(0.5);
    // Left in, \x03 would end the message after "Fr" and \x02 would begin another field. Both are
    // dropped and "Fri" is sent.
    shown->setString("Fr\x03i\x02");
    screen()->NickOk(nullptr, ControlEvent::TouchUpInside);
    EXPECT_EQ(nextSent(), std::string("P\x02" "Fri\x02\x03"));
    EXPECT_EQ(roomStates(), "HHDDD");
    serve(msg(hMessage::kJoinFriend, {"1"}));
    EXPECT_EQ(boxText(), text("NOTFINDROOM"));
    EXPECT_EQ(roomStates(), "HHEEE") << "the room buttons come back";
    advance(0.6);
    // A second failure adds its own box while the first is still open, hence two. The join that
    // follows succeeds with both there.
    serve(msg(hMessage::kJoinFriend, {"2"}));
    EXPECT_EQ(countTagged(hMsgbox::kTagMessage), 2);
    advance(0.6);
    serve(msg(hMessage::kRoomJoined));
    EXPECT_EQ(hGame::get()->roomRole, 2);
    EXPECT_EQ(roomStates(), "DDEHH") << "room joined";
}

TEST_F(RoomTest, ThePriceRuleAndDropsAlwaysSendNotReady) {
    struct Case {
        int coins;
        bool allowed;
    };
    // With cloud and magnet already picked, 1200 coins must refuse the bubble and 1800 must allow
    // it.
    for (const Case c : {Case{1200, false}, Case{1800, true}}) {
        roomWithOpponent();
        hGame::get()->coins = c.coins;
        pressItem(hInfo::kCloudButton);
        EXPECT_EQ(nextSent(), std::string("B\x02" "0\x02" "1\x02" "0\x02" "0\x02\x03"));
        pressItem(hInfo::kMagnetButton);
        EXPECT_EQ(nextSent(), std::string("B\x02" "0\x02" "1\x02" "0\x02" "1\x02\x03"));
        pressItem(hInfo::kBubbleButton);
        EXPECT_EQ(screen()->playerPanel()->bubblePicked, c.allowed) << c.coins;
        EXPECT_EQ(boxText() == text("COINNOT"), !c.allowed) << c.coins;
        // A refused pick must send nothing at all, so the link is watched for a short while
        // instead of waiting for a message.
        EXPECT_EQ(sentWithin(50ms), c.allowed ? std::string("B\x02" "0\x02" "1\x02" "1\x02" "1\x02\x03") : "") << c.coins;
        // Dropping needs no coins and sends ready 0.
        hGame::get()->coins = 0;
        pressItem(hInfo::kCloudButton);
        EXPECT_FALSE(screen()->playerPanel()->cloudPicked);
        // Only the type and the ready flag are compared, because the picks after them differ
        // between the two cases: bubble is still picked in one and not in the other.
        EXPECT_EQ(nextSent().substr(0, 3), std::string("B\x02" "0"));
        EXPECT_EQ(hGame::get()->coins, 0) << "no coins are taken here";
        // A ready player cannot pick.
        press(kReady);
        nextSent();
        pressItem(hInfo::kCloudButton);
        EXPECT_FALSE(screen()->playerPanel()->cloudPicked);
        // The next round logs in afresh, so this round's link is dropped first.
        link.reset();
    }
}

// No result message is served here: the opponent's leaving must by itself end both boards, with
// gameOver 1 on each, and bring the waiting view back.
TEST_F(RoomTest, TheOpponentLeavingMidMatchIsADrawWithoutResultPanel) {
    roomWithOpponent();
    startMatch();
    ASSERT_NE(player()->state, hBoard::Idle);
    serve(msg(hMessage::kUserExit), false);
    EXPECT_EQ(player()->gameOver, 1);
    EXPECT_EQ(opponent()->gameOver, 1);
    EXPECT_EQ(screen()->resultState, MainScene::kOpponentLeft);
    EXPECT_GE(audio->effectsPlayed().size(), 1u);
    EXPECT_TRUE(screen()->queueHeld);
    advance(4.0 + 0.6);
    EXPECT_FALSE(screen()->queueHeld) << "End released the queue";
    EXPECT_TRUE(room()->isVisible()) << "the waiting view is back";
    EXPECT_FALSE(screen()->isScheduled(&MainScene::Result)) << "no result is waited for";
    EXPECT_EQ(roomStates(), "DDEHH");
}

TEST_F(RoomTest, ChangeMakerOnlyForTheJoinerOfAFriendsRoom) {
    struct Case {
        int mode;
        bool joined;
        bool box;
    };
    // The box needs both conditions, so each of the other cases lacks one: the player made the
    // room, or the match is a quick one. In all three the player who stays ends with role 1.
    for (const Case c : {Case{RoomMatch, true, true}, Case{RoomMatch, false, false}, Case{QuickMatch, true, false}}) {
        loginIn(c.mode);
        serve(msg(c.joined ? hMessage::kRoomJoined : c.mode == RoomMatch ? hMessage::kMakeRoom : hMessage::kRoomWaiting));
        advance(0.6);
        serve(opponentEnters());
        advance(0.6);
        serve(msg(hMessage::kUserExit));
        EXPECT_EQ(boxText() == text("CHANGEMAKER"), c.box) << c.mode << c.joined;
        EXPECT_EQ(hGame::get()->roomRole, 1) << c.mode << c.joined;
        EXPECT_FALSE(screen()->opponentPanel()->isVisible());
        link.reset();
    }
}

TEST_F(RoomTest, RoomJoinToastOnlyOverTheResultOrTheMatch) {
    loginIn(QuickMatch);
    serve(msg(hMessage::kRoomWaiting));
    advance(0.6);
    serve(opponentEnters());
    EXPECT_EQ(countTagged(hMsgbox::kTagToast), 0) << "the waiting view shows the panel itself";
    advance(0.6);
    serve(msg(hMessage::kUserExit));
    advance(0.6);
    // The result layer is shown by hand, so no match has to be played to get the waiting view
    // covered.
    screen()->getChildByTag(MainScene::kResultLayer)->setVisible(true);
    serve(opponentEnters("Ana"));
    ASSERT_EQ(countTagged(hMsgbox::kTagToast), 1);
    auto* toast = screen()->getChildByTag<hMsgbox>(hMsgbox::kTagToast);
    EXPECT_EQ(toast->panel()->getChildByTag<engine::Label>(hMsgbox::kLabel)->getString(), "Ana" + text("ROOMJOIN"));
}

TEST_F(RoomTest, ProfilesTouchTheGameOnlyForThePlayerAndResultsAfterEndAreReleased) {
    roomWithOpponent();
    hGame* game = hGame::get();
    game->level = 5;
    game->rate = 1500;
    const int coins = game->coins;
    // The leading 2 marks the opponent's profile. Its level 9 goes to the opponent's panel, while
    // its 99999 coins must not reach the player's own.
    serve(msg(hMessage::kUserInfo, {"2", "9", "100", "1700", "1", "2", "3", "4", "99999", "6", "7", "Oto"}));
    EXPECT_EQ(game->level, 5);
    EXPECT_EQ(game->coins, coins);
    EXPECT_EQ(screen()->opponentPanel()->level, 9);
    EXPECT_EQ(screen()->newLevel, 0);
    // Now the player's own, measured against the values set above: level 5 to 6, and rate 1500 to
    // 1532.5, a change of 32.5. The negative experience becomes 0.
    serve(msg(hMessage::kUserInfo, {"1", "6", "-40", "1532.5", "11", "4", "1", "0", "777", "2", "3", "Pia"}));
    EXPECT_EQ(game->level, 6);
    EXPECT_EQ(game->exp, 0) << "held to what the top bar takes";
    EXPECT_EQ(game->coins, 777);
    EXPECT_FLOAT_EQ(screen()->resultPanel()->rateChange, 32.5f);
    EXPECT_EQ(screen()->resultPanel()->prevLevel, 5);
    EXPECT_EQ(screen()->newLevel, 6);
    EXPECT_EQ(screen()->playerPanel()->record1, 11);

    // A result with no match running is released by itself; the next message still goes.
    serve(msg(hMessage::kResult, {"2", "1", "2", "3", "4", "5", "6"}) + msg(hMessage::kReady, {"2", "1", "0", "0", "0"}),
          false);
    advance(0.7);
    EXPECT_TRUE(screen()->messageQueue.empty());
    EXPECT_TRUE(screen()->opponentPanel()->getChildByTag(hInfo::kReadyMark)->isVisible());
}

}  // namespace
