// One match through the flow: the banners and the start, the judge and "STAGE", the end, the wait
// for the result and its time-out, single play's end, and the screen's message-box actions.
#include "MatchTestSupport.h"
#include "engine/SettingsStore.h"
#include "screens/TitleScene.h"
#include "screens/hMatchInput.h"

namespace matchtest {
namespace {

using MatchFlowTest = MatchTest;

// Frames of 1/60 s from `Ready` (the ready banner appears) until the boards are started.
int framesFromReadyToStart(MainScene* s) {
    // Both loops stop after 600 frames, 10 s, so a screen that never shows the banner or never
    // starts cannot hang the run.
    int frames = 0;
    while (s->getChildByTag(MainScene::kReadyBanner) == nullptr && frames < 600) {
        Director::getInstance()->stepFrame();
        ++frames;
    }
    EXPECT_EQ(s->playerBoard()->state, 0);
    // The time before the banner is not counted; a board that never starts gives 600.
    frames = 0;
    while (s->playerBoard()->state == 0 && frames < 600) {
        Director::getInstance()->stepFrame();
        ++frames;
    }
    return frames;
}

// The banner steps add up to 1.0 + 1.35 = 2.35 s, which is 141 frames. Only the computer match
// needs a card pressed first; single play reaches the ready banner by itself.
TEST_F(MatchFlowTest, TheBannersRunTheirStepsAndStartTheBoardsAfterThem) {
    for (int mode : {ComputerMatch, SinglePlay}) {
        SCOPED_TRACE(mode);
        enter(mode);
        if (mode == ComputerMatch) screen()->touchUpInsideSingleBattle(card(0), ControlEvent::TouchUpInside);
        // 0.5 + 0.3 + 0.2 s of the ready banner and 0.3 + 0.15 + 0.4 + 0.5 s of the go banner.
        EXPECT_EQ(framesFromReadyToStart(screen()), 141);
        EXPECT_EQ(opponent()->state, mode == SinglePlay ? 0 : 2);
        EXPECT_EQ(screen()->getChildByTag(MainScene::kReadyBanner), nullptr);
        EXPECT_EQ(screen()->getChildByTag(MainScene::kGoBanner), nullptr);
        EXPECT_EQ(played("vo_readygo.mp3"), 1);
        EXPECT_NE(audio->currentMusic().find("bgm_game.mp3"), std::string::npos);
        audio->clearCalls();
    }
}

TEST_F(MatchFlowTest, TheInputSlotsAreAppliedFromTheStartOn) {
    enter(SinglePlay);
    hMatchInput* input = screen()->input();
    input->pendingAction = TouchType::Left;
    // In single play the start falls between 4.3 and 4.4 s after entering. At 4.3 s the slot still
    // holds Left, and 0.1 s later the start has emptied it, so a touch made during the banners is
    // not carried into play.
    advance(2.0 + 2.3);
    EXPECT_EQ(input->pendingAction, TouchType::Left);  // nothing applies them yet
    advance(0.1);
    ASSERT_NE(player()->state, hBoard::Idle);
    EXPECT_EQ(input->pendingAction, TouchType::None);  // the start clears the slot
    const float x = player()->pivot.x;
    input->pendingAction = TouchType::Left;
    // On a running board three frames are enough to take the action, empty the slot and move the
    // pivot to a smaller x.
    advance(0.05);
    EXPECT_EQ(input->pendingAction, TouchType::None);
    EXPECT_LT(player()->pivot.x, x);
}

TEST_F(MatchFlowTest, ReadyGivesBothBoardsTheSameSequenceStarts) {
    enter(ComputerMatch);
    screen()->touchUpInsideSingleBattle(card(0), ControlEvent::TouchUpInside);
    // At 0.6 s the ready step has run, but the boards, due at about 2.85 s, have not started, so
    // these are still the indices they were given.
    advance(0.6);
    EXPECT_EQ(player()->seqIndexA, opponent()->seqIndexA);
    EXPECT_EQ(player()->seqIndexB, opponent()->seqIndexB);
    EXPECT_GE(player()->seqIndexA, 1);
    EXPECT_LE(player()->seqIndexA, 30);
    EXPECT_EQ(hostCallCount("RecStart"), 1);
}

TEST_F(MatchFlowTest, AWinRaisesStageOnlyFromTheOpenStageOnwards) {
    struct Case {
        int stage, open;
        bool win;
        int after;
    };
    // Winning stage 5 with 5 open gives 6, and winning stage 11 with 11 open gives 12. Winning
    // stage 3 with 5 open, or losing, leaves the value alone.
    const Case cases[] = {{5, 5, true, 6}, {3, 5, true, 5}, {5, 5, false, 5}, {0, 0, true, 1}, {11, 11, true, 12}, {0, 0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " open " << c.open << " win " << c.win);
        hGame::get()->stageOpen = c.open;
        enter(ComputerMatch);
        playStage(c.stage);
        // stageOpen was assigned directly, so the stored text can differ from c.open. A case that
        // raises nothing is compared with the text found just before the judge.
        const std::string before = storedText("STAGE");
        // Judge takes the board that lost, so a win for the player passes the opponent's board.
        screen()->Judge(c.win ? *opponent() : *player());
        EXPECT_EQ(hGame::get()->stageOpen, c.after);
        EXPECT_EQ(storedText("STAGE"), c.after == c.open ? before : std::to_string(c.after));
        EXPECT_EQ(played(c.win ? "bgm_win.mp3" : "bgm_lose.mp3"), 1);  // as a sound, not the music
        EXPECT_EQ(audio->currentMusic(), "");
        EXPECT_EQ(player()->gameOver, 1);
        EXPECT_EQ(opponent()->gameOver, 1);
        audio->clearCalls();
    }
}

TEST_F(MatchFlowTest, EndStopsTheBoardsFourSecondsAfterTheJudge) {
    enter(ComputerMatch);
    playStage(0);
    screen()->Judge(*player());
    // Result being scheduled is the sign that End has run: not yet at 3.9 s, but by 4.1 s.
    advance(3.9);
    EXPECT_FALSE(screen()->isScheduled(&MainScene::Result));
    advance(0.2);
    EXPECT_TRUE(screen()->isScheduled(&MainScene::Result));
    EXPECT_EQ(player()->state, 0);
    EXPECT_EQ(opponent()->state, 0);
}

// Calling End directly skips the 4 s after a judge. Result then runs every 0.5 s, so step 30 falls
// at 15 s and step 31 at 15.5 s. The first 30 steps each call RecStop; step 31 shows the box
// instead and unschedules Result.
TEST_F(MatchFlowTest, WithoutAResultTheDisconnectBoxComesAtTheThirtyFirstStep) {
    enter(ComputerMatch);
    screen()->End(nullptr);
    advance(0.5 * 30 + 0.01);
    EXPECT_EQ(screen()->resultWaitTicks, 30);
    EXPECT_EQ(screen()->getChildByTag(hMsgbox::kTagMessage), nullptr);
    EXPECT_EQ(hostCallCount("RecStop"), 30);
    advance(0.5);
    EXPECT_EQ(screen()->resultWaitTicks, 31);
    ASSERT_NE(screen()->getChildByTag(hMsgbox::kTagMessage), nullptr);
    EXPECT_EQ(hostCallCount("RecStop"), 30);
    advance(5);
    EXPECT_EQ(countTagged(hMsgbox::kTagMessage), 1);
    EXPECT_FALSE(screen()->isScheduled(&MainScene::Result));
}

TEST_F(MatchFlowTest, AFailedReportAndTheTimeOutShowOneDisconnectBox) {
    enter(ComputerMatch);  // no web service set up: the report fails at once
    playStage(0);
    screen()->Judge(*player());
    // End comes at 4 s and the 31st step at 19.5 s, so by 20 s both causes have had their chance
    // to add a box.
    advance(4 + 0.5 * 32);
    EXPECT_EQ(countTagged(hMsgbox::kTagMessage), 1);
    EXPECT_TRUE(screen()->getChildByTag<hMsgbox>(hMsgbox::kTagMessage)->boxShown);
}

TEST_F(MatchFlowTest, ADisconnectBoxLeadsToTheTitle) {
    enter(ComputerMatch);
    screen()->End(nullptr);
    advance(0.5 * 31 + 0.4);
    auto* box = screen()->getChildByTag<hMsgbox>(hMsgbox::kTagMessage);
    auto* ok = box->panel()->getChildByTag<ControlButton>(hMsgbox::kOk);
    ok->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    advance(1.2);
    // The title is a child of the running scene, not the scene itself, so the cast is made on the
    // first child.
    EXPECT_NE(dynamic_cast<TitleScene*>(Director::getInstance()->getRunningScene()->getChildren().front().get()), nullptr);
    EXPECT_GE(hostCallCount("HideAdPopup"), 1);
}

TEST_F(MatchFlowTest, TheOpponentLeavingReturnsToTheWaitingView) {
    enter(ComputerMatch);
    playStage(0);
    screen()->End(nullptr);
    screen()->resultState = MainScene::kOpponentLeft;
    advance(0.6);
    EXPECT_TRUE(shown(MainScene::kRoomLayer));
    EXPECT_NE(audio->currentMusic().find("bgm_wait.mp3"), std::string::npos);
    EXPECT_FALSE(screen()->isScheduled(&MainScene::Result));
}

TEST_F(MatchFlowTest, SinglePlaysTopOutOpensTheMenuWithoutResumeAndNeverEnds) {
    enter(SinglePlay);
    advance(2.0 + 2.4);
    ASSERT_NE(player()->state, 0);
    screen()->Judge(*player());
    EXPECT_EQ(played("vo_lose.mp3"), 1);
    EXPECT_EQ(played("bgm_lose.mp3"), 1);
    advance(3.9);
    EXPECT_FALSE(menu()->boxShown);
    advance(0.2);
    EXPECT_TRUE(menu()->boxShown);
    EXPECT_FALSE(menuButton(hSingle::kTagResume)->isEnabled());
    // These 20 s are longer than the 15.5 s after which a waiting Result would have put up the
    // disconnect box.
    advance(20);
    EXPECT_FALSE(screen()->isScheduled(&MainScene::Result));
    EXPECT_EQ(hostCallCount("RecStop"), 0);
    EXPECT_EQ(screen()->getChildByTag(hMsgbox::kTagMessage), nullptr);
}

TEST_F(MatchFlowTest, ExitingTheStagePickerGoesToTheLobby) {
    enter(ComputerMatch);
    screen()->touchUpInsideSingleBattle(room()->getChildByTag(MainScene::kExitButton), ControlEvent::TouchUpInside);
    advance(1.2);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getName(), "LobbyScene");
    EXPECT_EQ(hostCallCount("LoadFullAD"), 1);
}

// The handler is called directly, so it has to turn the disabled card down itself. An enabled card
// would have brought the ready banner within 0.6 s.
TEST_F(MatchFlowTest, ADisabledCardChoosesNothing) {
    enter(ComputerMatch);
    screen()->touchUpInsideSingleBattle(card(3), ControlEvent::TouchUpInside);
    advance(1);
    EXPECT_EQ(screen()->getChildByTag(MainScene::kReadyBanner), nullptr);
    EXPECT_TRUE(shown(MainScene::kRoomLayer));
}

}  // namespace
}  // namespace matchtest
