// MainScene: one match from its trigger through the banners, the judge and the result to the waiting
// view, and the actions of the screen's message boxes.
#include <cstdlib>

#include "board/hBoardSetup.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/SettingsStore.h"
#include "screens/MainScene.h"
#include "screens/TitleScene.h"
#include "shell/LocalizedString.h"
#include "shell/hGame.h"
#include "shell/hUtil.h"
#include "widgets/hInfo.h"
#include "widgets/hMsgbox.h"
#include "widgets/hName.h"
#include "widgets/hResult.h"
#include "widgets/hSingle.h"

using namespace engine;

namespace {

const Rect kReadyRect(852, 772, 792, 211);
const Rect kGoRect(0, 1030, 467, 208);
// The hold on the message queue lasts this much longer after Start or End, until WaitDone clears
// it.
constexpr float kWaitSeconds = 0.5f;
// Result looks for the outcome at this interval, so its limit of kResultSteps counts half-seconds.
constexpr float kResultStepSeconds = 0.5f;
constexpr float kStageReadyDelay = 0.5f;
constexpr float kLeaveFade = 1.0f;

void leaveFor(Scene* next) { Director::getInstance()->replaceScene(next, kLeaveFade, Color3B::BLACK); }

}  // namespace

// Starts the opening sequence: Ready sets up the screen and shows the first banner, Go shows the
// second, and Start sets the boards running. It is scheduled by a tapped stage card or by
// Run_GameGo. Run_SockError unschedules it, so a connection lost during the delay cancels the
// opening.
void MainScene::Ready(float) {
    unschedule(&MainScene::Ready);
    hGame* game = hGame::get();
    const int mode = game->gameMode;
    GameShow();
    // The local modes draw their own piece sequences here: lrand48() % 30 + 1 gives 1 to 30, so a
    // draw of 59 becomes 30 and a draw of 60 becomes 1. An online match must not draw again,
    // because Run_GameGo has already put the server's indexes on both boards.
    if (mode == ComputerMatch || mode == SinglePlay) {
        const int a = int(lrand48() % 30) + 1, b = int(lrand48() % 30) + 1;
        hBoardSetup{playerBoard(), opponentBoard()}.NewGame(a, b);
    }
    if (mode == SinglePlay) {
        singleHud()->Reset();
        singleHud()->Refresh();
    } else if (mode != ComputerMatch) {
        for (hInfo* panel : {playerPanel(), opponentPanel()}) {
            panel->UnReady();
            panel->ItemReset();
            panel->ItemEnable(true);
        }
        getChildByTag<hName>(hName::kTagPlayer)->setPlayerName(playerPanel()->playerName.c_str());
        getChildByTag<hName>(hName::kTagOpponent)->setPlayerName(opponentPanel()->playerName.c_str());
    }
    // Result stops the recording. A SinglePlay run ends in EndInfi and does not pass through
    // Result, so no recording is started for it.
    if (mode != SinglePlay) hGame::recStart();

    const Size visible = Director::getInstance()->getVisibleSize();
    Sprite* banner = hUtil::CreateSpriteGame(kReadyRect);
    banner->setPosition(visible.width / 2, visible.height);
    banner->setOpacity(0);
    addChild(banner, kReadyZ, kReadyBanner);
    // The banner drops from the top edge to 30 below the centre in 0.5 s, holds for 0.3 s and
    // fades in 0.2 s, so Go runs about one second after Ready. The removal comes last because this
    // sequence runs on the banner itself.
    banner->runAction(Sequence::create(
        Spawn::create(FadeIn::create(0.5f), MoveTo::create(0.5f, Vec2(visible.width / 2, visible.height / 2 - 30))),
        DelayTime::create(0.3f), FadeOut::create(0.2f), CallFunc::create([this](Node* n) { Go(n); }),
        CallFunc::create([this](Node* n) { DeleteDone(n); })));
    game->playSound("vo_readygo.mp3");
}

