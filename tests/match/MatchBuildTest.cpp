// The match screen's build per play mode: the views, the stage cards by "STAGE", the item buttons,
// the socket listeners and the one connection attempt of the online modes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "MatchTestSupport.h"
#include "engine/NotificationCenter.h"
#include "online/hSocket.h"
#include "screens/hMatchInput.h"
#include "widgets/hPad.h"

namespace matchtest {
namespace {

using MatchBuildTest = MatchTest;

// Each mode builds a new screen and shows either the waiting view or the boards with their
// background, effects and item buttons, never both. Single play alone has the menu box, and it
// alone has no name plates.
TEST_F(MatchBuildTest, ComputerMatchOpensOnTheWaitingViewAndSinglePlayOnTheBoards) {
    struct Case {
        int mode;
        bool waiting;
    };
    for (const Case c : {Case{ComputerMatch, true}, Case{SinglePlay, false}, Case{QuickMatch, true}}) {
        SCOPED_TRACE(c.mode);
        enter(c.mode);
        EXPECT_EQ(shown(MainScene::kRoomLayer), c.waiting);
        // The casts give the list one element type; tags from different enums would not deduce.
        for (int tag : {int(MainScene::kBackground), hBoard::kPlayerTag, hBoard::kOpponentTag, int(MainScene::kEffects),
                        int(hBoard::kItemButtonLayerTag)})
            EXPECT_EQ(shown(tag), !c.waiting) << tag;
        EXPECT_FALSE(shown(MainScene::kResultLayer));
        EXPECT_EQ(screen()->getChildByTag(hMsgbox::kTagMenu) != nullptr, c.mode == SinglePlay);
        EXPECT_EQ(screen()->getChildByTag(hName::kTagPlayer) == nullptr, c.mode == SinglePlay);
        EXPECT_EQ(screen()->getChildByTag(hName::kTagOpponent) == nullptr, c.mode == SinglePlay);
    }
}

TEST_F(MatchBuildTest, GameShowAndJoinShowSwapTheViews) {
    enter(ComputerMatch);
    screen()->GameShow();
    EXPECT_TRUE(shown(hBoard::kPlayerTag));
    EXPECT_FALSE(shown(MainScene::kRoomLayer));
    screen()->JoinShow();
    EXPECT_FALSE(shown(hBoard::kPlayerTag));
    EXPECT_TRUE(shown(MainScene::kRoomLayer));
    // Two in all, so GameShow makes no such call itself.
    EXPECT_EQ(hostCallCount("HideAdPopup"), 2);  // the build's JoinShow and this one
}

TEST_F(MatchBuildTest, StageCardsAreEnabledUpToTheStoredStage) {
    for (int stage : {0, 5, 11, 12}) {
        SCOPED_TRACE(stage);
        // Set before entering, because the cards are enabled while the screen is built. The value
        // is the index of the last open card: 0 enables the first card alone, 5 enables six, and a
        // value past the last index enables them all.
        hGame::get()->stageOpen = stage;
        enter(ComputerMatch);
        for (int i = 0; i < MainScene::kStages; ++i) EXPECT_EQ(card(i)->isEnabled(), i <= stage) << i;
    }
}

// The tens digit of a tag picks the item and the units digit one of its two buttons: 21 and 22
// both start the bubble. The member pointer lets one table name the flag to check on either board.
TEST_F(MatchBuildTest, EveryItemButtonActsOnThePlayersBoard) {
    struct Case {
        int tag;
        bool hBoard::*active;
    };
    const Case cases[] = {{11, &hBoard::cloudActive}, {12, &hBoard::cloudActive}, {21, &hBoard::bubbleActive},
                          {22, &hBoard::bubbleActive}, {31, &hBoard::magnetActive}, {32, &hBoard::magnetActive}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // A new match for each row, since two rows share a flag and the first would otherwise
        // leave it set for the second.
        enter(ComputerMatch);
        playStage(0);
        ASSERT_NE(player()->state, 0);
        auto* button = screen()->getChildByTag(hBoard::kItemButtonLayerTag)->getChildByTag<ControlButton>(c.tag);
        // Shown by hand, as the handler ignores a hidden button.
        button->setVisible(true);
        screen()->touchUpInsideBtnLayer(button, ControlEvent::TouchUpInside);
        EXPECT_TRUE(player()->*c.active);
        EXPECT_FALSE(opponent()->*c.active);
    }
}

// Each condition is tried alone: first hidden, then visible but disabled. Button 12 is known from
// the test above to start the cloud when it is shown.
TEST_F(MatchBuildTest, AHiddenOrDisabledItemButtonDoesNothing) {
    enter(ComputerMatch);
    playStage(0);
    auto* button = screen()->getChildByTag(hBoard::kItemButtonLayerTag)->getChildByTag<ControlButton>(12);
    button->setVisible(false);
    screen()->touchUpInsideBtnLayer(button, ControlEvent::TouchUpInside);
    button->setVisible(true);
    button->setEnabled(false);
    screen()->touchUpInsideBtnLayer(button, ControlEvent::TouchUpInside);
    EXPECT_FALSE(player()->cloudActive);
}

// A listening loopback socket that counts the connections made to it.
class CountingListener {
public:
    // The zeroed address leaves the port at 0, so the system picks a free one and getsockname
    // reads it back; two listeners can then live side by side. The listening socket is
    // non-blocking so that accepted() can return when nobody is waiting.
    CountingListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        ::listen(fd_, 8);
        socklen_t n = sizeof(a);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        ::fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~CountingListener() {
        for (int c : accepted_) ::close(c);
        ::close(fd_);
    }
    int port() const { return port_; }
    // True once the first connection has been closed by the other side, within five seconds.
    bool firstClosed() {
        // Only accepted() fills the list, so it has to be called before this can succeed.
        if (accepted_.empty()) return false;
        // Fifty polls of 100 ms make the five seconds. A recv of 0 is the other side's orderly
        // close; a byte that arrives first is read and dropped, and uses up one of the rounds.
        pollfd p{accepted_[0], POLLIN, 0};
        char byte;
        for (int i = 0; i < 50; ++i)
            if (::poll(&p, 1, 100) > 0 && ::recv(accepted_[0], &byte, 1, 0) == 0) return true;
        return false;
    }
    int accepted() {
        // Empties the queue of waiting connections until accept fails. The count is of all
        // connections so far, so a later call that still returns 1 proves there was no second
        // attempt.
        for (int c; (c = ::accept(fd_, nullptr, nullptr)) >= 0;) accepted_.push_back(c);
        return int(accepted_.size());
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> accepted_;
};

// Quick matches use host and port A, room matches B. The mode's own server is always `mine`, so a
// connection to the wrong one shows up on `other`.
TEST_F(MatchBuildTest, TheOnlineModesConnectOnceTwoSecondsInToTheirOwnServer) {
    for (int mode : {QuickMatch, RoomMatch}) {
        SCOPED_TRACE(mode);
        CountingListener mine, other;
        hGame* game = hGame::get();
        game->serverHostA = game->serverHostB = "127.0.0.1";
        game->serverPortA = mode == QuickMatch ? mine.port() : other.port();
        game->serverPortB = mode == QuickMatch ? other.port() : mine.port();
        enter(mode);
        EXPECT_TRUE(screen()->getChildByTag<hMsgbox>(hMsgbox::kTagLoading)->boxShown);
        // 1.9 and then 0.2 more seconds bracket the two-second mark: nothing before it, one
        // connection after it.
        advance(1.9);
        EXPECT_TRUE(webtest::runFramesUntil([&] { return true; }));
        EXPECT_EQ(mine.accepted(), 0);
        advance(0.2);
        ASSERT_TRUE(webtest::runFramesUntil([&] { return mine.accepted() == 1; }));
        // Time enough for a repeating timer of two seconds to fire again, had the first call not
        // unscheduled it.
        advance(6);
        EXPECT_EQ(mine.accepted(), 1);
        EXPECT_EQ(other.accepted(), 0);
        EXPECT_FALSE(screen()->isScheduled(&MainScene::ConnectSocket));
        // The replacement takes effect in the next frame, and the old screen must close its
        // connection on the way out.
        Director::getInstance()->replaceScene(engine::Scene::create());
        Director::getInstance()->stepFrame();
        EXPECT_TRUE(mine.firstClosed());
    }
}

TEST_F(MatchBuildTest, LeavingTheScreenRemovesTheSocketListenersOnlyOnline) {
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    struct Case {
        int mode;
        int listeners;
    };
    for (const Case c : {Case{QuickMatch, 1}, Case{RoomMatch, 1}, Case{ComputerMatch, 0}, Case{SinglePlay, 0}}) {
        SCOPED_TRACE(c.mode);
        // One baseline serves all four notifications, which holds while they have equally many
        // observers beforehand. Comparing with it, and not with 0, allows for listeners that
        // belong to others.
        const int before = centre->observerCount(hSocket::kNotiReceived);
        enter(c.mode);
        for (const char* name : {hSocket::kNotiConnected, hSocket::kNotiClosed, hSocket::kNotiReceived, hSocket::kNotiError})
            EXPECT_EQ(centre->observerCount(name), before + c.listeners) << name;
        Director::getInstance()->replaceScene(engine::Scene::create());
        Director::getInstance()->stepFrame();
        for (const char* name : {hSocket::kNotiConnected, hSocket::kNotiClosed, hSocket::kNotiReceived, hSocket::kNotiError})
            EXPECT_EQ(centre->observerCount(name), before) << name;
    }
}

// Both layers exist for every control type and are merely left empty when unused, so the check is
// on their children. Type 4 comes last because the stick of that final screen is used after the
// loop.
TEST_F(MatchBuildTest, TheControlTypeChoosesTheControlsAndTheStickReportsToTheScreen) {
    struct Case {
        int padType;
        bool dpad, stick;
    };
    for (const Case c : {Case{1, false, false}, Case{2, false, false}, Case{3, true, false}, Case{4, false, true}}) {
        SCOPED_TRACE(c.padType);
        hGame::get()->padType = c.padType;
        enter(SinglePlay);
        EXPECT_EQ(screen()->getChildByTag(hMatchInput::kTagDPadLayer)->getChildrenCount() > 0, c.dpad);
        EXPECT_EQ(screen()->getChildByTag(hMatchInput::kTagStickLayer)->getChildrenCount() > 0, c.stick);
    }
    auto* stick = screen()->getChildByTag(hMatchInput::kTagStickLayer)->getChildByTag<hPad>(hMatchInput::kTagStick);
    ASSERT_NE(stick, nullptr);
    // Sent as the stick itself would report it: the screen's input must both hold the arrow and
    // set up its repeat.
    stick->sendTouch(hPad::kLeft);
    EXPECT_EQ(screen()->input()->heldArrow, hPad::kLeft);
    EXPECT_EQ(screen()->input()->pendingRepeat, TouchType::Left);
}

TEST_F(MatchBuildTest, EnteringPlaysTheWaitingMusicExceptInSinglePlay) {
    enter(ComputerMatch);
    EXPECT_NE(audio->currentMusic().find("bgm_wait.mp3"), std::string::npos);
    // Entered while the waiting music plays, so this also shows that single play does not let it
    // run on.
    enter(SinglePlay);
    EXPECT_EQ(audio->currentMusic(), "");
}

}  // namespace
}  // namespace matchtest
