// MainScene: the stage cards and their opening, single play's menu and pause button, and the
// computer match's report to the web service.
#include <utility>

#include "board/hBoardSetup.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "online/hAccount.h"
#include "online/hWeb.h"
#include "online/hWebReply.h"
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
#include "widgets/hTop.h"

using namespace engine;

namespace {

// Runs single play within the match scene: it adds the HUD, the pause menu and the pause button,
// fills both players' panels for a stage, opens stage cards and reports a finished match to the
// web service. Its parts meet in the scene's children, found by tag, and in the player's board, so
// initSingle has to run before StartSingle, StopSingle or a button press. Ready is scheduled once
// at the start and again by each retry. SingleRequest fills the result panel with what is known at
// once, and the reply adds the rewards later.
constexpr float kFirstReadyDelay = 2.0f;
constexpr float kRetryReadyDelay = 1.0f;
// The turn starts at 0.3 s and the card stands edge-on at 0.3 + 0.3 = 0.6 s. Enabling it at 0.55 s
// falls just before that, when the card is nearly invisible.
constexpr float kCardFlipWait = 0.3f, kCardTurn = 0.3f, kCardEnabledAt = 0.55f;
// The HUD stands this far from the idle board's corner.
const Vec2 kHudOffset(30, 30);

}  // namespace

// Null until initSingle has added the HUD; StartSingle and StopSingle rely on it being there.
hSingle* MainScene::singleHud() const { return getChildByTag<hSingle>(hSingle::kTagHud); }

void MainScene::initSingle() {
    hSingle* hud = hSingle::create();
    // The place is taken from the opponent's board, so that board must have its position before
    // this runs.
    hud->setPosition(opponentBoard()->getPosition() + kHudOffset);
    addChild(hud, hSingle::kTagHud, hSingle::kTagHud);
    hMsgbox* menu = hSingle::CreateMenu();
    addChild(menu, hMsgbox::kZMenu, hMsgbox::kTagMenu);
    // These three buttons and the pause button share one handler, which tells them apart by tag.
    for (int tag : {hSingle::kTagResume, hSingle::kTagRetry, hSingle::kTagExit})
        menu->panel()->getChildByTag<ControlButton>(tag)->addTargetWithActionForControlEvents(
            this, &MainScene::touchUpInsideSingle, ControlEvent::TouchUpInside);
    ControlButton* pause = hSingle::CreatePauseButton();
    pause->addTargetWithActionForControlEvents(this, &MainScene::touchUpInsideSingle, ControlEvent::TouchUpInside);
    addChild(pause, hSingle::kTagPause, hSingle::kTagPause);
    scheduleOnce(&MainScene::Ready, kFirstReadyDelay);
}

void MainScene::touchUpInsideSingle(Ref* button, ControlEvent) {
    ControlButton* b = Pressed(button);
    if (!b) return;
    hGame* game = hGame::get();
    auto* menu = getChildByTag<hMsgbox>(hMsgbox::kTagMenu);
    hBoard* player = playerBoard();
    switch (b->getTag()) {
    case hSingle::kTagPause:
        // Pause sets a flag and does not stop the board, so Resume has only to hide the menu and
        // clear the flag again.
        player->paused = true;
        game->playSound("sfx_drop.mp3");
        menu->Show();
        break;
    case hSingle::kTagResume:
        game->playSound("sfx_drop.mp3");
        menu->Hide();
        player->paused = false;
        break;
    case hSingle::kTagRetry:
        game->stopBgm();
        game->playSound("sfx_drop.mp3");
        // A top-out's menu still on its way must not open over the new game.
        stopActionByTag(kEndInfiAction);
        player->Stop();
        // A retry from the pause menu must not carry the pause into the new game.
        player->paused = false;
        scheduleOnce(&MainScene::Ready, kRetryReadyDelay);
        // Stays off until StartSingle turns it on, so this button cannot open the menu while Ready
        // is still awaited.
        getChildByTag<ControlButton>(hSingle::kTagPause)->setEnabled(false);
        menu->Hide();
        break;
    case hSingle::kTagExit:
        game->playSound("sfx_drop.mp3");
        Director::getInstance()->replaceScene(TitleScene::createLobbyScene(), 1.0f, Color3B::BLACK);
        hGame::LoadFullAD();
        break;
    default: break;
    }
}

// Enables both the pause button, which a retry turns off, and Resume, so each game starts with a
// working menu whatever state the last one left.
void MainScene::StartSingle() {
    singleHud()->Start();
    getChildByTag<ControlButton>(hSingle::kTagPause)->setEnabled(true);
    auto* menu = getChildByTag<hMsgbox>(hMsgbox::kTagMenu);
    menu->panel()->getChildByTag<ControlButton>(hSingle::kTagResume)->setEnabled(true);
}

void MainScene::StopSingle() { singleHud()->Stop(); }

void MainScene::SingleTurnReport(const hBoard& board) {
    // Without a HUD the turn is simply not shown, so a board may report before or without
    // initSingle.
    if (hSingle* hud = singleHud()) hud->ReportTurn(board.chain, board.attackTotal, board.chainSteps, board.maxChain);
}

