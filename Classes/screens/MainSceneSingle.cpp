// MainScene: the stage cards and their opening, single play's menu and pause button, and the
// computer match's report to the web service.
#include "board/hBoard.h"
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
#include "widgets/hMsgbox.h"
#include "widgets/hResult.h"

using namespace engine;

namespace {

constexpr float kFirstReadyDelay = 2.0f;
constexpr float kRetryReadyDelay = 1.0f;
constexpr float kCardFlipWait = 0.3f, kCardTurn = 0.3f, kCardEnabledAt = 0.55f;

struct MenuButton {
    int tag;
    Rect rect;
    const char* text;
    float dy;
};
const MenuButton kMenuButtons[] = {
    {MainScene::kResumeButton, Rect(1277, 355, 300, 111), "btn_text_resume", 120},
    {MainScene::kRetryButton, Rect(1621, 468, 300, 111), "btn_text_retry", 0},
    {MainScene::kExitButton, Rect(1501, 647, 300, 111), "btn_text_exit", -120},
};

}  // namespace

void MainScene::initSingle() {
    const Size win = Director::getInstance()->getWinSize();
    hMsgbox* menu = hMsgbox::createMenu();
    addChild(menu, hMsgbox::kZMenu, hMsgbox::kTagMenu);
    Node* panel = menu->panel();
    const Vec2 centre(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
    for (const MenuButton& m : kMenuButtons) {
        ControlButton* button = hUtil::CreateMainButton(m.rect, m.text);
        button->setPosition(centre + Vec2(0, m.dy));
        button->addTargetWithActionForControlEvents(this, &MainScene::touchUpInsideSingle, ControlEvent::TouchUpInside);
        panel->addChild(button, m.tag, m.tag);
    }
    ControlButton* pause = hUtil::CreateMainButton(Rect(1712, 179, 165, 140), nullptr);
    pause->setPosition(win.width - 120, win.height - 90);
    pause->setEnabled(false);
    pause->addTargetWithActionForControlEvents(this, &MainScene::touchUpInsideSingle, ControlEvent::TouchUpInside);
    addChild(pause, kPauseButton, kPauseButton);
    scheduleOnce(&MainScene::Ready, kFirstReadyDelay);
}

void MainScene::touchUpInsideSingle(Ref* button, ControlEvent) {
    ControlButton* b = Pressed(button);
    if (!b) return;
    hGame* game = hGame::get();
    auto* menu = getChildByTag<hMsgbox>(hMsgbox::kTagMenu);
    hBoard* player = playerBoard();
    switch (b->getTag()) {
    case kPauseButton:
        player->paused = true;
        game->playSound("sfx_drop.mp3");
        menu->Show();
        break;
    case kResumeButton:
        game->playSound("sfx_drop.mp3");
        menu->Hide();
        player->paused = false;
        break;
    case kRetryButton:
        game->stopBgm();
        game->playSound("sfx_drop.mp3");
        // A top-out's menu still on its way must not open over the new game.
        stopActionByTag(kEndInfiAction);
        player->state = 0;
        player->paused = false;
        scheduleOnce(&MainScene::Ready, kRetryReadyDelay);
        getChildByTag<ControlButton>(kPauseButton)->setEnabled(false);
        menu->Hide();
        break;
    case kExitButton:
        game->playSound("sfx_drop.mp3");
        Director::getInstance()->replaceScene(TitleScene::createLobbyScene(), 1.0f, Color3B::BLACK);
        hGame::LoadFullAD();
        break;
    default: break;
    }
}

void MainScene::StartSingle() {
    getChildByTag<ControlButton>(kPauseButton)->setEnabled(true);
    auto* menu = getChildByTag<hMsgbox>(hMsgbox::kTagMenu);
    menu->panel()->getChildByTag<ControlButton>(kResumeButton)->setEnabled(true);
}

void MainScene::StopSingle() {}

void MainScene::PrepareStage(int stage) {
    hGame* game = hGame::get();
    hBoard* player = playerBoard();
    hBoard* opponent = opponentBoard();
    player->cloudLevel = game->cloudLevel;
    player->bubbleLevel = game->bubbleLevel;
    player->magnetLevel = game->magnetLevel;
    opponent->cloudLevel = opponent->bubbleLevel = opponent->magnetLevel = 4 * stage + 2;
}

hBoardItems MainScene::PanelItems(const hBoard&) {
    if (hGame::get()->gameMode == SinglePlay) return {};
    return {true, true, true};
}

void MainScene::SingleTurnReport(const hBoard&) {}

void MainScene::CardOpenAction() {
    Node* room = roomLayer();
    for (int i = 0; i < kStages && i <= hGame::get()->stageOpen; ++i) {
        auto* card = room->getChildByTag<ControlButton>(kFirstCard + i);
        if (!card || card->isEnabled()) continue;
        card->runAction(Sequence::create(DelayTime::create(kCardFlipWait), OrbitTurn::create(kCardTurn, 0, 90),
                                         OrbitTurn::create(kCardTurn, 270, 90)));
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
    reportChain_ = playerBoard()->maxChain;
    if (hResult* panel = resultPanel()) {
        panel->outcome = res;
        panel->prevLevel = game->level;
        panel->shownRate = game->rate;
        panel->maxChain = reportChain_;
    }
    const int stage = opponentBoard()->aiLevel + 1;
    hWeb::send(hWeb::load().UserSingle(game->resultSerial, res, stage, reportChain_, game->userKey),
               [this, shown = shown_](HttpClient* client, const HttpResponse& response) {
                   if (shown && *shown) onHttpRequestCompleted(client, &response);
               });
}

void MainScene::onHttpRequestCompleted(HttpClient*, const HttpResponse* response) {
    const hWebReply reply = hWebReply::Read(response);
    if (reply.status == hWebReply::Status::None) return;
    if (reply.status == hWebReply::Status::Failed || reply.code == hWebReply::kRefused) {
        ShowMessage("DISCONNECT", &MainScene::MsgGoTitle);
        return;
    }
    if (reply.code != hWebReply::kDone) return;
    const hWebReport report = hWebReport::From(reply);
    if (const int level = hAccount::WriteReport(report)) newLevel = level;
    RefreshTop();
    if (hResult* panel = resultPanel()) {
        panel->chainCoins = report.chainCoins;
        panel->chainExp = report.chainExp;
        panel->finalCoins = report.finalCoins;
        panel->finalExp = report.finalExp;
        panel->baseCoins = report.baseCoins(panel->outcome, reportChain_);
        panel->baseExp = report.baseExp(reportChain_);
        panel->Refresh();
    }
    resultState = kResultArrived;
}

void MainScene::RefreshTop() {}
