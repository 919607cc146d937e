// Single play's pause menu, retry and exit, the HUD's clock and turn reports; the stage cards'
// opening after a match; the computer match's report filling the result panel, and the level-up box.
#include "MatchTestSupport.h"
#include "engine/LabelAtlas.h"

namespace matchtest {
namespace {

// The press helper goes straight to the screen's handler, so it reaches the handler even for a
// disabled button, which the handler must then ignore itself.
class MatchSingleTest : public MatchTest {
protected:
    // Single play from its build to the running board.
    void startSingle() {
        enter(SinglePlay);
        advance(2.0 + 2.4);
        ASSERT_NE(player()->state, hBoard::Idle);
    }
    ControlButton* pauseButton() const { return screen()->getChildByTag<ControlButton>(hSingle::kTagPause); }
    void press(ControlButton* b) { screen()->touchUpInsideSingle(b, ControlEvent::TouchUpInside); }
    hSingle* hud() const { return screen()->singleHud(); }
};

// The board's paused flag changes with the press itself, while the menu gets 0.4 s to open before
// the next press and 0.4 s to close after it.
TEST_F(MatchSingleTest, PauseStopsTheBoardAndResumeGoesOn) {
    startSingle();
    EXPECT_TRUE(pauseButton()->isEnabled());
    press(pauseButton());
    EXPECT_TRUE(player()->paused);
    EXPECT_TRUE(menu()->boxShown);
    advance(0.4);
    press(menuButton(hSingle::kTagResume));
    EXPECT_FALSE(player()->paused);
    advance(0.4);
    EXPECT_FALSE(menu()->boxShown);
}

TEST_F(MatchSingleTest, TheClockRunsThroughThePause) {
    startSingle();
    press(pauseButton());
    // With the board paused throughout, about 3.1 s have passed since the start when the clock is
    // read, and it shows 3.
    advance(3.05);
    EXPECT_EQ(hud()->elapsed, 3);
}

TEST_F(MatchSingleTest, RetryStartsAgainFromTheReadyBanner) {
    startSingle();
    // Five seconds of play move the clock off zero, so the 0 read after the retry shows a real
    // reset.
    advance(5);
    press(pauseButton());
    advance(0.4);
    press(menuButton(hSingle::kTagRetry));
    // Retry resets the board, the pause flag and the pause button at once. The ready banner
    // follows about 1 s after the press and the start 2.35 s after that; the waits of 0.4 + 0.62 +
    // 2.4 = 3.42 s just pass both.
    EXPECT_EQ(player()->state, hBoard::Idle);
    EXPECT_FALSE(player()->paused);
    EXPECT_FALSE(pauseButton()->isEnabled());
    advance(0.4);
    EXPECT_FALSE(menu()->boxShown);
    advance(0.62);
    EXPECT_NE(screen()->getChildByTag(MainScene::kReadyBanner), nullptr);
    EXPECT_EQ(hud()->elapsed, 0);
    advance(2.4);
    EXPECT_NE(player()->state, hBoard::Idle);
    EXPECT_TRUE(pauseButton()->isEnabled());
    // The pause the retry came from does not hold the new game.
    advance(0.1);
    const float height = player()->pivot.y;
    // Pairs fall towards smaller y, so a lower pivot after 1 s shows that the board is really
    // running.
    advance(1);
    EXPECT_LT(player()->pivot.y, height);
}

TEST_F(MatchSingleTest, AfterATopOutOnlyRetryAndExitRemainAndRetryBringsResumeBack) {
    startSingle();
    screen()->Judge(*player());
    advance(4.1);
    ASSERT_TRUE(menu()->boxShown);
    EXPECT_FALSE(menuButton(hSingle::kTagResume)->isEnabled());
    press(menuButton(hSingle::kTagResume));  // disabled: nothing
    EXPECT_TRUE(menu()->boxShown);
    press(menuButton(hSingle::kTagRetry));
    advance(1 + 2.4);
    EXPECT_TRUE(menuButton(hSingle::kTagResume)->isEnabled());
}

// The retry comes 1.4 s after the judge, so the top-out's menu would be due 2.6 s later, during
// the new banners. The final 6.4 s run well past that: a menu left pending would be open by then,
// with resume disabled.
TEST_F(MatchSingleTest, ARetryCancelsATopOutsPendingMenu) {
    startSingle();
    screen()->Judge(*player());
    advance(1);
    press(pauseButton());
    advance(0.4);
    press(menuButton(hSingle::kTagRetry));
    advance(1 + 2.4 + 3);  // well past the 4 s of the top-out, the new game running
    EXPECT_FALSE(menu()->boxShown);
    EXPECT_TRUE(menuButton(hSingle::kTagResume)->isEnabled());
    EXPECT_NE(player()->state, hBoard::Idle);
}

TEST_F(MatchSingleTest, ExitGoesToTheLobby) {
    startSingle();
    press(pauseButton());
    advance(0.4);
    press(menuButton(hSingle::kTagExit));
    advance(1.1);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getName(), "LobbyScene");
    EXPECT_EQ(hostCallCount("LoadFullAD"), 1);
}

TEST_F(MatchSingleTest, OnlyTurnsWithAChainReachTheHud) {
    startSingle();
    hBoard* b = player();
    b->chain = 0;
    screen()->SingleTurnReport(*b);
    b->chain = 3, b->attackTotal = 7, b->chainSteps = 3, b->maxChain = 3;
    screen()->SingleTurnReport(*b);
    // The board's attackTotal is a running total, and the HUD's lastAttack is its rise since the
    // previous report: 9 - 7 = 2. The other figures are shown as the board holds them.
    b->chain = 2, b->attackTotal = 9, b->chainSteps = 5, b->maxChain = 3;
    screen()->SingleTurnReport(*b);
    EXPECT_EQ(hud()->lastChain, 2);
    EXPECT_EQ(hud()->lastAttack, 2);
    EXPECT_EQ(hud()->attackTotal, 9);
    EXPECT_EQ(hud()->chainSteps, 5);
    EXPECT_EQ(hud()->maxChain, 3);
}

TEST_F(MatchSingleTest, TheHudStandsBesideTheIdleBoard) {
    enter(SinglePlay);
    EXPECT_EQ(hud()->getPosition(), opponent()->getPosition() + engine::Vec2(30, 30));
    EXPECT_EQ(menu()->getLocalZOrder(), hMsgbox::kZMenu);
    EXPECT_FALSE(pauseButton()->isEnabled());
}

// A stage won, lost or beaten again, and which cards flip open when the waiting view returns.
TEST_F(MatchSingleTest, CardsFlipOpenOnlyForTheStageJustOpened) {
    struct Case {
        int open, stage;
        bool win;
        int flipped;  // -1: none
    };
    // Winning stage 0 with 0 open flips card 1. Winning stage 11 leaves no further card to flip, a
    // loss opens nothing, and neither does beating stage 2 with 5 already open.
    const Case cases[] = {{0, 0, true, 1}, {11, 11, true, -1}, {3, 3, false, -1}, {5, 2, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "open " << c.open << " stage " << c.stage << " win " << c.win);
        hGame::get()->stageOpen = c.open;
        enter(ComputerMatch);
        playStage(c.stage);
        screen()->Judge(c.win ? *opponent() : *player());
        advance(4.1);
        screen()->CardOpenAction();
        for (int i = 0; i < MainScene::kStages; ++i) {
            if (i == c.flipped) continue;
            EXPECT_EQ(card(i)->getNumberOfRunningActions(), 0) << i;
        }
        if (c.flipped < 0) {
            EXPECT_EQ(screen()->getChildByTag(hMsgbox::kTagLoading), nullptr);
            continue;
        }
        ControlButton* opened = card(c.flipped);
        EXPECT_FALSE(opened->isEnabled());
        ASSERT_NE(screen()->getChildByTag(hMsgbox::kTagLoading), nullptr);
        EXPECT_EQ(played("sfx_upgrade.mp3"), 1);
        // The card becomes enabled between 0.53 and 0.57 s into the flip, and its actions have
        // ended by 0.97 s.
        advance(0.53);
        EXPECT_FALSE(opened->isEnabled());
        advance(0.04);
        EXPECT_TRUE(opened->isEnabled());
        advance(0.4);
        EXPECT_EQ(opened->getNumberOfRunningActions(), 0);
        EXPECT_NEAR(opened->getScaleX(), 1, 0.01);  // turned back face-on
        audio->clearCalls();
    }
}

class MatchReportTest : public MatchTest {
protected:
    // The settings are written before the account is registered, so that the registration goes to
    // this service. A failed ASSERT in SetUp keeps the test body from running.
    void SetUp() override {
        MatchTest::SetUp();
        writeSettings(service.settings());
        ASSERT_TRUE(webtest::registerAccount("reporter"));
    }
    // Built with the fixture, so it exists before SetUp asks for its settings, and it is destroyed
    // only after TearDown.
    webtest::LoopbackWebService service;
};

TEST_F(MatchReportTest, TheReportsReplyFillsTheResultPanelAndTheProfile) {
    enter(ComputerMatch);
    playStage(0);
    player()->maxChain = 3;
    const int serial = hGame::get()->resultSerial;
    const float rate = hGame::get()->rate;
    screen()->Judge(*opponent());
    hResult* panel = screen()->resultPanel();
    // Until the reply comes, the panel already shows the outcome and chain of the match, with the
    // rate from before it.
    EXPECT_EQ(panel->outcome, 1);
    EXPECT_EQ(panel->maxChain, 3);
    EXPECT_EQ(panel->shownRate, rate);
    EXPECT_EQ(screen()->resultState, MainScene::kNoResult);
    EXPECT_TRUE(screen()->ReportPending());
    ASSERT_TRUE(webtest::runFramesUntil([&] { return screen()->resultState == MainScene::kResultArrived; }));
    EXPECT_FALSE(screen()->ReportPending());
    EXPECT_NE(hGame::get()->resultSerial, serial);
    EXPECT_GT(panel->finalCoins, 0);
    // The longest chain adds 10 coins and 2 exp for each step, so a maxChain of 3 puts 30 coins
    // and 6 exp between the base and chain figures.
    EXPECT_EQ(panel->baseCoins, panel->chainCoins - 10 * 3);
    EXPECT_EQ(panel->baseExp, panel->chainExp - 2 * 3);
    EXPECT_EQ(panel->rateChange, 0);
    EXPECT_EQ(countTagged(hMsgbox::kTagMessage), 0);
    // This covers the 4 s from the judge to End and the first Result step at 4.5 s.
    advance(4.6);
    EXPECT_TRUE(screen()->getChildByTag(MainScene::kResultLayer)->isVisible());
    EXPECT_TRUE(panel->isCounting() || panel->isVisible());
    EXPECT_EQ(hostCallCount("ShowAdPopup"), 1);
}

TEST_F(MatchReportTest, ALevelUpShowsItsBoxBeforeTheWaitingView) {
    enter(ComputerMatch);
    playStage(0);
    screen()->Judge(*opponent());
    ASSERT_TRUE(webtest::runFramesUntil([&] { return screen()->resultState == MainScene::kResultArrived; }));
    advance(4.6 + 6);
    // Set by hand after the reply has arrived, so the box does not depend on how much the match
    // earned.
    screen()->newLevel = 2;
    screen()->touchUpInsideResultLayer(screen()->resultPanel()->closeButton(), ControlEvent::TouchUpInside);
    auto* box = screen()->getChildByTag<hMsgbox>(hMsgbox::kTagLevelUp);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(screen()->newLevel, 0);
    // Closing the panel does not bring the waiting view back while the level-up box is up; its OK
    // button does, together with the music and the card's flip.
    advance(0.5);
    EXPECT_FALSE(shown(MainScene::kRoomLayer));
    EXPECT_EQ(screen()->getChildByTag(hMsgbox::kTagLoading), nullptr);  // the card waits for the box
    box->panel()->getChildByTag<ControlButton>(hMsgbox::kOk)->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_TRUE(shown(MainScene::kRoomLayer));
    EXPECT_NE(screen()->getChildByTag(hMsgbox::kTagLoading), nullptr);  // stage 1 opens now
    EXPECT_NE(audio->currentMusic().find("bgm_wait.mp3"), std::string::npos);
}

TEST_F(MatchReportTest, ARefusedReportShowsOneDisconnectBox) {
    enter(ComputerMatch);
    playStage(0);
    // The account was registered in SetUp with its own key, so replacing the key here makes the
    // service refuse the report.
    hGame::get()->userKey = "not-the-key";
    screen()->Judge(*player());
    ASSERT_TRUE(webtest::runFramesUntil([&] { return screen()->getChildByTag(hMsgbox::kTagMessage) != nullptr; }));
    EXPECT_FALSE(screen()->ReportPending());
    // The time-out would come 19.5 s after the judge, so in these 20 s a second box would have had
    // time to appear.
    advance(4 + 16);
    EXPECT_EQ(countTagged(hMsgbox::kTagMessage), 1);
    EXPECT_NE(screen()->resultState, MainScene::kResultArrived);
}

}  // namespace
}  // namespace matchtest