void MainScene::Go(Node*) {
    const Size visible = Director::getInstance()->getVisibleSize();
    Sprite* banner = hUtil::CreateSpriteGame(kGoRect);
    banner->setPosition(visible.width / 2, visible.height / 2);
    banner->setScale(5.0f);
    banner->setOpacity(0);
    addChild(banner, kGoZ, kGoBanner);
    // The steps add up to 0.3 + 3 * 0.05 + 0.4 + 0.5 = 1.35 s, and Start runs only then. The
    // boards stay still while the banner is on screen.
    banner->runAction(Sequence::create(Spawn::create(FadeIn::create(0.3f), ScaleTo::create(0.3f, 0.9f)),
                                       ScaleTo::create(0.05f, 1.2f), ScaleTo::create(0.05f, 1.0f),
                                       ScaleTo::create(0.05f, 1.1f), DelayTime::create(0.4f), FadeOut::create(0.5f),
                                       CallFunc::create([this](Node* n) { Start(n); }),
                                       CallFunc::create([this](Node* n) { DeleteDone(n); })));
}

// Sets the match running. Input starts last, so the step keys find boards that have already been
// started.
void MainScene::Start(Node*) {
    hGame* game = hGame::get();
    game->stopBgm();
    game->playBgm("bgm_game.mp3");
    playerBoard()->Start();
    if (game->gameMode == SinglePlay) {
        StartSingle();
    } else {
        opponentBoard()->Start();
        // Run_GameGo left the queue held, and this ends that hold half a second after both boards
        // start. Moves the opponent sends during the banners wait in the queue instead of reaching
        // a board that is not running yet.
        schedule(&MainScene::WaitDone, kWaitSeconds);
    }
    StartInput();
}

// Lets MainLoop dispatch messages again. Start and End schedule it as a repeating call, so it must
// unschedule itself, or it would keep clearing holds set by later messages.
void MainScene::WaitDone(float) {
    queueHeld = false;
    unschedule(&MainScene::WaitDone);
}

// Ends the match; board is the one that lost. The boards show the outcome at once, and the rest of
// the screen follows after kJudgeSeconds through End, or through EndInfi in SinglePlay.
void MainScene::Judge(hBoard& board) {
    hGame* game = hGame::get();
    hBoard* player = playerBoard();
    hBoard* opponent = opponentBoard();
    // One judge per match: a second top-out reported in the same match changes nothing.
    if (player->gameOver != 0) return;
    game->stopBgm();
    if (game->gameMode == SinglePlay) {
        StopSingle();
        player->GameLose();
        player->MarkJudged();
        game->playSound("vo_lose.mp3");
        game->playSound("bgm_lose.mp3");
        // A single run has no opponent and no result to wait for, so it goes to the menu instead
        // of End. The tag allows this pending action to be found and stopped before it fires.
        runAction(Sequence::create(DelayTime::create(kJudgeSeconds), CallFunc::create([this](Node* n) { EndInfi(n); })))
            ->setTag(kEndInfiAction);
        return;
    }
    // The loser is recognised by address, so the caller must pass one of this screen's two boards
    // and not a copy.
    const bool lost = &board == player;
    (lost ? player : opponent)->GameLose();
    (lost ? opponent : player)->GameWin();
    player->MarkJudged();
    opponent->MarkJudged();
    game->playSound(lost ? "vo_lose.mp3" : "vo_win.mp3");
    game->playSound(lost ? "bgm_lose.mp3" : "bgm_win.mp3");
    if (game->gameMode == ComputerMatch) {
        SingleRequest(lost ? 2 : 1);
        // Only a win at or beyond the highest open stage opens a new one. With stageOpen at 3,
        // beating aiLevel 3 stores 4, while beating aiLevel 1 again leaves 3, so replaying an
        // early stage cannot close later ones.
        if (!lost && opponent->aiLevel >= game->stageOpen) {
            game->stageOpen = opponent->aiLevel + 1;
            hGame::StoreInt("STAGE", game->stageOpen);
        }
    }
    runAction(Sequence::create(DelayTime::create(kJudgeSeconds), CallFunc::create([this](Node* n) { End(n); })));
}

