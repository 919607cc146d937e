// LobbyScene's item purchase: the price checked, the upgrade request sent (one at a time), its reply.
#include "screens/LobbyScene.h"

#include "online/hAccount.h"
#include "online/hWeb.h"
#include "online/hWebReply.h"
#include "shell/LocalizedString.h"
#include "shell/hGame.h"
#include "widgets/hMsgbox.h"
#include "widgets/hTop.h"
#include "widgets/hUpgrade.h"

using namespace engine;

void LobbyScene::ShowMessage(const char* key) {
    hMsgbox* box = hMsgbox::createOK(LocalizedString::Create(key));
    addChild(box, hMsgbox::kTagMessage, hMsgbox::kTagMessage);
    box->panel()->getChildByTag<ControlButton>(hMsgbox::kOk)->addTargetWithActionForControlEvents(
        this, [this](Ref* sender, ControlEvent) { DeleteOK(sender); }, ControlEvent::TouchUpInside);
    box->Show();
}

void LobbyScene::touchUpInsideUpgrade(Ref*, ControlEvent) {
    // A second request would put a second loading box under the same tag, and the replies would
    // remove them in the wrong order: one purchase at a time.
    if (upgradeWaiting_) return;
    hGame* game = hGame::get();
    const int item = upgradePanel()->selectedItem;
    const int level = hUpgrade::Level(item);
    if (game->coins < hUpgrade::Price(level)) {
        game->playSound("sfx_drop.mp3");
        ShowMessage("COINNOT");
        return;
    }
    hMsgbox* loading = hMsgbox::createLoading(LocalizedString::Create("PLEASEWAIT"));
    addChild(loading, hMsgbox::kTagLoading, hMsgbox::kTagLoading);
    loading->Show();
    upgradeWaiting_ = true;
    hWeb::send(hWeb::load().UserUpgrade(item + 1, level, game->userKey),
               [this, shown = shown_](HttpClient* client, const HttpResponse& response) {
                   if (shown && *shown) onHttpRequestCompleted(client, &response);
               });
}

void LobbyScene::onHttpRequestCompleted(HttpClient*, const HttpResponse* response) {
    if (!response) return;
    upgradeWaiting_ = false;
    const hWebReply reply = hWebReply::Read(response);
    auto* loading = getChildByTag<hMsgbox>(hMsgbox::kTagLoading);
    if (reply.status == hWebReply::Status::Read && reply.code == hWebReply::kDone) {
        hAccount::WriteUpgrade(hWebUpgrade::From(reply));
        if (loading) loading->Complete(LocalizedString::Create("UPMSG"));
        hGame::get()->playSound("sfx_upgrade.mp3");
        upgradePanel()->Refresh(upgradePanel()->selectedItem);
        top()->Refresh();
        return;
    }
    // A refusal or a failure says "DISCONNECT"; a code the request does not know leaves everything as
    // it was, but the loading box must not stay over the lobby for good.
    if (loading) loading->Delete();
    if (reply.status == hWebReply::Status::Failed || reply.code == hWebReply::kRefused) ShowMessage("DISCONNECT");
}