void MainScene::PrepareStage(int stage) {
    hGame* game = hGame::get();
    hInfo* mine = playerPanel();
    hInfo* computer = opponentPanel();
    for (hInfo* panel : {mine, computer}) panel->cloudPicked = panel->bubblePicked = panel->magnetPicked = true;
    mine->cloudLevel = game->cloudLevel;
    mine->bubbleLevel = game->bubbleLevel;
    mine->magnetLevel = game->magnetLevel;
    // The computer's levels follow the stage, counted from 0: stage 0 gives 2, stage 1 gives 6 and
    // stage 2 gives 10.
    computer->cloudLevel = computer->bubbleLevel = computer->magnetLevel = 4 * stage + 2;
    mine->playerName = game->nickname;
    computer->playerName = hUtil::Ai2name(stage);
    for (hInfo* panel : {mine, computer}) panel->ItemRefresh();
    // Each board takes its levels from its own panel, so the panels must be filled before this
    // step.
    for (auto [board, panel] : {std::pair{playerBoard(), mine}, std::pair{opponentBoard(), computer}})
        hBoardSetup::SetItemLevels(board, panel->cloudLevel, panel->bubbleLevel, panel->magnetLevel);
    getChildByTag<hName>(hName::kTagPlayer)->setPlayerName(game->nickname.c_str());
    getChildByTag<hName>(hName::kTagOpponent)->setPlayerName(computer->playerName.c_str());
}

// Boards bring their panel's picks into each game.
hBoardItems MainScene::PanelItems(const hBoard& board) {
    // Boards are told apart by address: one that is not the player's gets the opponent's panel.
    hInfo* panel = &board == playerBoard() ? playerPanel() : opponentPanel();
    if (!panel) return {};
    return {panel->cloudPicked, panel->bubblePicked, panel->magnetPicked};
}

void MainScene::RefreshTop() {
    if (auto* top = getChildByTag<hTop>(hTop::kTagMatch)) top->Refresh();
}

void MainScene::CardOpenAction() {
    Node* room = roomLayer();
    // The bound is inclusive: with stageOpen at 2, cards 0, 1 and 2 are looked at, as far as
    // kStages allows. Cards already enabled are passed over, so they do not turn again.
    for (int i = 0; i < kStages && i <= hGame::get()->stageOpen; ++i) {
        auto* card = room->getChildByTag<ControlButton>(kFirstCard + i);
        if (!card || card->isEnabled()) continue;
        // Two quarter turns: 0 to 90 takes the card edge-on, then 270 to 360 brings it back. Going
        // on from 90 would show it mirrored.
        card->runAction(Sequence::create(DelayTime::create(kCardFlipWait), OrbitTurn::create(kCardTurn, 0, 90),
                                         OrbitTurn::create(kCardTurn, 270, 90)));
        // A second action beside the turn, so the card is enabled in the middle of it and not
        // after it.
        card->runAction(Sequence::create(DelayTime::create(kCardEnabledAt),
                                         CallFunc::create([this](Node* n) { CardEnabled(n); })));
        hMsgbox* note = hMsgbox::createLoading("");
        addChild(note, hMsgbox::kTagLoading, hMsgbox::kTagLoading);
        note->Show();
        note->Complete(hUtil::Ai2name(i) + LocalizedString::Create("SINGLEUNLOCK"));
        hGame::get()->playSound("sfx_upgrade.mp3");
    }
}

void MainScene::SingleRequest(int res) {
    hGame* game = hGame::get();
    resultState = kNoResult;
    // Kept in a member so that the request and the split of the rewards in the reply use the same
    // chain, even if the board has moved on by then.
    reportChain_ = playerBoard()->maxChain;
    if (hResult* panel = resultPanel()) {
        panel->outcome = res;
        // Level and rate are taken before the reply is written to the account, so the panel keeps
        // the values from before the report.
        panel->prevLevel = game->level;
        panel->shownRate = game->rate;
        panel->maxChain = reportChain_;
    }
    // aiLevel counts from 0 and the service is sent a stage from 1, so aiLevel 0 goes out as stage
    // 1.
    const int stage = opponentBoard()->aiLevel + 1;
    reportPending_ = true;
    // The lambda holds its own share of the flag and tests it before it uses the scene, as the
    // reply may come when the scene is no longer shown.
    hWeb::send(hWeb::load().UserSingle(game->resultSerial, res, stage, reportChain_, game->userKey),
               [this, shown = shown_](HttpClient* client, const HttpResponse& response) {
                   if (shown && *shown) onHttpRequestCompleted(client, &response);
               });
}

void MainScene::onHttpRequestCompleted(HttpClient*, const HttpResponse* response) {
    reportPending_ = false;
    const hWebReply reply = hWebReply::Read(response);
    if (reply.status == hWebReply::Status::None) return;
    if (reply.status == hWebReply::Status::Failed || reply.code == hWebReply::kRefused) {
        ShowMessage("DISCONNECT", &MainScene::MsgGoTitle);
        return;
    }
    if (reply.code != hWebReply::kDone) return;
    const hWebReport report = hWebReport::From(reply);
    // Zero leaves newLevel as it was. The top is refreshed after this write so that it can show
    // the new account values.
    if (const int level = hAccount::WriteReport(report)) newLevel = level;
    RefreshTop();
    if (hResult* panel = resultPanel()) {
        panel->chainCoins = report.chainCoins;
        panel->chainExp = report.chainExp;
        panel->finalCoins = report.finalCoins;
        panel->finalExp = report.finalExp;
        // Needs the outcome that SingleRequest left in the panel and the chain it kept.
        panel->baseCoins = report.baseCoins(panel->outcome, reportChain_);
        panel->baseExp = report.baseExp(reportChain_);
        panel->Refresh();
    }
    // Set last, when the account and the panel already hold the reply's figures. The early returns
    // above leave resultState unchanged.
    resultState = kResultArrived;
}