// Stops the boards and starts polling for the result. It follows both a judged match and the draw
// that Run_UserExit declares when the opponent leaves.
void MainScene::End(Node*) {
    // If the opponent has gone, the buttons stay as Run_UserExit set them, with ready disabled
    // because there is nobody to play.
    if (opponentPresent == 1) {
        Node* room = roomLayer();
        if (auto* ready = room->getChildByTag<ControlButton>(kReadyButton)) ready->setEnabled(true);
        if (auto* unready = room->getChildByTag<ControlButton>(kUnreadyButton)) unready->setEnabled(false);
        if (auto* exit = room->getChildByTag<ControlButton>(kExitButton)) exit->setEnabled(true);
    }
    for (hBoard* board : {playerBoard(), opponentBoard()}) {
        board->Stop();
        board->ResetSkill();
    }
    resultWaitTicks = 0;
    schedule(&MainScene::Result, kResultStepSeconds);
    // Messages that arrive during a match, such as a result or an opponent's exit, leave the queue
    // held until this point.
    schedule(&MainScene::WaitDone, kWaitSeconds);
}

// Polls resultState, so it does not matter whether the outcome arrived before End or arrives some
// ticks after it. The tick numbered kResultSteps still checks; the next one gives up and offers
// the way to the title.
void MainScene::Result(float) {
    ++resultWaitTicks;
    if (resultWaitTicks > kResultSteps) {
        unschedule(&MainScene::Result);
        // A failed match report has already said so; one box is enough.
        if (!getChildByTag(hMsgbox::kTagMessage)) ShowMessage("DISCONNECT", &MainScene::MsgGoTitle);
        return;
    }
    hGame::recStop();
    if (resultState == kResultArrived) {
        unschedule(&MainScene::Result);
        ShowResult();
        ResultShow();
    } else if (resultState == kOpponentLeft) {
        unschedule(&MainScene::Result);
        hGame::get()->stopBgm();
        hGame::get()->playBgm("bgm_wait.mp3");
        JoinShow();
    }
}

void MainScene::touchUpInsideSingleBattle(Ref* button, ControlEvent) {
    ControlButton* b = Pressed(button);
    if (!b) return;
    hGame* game = hGame::get();
    const int tag = b->getTag();
    if (tag == kExitButton) {
        game->playSound("sfx_drop.mp3");
        leaveFor(TitleScene::createLobbyScene());
        hGame::LoadFullAD();
        return;
    }
    // Card tags run consecutively from kFirstCard, so tag kFirstCard + 4 is stage 4, counted from
    // zero. Tags outside the kStages cards are ignored.
    if (tag < kFirstCard || tag >= kFirstCard + kStages) return;
    const int stage = tag - kFirstCard;
    game->stopBgm();
    hBoardSetup::SeatComputer(opponentBoard(), stage);
    PrepareStage(stage);
    game->playSound("sfx_select.mp3");
    scheduleOnce(&MainScene::Ready, kStageReadyDelay);
}

// Closes the result and returns to the waiting view, with the level-up box in between if a level
// was gained. In that case MsgHideDefault brings the waiting view back once the box is closed.
void MainScene::touchUpInsideResultLayer(Ref* button, ControlEvent) {
    ControlButton* b = Pressed(button);
    if (!b || b->getTag() != hResult::kClose) return;
    hGame* game = hGame::get();
    HideResult();
    game->playSound("sfx_drop.mp3");
    if (newLevel > 0) {
        game->stopBgm();
        game->playBgmNoLoop("bgm_levelup.mp3");
        game->playSound("vo_levelup.mp3");
        hMsgbox* box = hMsgbox::createLvup(newLevel);
        addChild(box, hMsgbox::kTagLevelUp, hMsgbox::kTagLevelUp);
        box->panel()->getChildByTag<ControlButton>(hMsgbox::kOk)->addTargetWithActionForControlEvents(
            this, &MainScene::MsgHideDefault, ControlEvent::TouchUpInside);
        box->Show();
        // Cleared once announced, or closing the next result would show the same level again.
        newLevel = 0;
        return;
    }
    game->stopBgm();
    game->playBgm("bgm_wait.mp3");
    if (game->gameMode == ComputerMatch) CardOpenAction();
    JoinShow();
}

// Opens the menu after a single run. Resume is disabled because the run is over and cannot be
// continued.
void MainScene::EndInfi(Node*) {
    auto* menu = getChildByTag<hMsgbox>(hMsgbox::kTagMenu);
    if (!menu) return;
    if (auto* resume = menu->panel()->getChildByTag<ControlButton>(hSingle::kTagResume)) resume->setEnabled(false);
    menu->Show();
}

void MainScene::DeleteDone(Node* node) { node->removeFromParent(); }

// Takes a plain Node so that it can serve as an action callback; a node that is not a button is
// ignored.
void MainScene::CardEnabled(Node* node) {
    if (auto* card = dynamic_cast<ControlButton*>(node)) card->setEnabled(true);
}

// Shows a one-button box whose handler also has to delete it, as the Msg handlers below do.
// ShowClosingMessage names the last child right after this call, so the box must stay the last
// node added here.
void MainScene::ShowMessage(const char* key, void (MainScene::*handler)(Ref*, ControlEvent)) {
    hMsgbox* box = hMsgbox::createOK(LocalizedString::Create(key));
    addChild(box, hMsgbox::kTagMessage, hMsgbox::kTagMessage);
    box->panel()->getChildByTag<ControlButton>(hMsgbox::kOk)->addTargetWithActionForControlEvents(
        this, handler, ControlEvent::TouchUpInside);
    box->Show();
}

void MainScene::MsgGoLobby(Ref* button, ControlEvent) {
    hGame::get()->playSound("sfx_drop.mp3");
    // The waiting room's exit button also ends up here without a message box around it, so the box
    // is optional.
    if (hMsgbox* box = hMsgbox::OfButton(button)) box->Delete();
    leaveFor(TitleScene::createLobbyScene());
}

void MainScene::MsgGoTitle(Ref* button, ControlEvent) {
    hGame::get()->playSound("sfx_drop.mp3");
    if (hMsgbox* box = hMsgbox::OfButton(button)) box->Delete();
    leaveFor(TitleScene::createScene());
    hGame::hideAd();
}

void MainScene::MsgGoUpdate(Ref* button, ControlEvent event) {
    MsgGoTitle(button, event);
    hGame::updateApp();
}

// Closes a box and stays on this screen. The tag is read before Delete because the level-up box
// must also restore the waiting music and view that touchUpInsideResultLayer postponed.
void MainScene::MsgHideDefault(Ref* button, ControlEvent) {
    hGame* game = hGame::get();
    game->playSound("sfx_drop.mp3");
    hMsgbox* box = hMsgbox::OfButton(button);
    if (box && box->getTag() == hMsgbox::kTagLevelUp) {
        game->stopBgm();
        game->playBgm("bgm_wait.mp3");
        JoinShow();
        if (game->gameMode == ComputerMatch) CardOpenAction();
    }
    if (box) box->Delete();
}

// May return null, when either the layer or its panel is missing; callers test for that before
// filling or showing the panel.
hResult* MainScene::resultPanel() const {
    Node* layer = resultLayer();
    return layer ? layer->getChildByTag<hResult>(kResultPanel) : nullptr;
}

void MainScene::ShowResult() {
    if (hResult* panel = resultPanel()) {
        // The message handlers only store figures in the panel, so it has to be refreshed before
        // it is shown.
        panel->Refresh();
        panel->Show();
    }
}

void MainScene::HideResult() {
    if (hResult* panel = resultPanel()) panel->Hide();
}
