// MainScene: the waiting room (ready, items, making and joining rooms, leaving) and its reactions to
// the game server's room messages: rooms made and joined, opponents coming and going, ready states,
// the match start, profiles and results.
#include "board/hBoard.h"
#include "board/hSequence.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "online/hMessage.h"
#include "online/hSocket.h"
#include "screens/MainScene.h"
#include "shell/LocalizedString.h"
#include "shell/hGame.h"
#include "widgets/hInfo.h"
#include "widgets/hMsgbox.h"
#include "widgets/hName.h"
#include "widgets/hResult.h"
#include "widgets/hTop.h"

using namespace engine;

namespace {

// Time between the server's start message and Ready.
constexpr float kGoDelay = 2.0f;
// Autoplay looks at the waiting room this long before each press, as a player would.
constexpr float kRoomLook = 1.0f;
// How long the draw stays on the boards after an opponent leaves mid-match, before End runs.
constexpr float kDrawSeconds = 4.0f;

const char* pick(int flag) { return flag ? "1" : "0"; }

}  // namespace

// Connects the room's buttons and the player's item buttons to one handler, which tells them apart
// by tag. The room layer and the player's panel must exist by now; a missing button or nickname
// box is skipped.
void MainScene::initRoomFlow() {
    Node* room = roomLayer();
    for (int tag : {kReadyButton, kUnreadyButton, kExitButton, kMakeRoomButton, kJoinRoomButton})
        if (auto* b = room->getChildByTag<ControlButton>(tag))
            b->addTargetWithActionForControlEvents(this, &MainScene::touchUpInsideJoinLayer, ControlEvent::TouchUpInside);
    playerPanel()->SetButton(this, &MainScene::touchUpInsideJoinLayer);
    if (auto* nick = getChildByTag<hMsgbox>(hMsgbox::kTagNickname))
        if (auto* ok = nick->panel()->getChildByTag<ControlButton>(hMsgbox::kOk))
            ok->addTargetWithActionForControlEvents(this, &MainScene::NickOk, ControlEvent::TouchUpInside);
}

// Does nothing when the room has no button with this tag, so callers can list buttons without
// checking which of them exist.
void MainScene::setButtonEnabled(int tag, bool enabled) {
    if (auto* b = roomLayer()->getChildByTag<ControlButton>(tag)) b->setEnabled(enabled);
}

void MainScene::setButtonShown(int tag, bool shown) {
    if (Node* b = roomLayer()->getChildByTag(tag)) b->setVisible(shown);
}

// Sends the ready flag and the three item picks together, followed by an empty field. Being ready
// with only the bubble picked goes out as 1, 0, 1, 0. The buttons follow when the server's ready
// message reaches Run_GameReady.
void MainScene::SendReady(int ready) {
    const hInfo* p = playerPanel();
    hMessage::Send(hMessage::Build(hMessage::kReady, {pick(ready), pick(p->cloudPicked), pick(p->bubblePicked),
                                                      pick(p->magnetPicked), ""}));
}

void MainScene::touchUpInsideJoinLayer(Ref* button, ControlEvent event) {
    ControlButton* b = Pressed(button);
    if (!b) return;
    hGame* game = hGame::get();
    switch (const int tag = b->getTag()) {
        case kExitButton:
            // Disabled before leaving, since the scene stays up during the fade and a second tap
            // would start another change.
            for (int t : {kReadyButton, kUnreadyButton, kExitButton}) setButtonEnabled(t, false);
            MsgGoLobby(button, event);
            hGame::LoadFullAD();
            break;
        case kReadyButton:
        case kUnreadyButton:
            game->playSound("sfx_drop.mp3");
            // All three stay disabled until Run_GameReady enables the ones that fit the state the
            // server reports. This prevents a second request while the first is unanswered.
            for (int t : {kExitButton, kReadyButton, kUnreadyButton}) setButtonEnabled(t, false);
            // The picks are frozen at once, so they cannot change between this request and its
            // answer.
            if (tag == kReadyButton) playerPanel()->ItemEnable(false);
            SendReady(tag == kReadyButton ? 1 : 0);
            break;
        case kMakeRoomButton: {
            game->playSound("sfx_drop.mp3");
            for (int t : {kMakeRoomButton, kJoinRoomButton, kExitButton}) setButtonEnabled(t, false);
            hMessage::Send(hMessage::Build(hMessage::kMakeRoom, {""}));
            hMsgbox* loading = hMsgbox::createLoading(LocalizedString::Create("CONNECT"));
            // Run_RoomMaker finds the box by this tag and completes or deletes it; Run_SockError
            // looks for it under the same tag if the connection is lost first.
            addChild(loading, hMsgbox::kTagLoading, hMsgbox::kTagLoading);
            loading->Show();
            break;
        }
        case kJoinRoomButton:
            game->playSound("sfx_drop.mp3");
            if (auto* nick = getChildByTag<hMsgbox>(hMsgbox::kTagNickname)) nick->Show();
            break;
        case hInfo::kCloudButton:
        case hInfo::kBubbleButton:
        case hInfo::kMagnetButton: PickItem(tag); break;
        default: break;
    }
}

// Toggles one item and reports the new picks to the server. No coins are taken here: the balance
// changes when Run_UserInfoRefresh brings a new one.
void MainScene::PickItem(int tag) {
    hInfo* panel = playerPanel();
    if (!panel->itemPickEnabled) return;
    hGame* game = hGame::get();
    bool* picks[] = {&panel->cloudPicked, &panel->bubblePicked, &panel->magnetPicked};
    const int prices[] = {kCloudPrice, kBubblePrice, kMagnetPrice};
    // Relies on the cloud, bubble and magnet tags being consecutive and in the same order as both
    // arrays. Reordering one of them would charge for or toggle the wrong item.
    const int index = tag - hInfo::kCloudButton;
    if (*picks[index]) {
        *picks[index] = false;
        game->playSound("sfx_cashoff.mp3");
    } else {
        // The balance must cover this item plus those already picked. With the cloud picked and
        // the bubble tapped, needed is kCloudPrice + kBubblePrice; a balance exactly equal to that
        // is enough.
        long long needed = 0;
        for (int i = 0; i < 3; ++i)
            if (i == index || *picks[i]) needed += prices[i];
        if (needed > game->coins) {
            ShowClosingMessage("COINNOT");
            return;
        }
        *picks[index] = true;
        game->playSound("sfx_cash.mp3");
    }
    panel->ItemRefresh();
    // Sent as not ready, because items can be picked only before the player is ready.
    SendReady(0);
}

// Asks the server to join the room of the typed name. A refusal comes back through
// Run_RoomJoinFriend and a success through Run_RoomJoin. The button argument is unused, which lets
// autoplay pass null.
void MainScene::NickOk(Ref*, ControlEvent) {
    hGame::get()->playSound("sfx_drop.mp3");
    auto* nick = getChildByTag<hMsgbox>(hMsgbox::kTagNickname);
    if (!nick) return;
    const auto* shown = nick->panel()->getChildByTag<Label>(hMsgbox::kNickText);
    // The typed name goes into a frame: nothing that could end or split it.
    const std::string name = shown ? hMessage::Name(shown->getString()) : std::string();
    // Hidden rather than deleted, since the join button shows this same box again.
    nick->Hide();
    // An empty or one-byte name just closes the box without sending anything, and the room's
    // buttons stay usable.
    if (name.size() <= 1) return;
    hMessage::Send(hMessage::Build(hMessage::kJoinFriend, {name, ""}));
    for (int t : {kMakeRoomButton, kJoinRoomButton, kExitButton}) setButtonEnabled(t, false);
    hMsgbox* loading = hMsgbox::createLoading(LocalizedString::Create("CONNECT"));
    addChild(loading, hMsgbox::kTagLoading, hMsgbox::kTagLoading);
    loading->Show();
}

// Handles both ways of holding a room. Role 1 is the holder and role 2 the one who joined; later
// messages carry this number, and it is compared with roomRole to tell whose data they bring.
void MainScene::Run_RoomMaker(int type) {
    hGame::get()->roomRole = 1;
    auto* loading = getChildByTag<hMsgbox>(hMsgbox::kTagLoading);
    if (type == hMessage::kRoomWaiting) {
        if (loading) loading->Delete();
    } else {
        if (loading) loading->Complete(LocalizedString::Create("CREATESUCCESS"));
        setButtonShown(kMakeRoomButton, false);
        setButtonShown(kJoinRoomButton, false);
        for (int t : {kReadyButton, kUnreadyButton}) {
            setButtonShown(t, true);
            // Shown but disabled, because there is nobody to play yet; Run_UserJoin enables ready
            // when an opponent arrives.
            setButtonEnabled(t, false);
        }
        setButtonShown(kWaitMarkOpponent, true);
    }
    setButtonEnabled(kExitButton, true);
    Release();
}

// This player entered a room that someone else holds, hence role 2. Only RoomMatch swaps the make
// and join buttons for the ready pair. Whether ready can be pressed is left to Run_UserJoin.
void MainScene::Run_RoomJoin() {
    hGame::get()->roomRole = 2;
    if (auto* loading = getChildByTag<hMsgbox>(hMsgbox::kTagLoading)) loading->Delete();
    setButtonEnabled(kExitButton, true);
    if (hGame::get()->gameMode == RoomMatch) {
        setButtonShown(kMakeRoomButton, false);
        setButtonShown(kJoinRoomButton, false);
        setButtonShown(kReadyButton, true);
        setButtonShown(kUnreadyButton, true);
    }
    Release();
}

// The answer to a join request that did not lead into a room. A reason other than the two known
// ones shows no box, but the buttons still come back so that the player can try again.
void MainScene::Run_RoomJoinFriend(std::string data) {
    const hSocket::Fields f = hSocket::Split(data, hMessage::kField);
    const int reason = hMessage::Int(f[1]);
    if (reason == hMessage::kNoSuchRoom) ShowClosingMessage("NOTFINDROOM");
    else if (reason == hMessage::kRoomFull) ShowClosingMessage("FULLROOM");
    for (int t : {kMakeRoomButton, kJoinRoomButton, kExitButton}) setButtonEnabled(t, true);
    if (auto* loading = getChildByTag<hMsgbox>(hMsgbox::kTagLoading)) loading->Delete();
    Release();
}

// Reads eleven consecutive fields starting at first. The login reply has a result code before them
// and passes 2, so its name is field 12; the join message passes 1, so its name is field 11.
// Counts have a lower bound of 0, and the rate is bounded by 0 and kMaxRate.
void MainScene::ReadProfile(hInfo* panel, const hSocket::Fields& f, int first) {
    panel->level = hMessage::Int(f[first], 0);
    panel->rate = hMessage::Real(f[first + 1], 0, kMaxRate);
    panel->record1 = hMessage::Int(f[first + 2], 0);
    panel->record2 = hMessage::Int(f[first + 3], 0);
    panel->record3 = hMessage::Int(f[first + 4], 0);
    panel->record4 = hMessage::Int(f[first + 5], 0);
    panel->winStreak = hMessage::Int(f[first + 6], 0);
    panel->cloudLevel = hMessage::Int(f[first + 7], 0);
    panel->bubbleLevel = hMessage::Int(f[first + 8], 0);
    panel->magnetLevel = hMessage::Int(f[first + 9], 0);
    panel->playerName = hMessage::Name(f[first + 10]);
    panel->Refresh();
    panel->Show();
}

void MainScene::ShowToast(const char* key) {
    // The name comes from the opponent's panel, so a joining player's profile must be read before
    // this call.
    hMsgbox* toast = hMsgbox::createToast(opponentPanel()->playerName + LocalizedString::Create(key));
    addChild(toast, hMsgbox::kTagToast, hMsgbox::kTagToast);
    toast->Show();
}

// An opponent has entered. This is what makes ready available, both for the holder and for the
// player who joined.
void MainScene::Run_UserJoin(std::string data) {
    const hSocket::Fields f = hSocket::Split(data, hMessage::kField);
    opponentPresent = 1;
    setButtonEnabled(kReadyButton, true);
    setButtonEnabled(kUnreadyButton, false);
    playerPanel()->ItemEnable(true);
    hInfo* panel = opponentPanel();
    panel->ItemEnable(true);
    ReadProfile(panel, f, 1);
    hGame::get()->playSound("sfx_gamein.mp3");
    // The toast is for a player who is looking at a result or a match; in the waiting room the
    // opponent's panel itself shows the arrival.
    if (resultLayer()->isVisible() || getChildByTag(hBoard::kItemButtonLayerTag)->isVisible()) ShowToast("ROOMJOIN");
    Release();
}

// The opponent has gone and this player now holds the room. What follows depends on what is on
// screen: a result gets a toast, a running match ends as a draw, and the waiting room just plays a
// sound.
void MainScene::Run_UserExit() {
    hGame* game = hGame::get();
    opponentPresent = 0;
    // Must come before roomRole is overwritten, because only a player who had joined is told that
    // the room has changed hands.
    if (game->roomRole == 2 && game->gameMode == RoomMatch) ShowClosingMessage("CHANGEMAKER");
    game->roomRole = 1;
    for (hInfo* panel : {playerPanel(), opponentPanel()}) {
        panel->ItemEnable(false);
        panel->ItemReset();
    }
    opponentPanel()->Hide();
    playerPanel()->UnReady();
    setButtonEnabled(kExitButton, true);
    setButtonEnabled(kReadyButton, false);
    setButtonEnabled(kUnreadyButton, false);
    if (resultLayer()->isVisible()) {
        game->playSound("sfx_gameout.mp3");
        ShowToast("ROOMEXIT");
        Release();
    } else if (getChildByTag(hBoard::kItemButtonLayerTag)->isVisible()) {
        // The match on screen ends as a draw; End releases the queue.
        game->stopBgm();
        game->playBgmNoLoop("bgm_lose.mp3");
        game->playSound("vo_draw.mp3");
        for (hBoard* board : {playerBoard(), opponentBoard()}) {
            board->Stop();
            board->GameDraw();
            // Marks the match as decided, so that a top-out reported later is not judged on top of
            // the draw.
            board->MarkJudged();
        }
        // Tells Result that no figures will come, so it returns to the waiting view instead of
        // polling until it reports a lost connection.
        resultState = kOpponentLeft;
        runAction(Sequence::create(DelayTime::create(kDrawSeconds), CallFunc::create([this](Node* n) { End(n); })));
    } else {
        game->playSound("sfx_gameout.mp3");
        Release();
    }
}

// Applies the server's view of one player's ready state and picks. Field 1 is the role, field 2
// the ready flag, and fields 3 to 5 the cloud, bubble and magnet. For role 1, the values 1, 1, 0,
// 1, 0 mean that this player is ready with the bubble; unready is then the one button of the three
// left enabled.
void MainScene::Run_GameReady(std::string data) {
    const hSocket::Fields f = hSocket::Split(data, hMessage::kField);
    const bool own = hMessage::Int(f[1]) == hGame::get()->roomRole;
    const bool ready = hMessage::Int(f[2]) == 1;
    hInfo* panel = own ? playerPanel() : opponentPanel();
    // Forgets the previous match's outcome. Otherwise Result would find the old value after the
    // next match and show its figures before the new ones arrive.
    if (own) resultState = kNoResult;
    panel->cloudPicked = hMessage::Int(f[3]) != 0;
    panel->bubblePicked = hMessage::Int(f[4]) != 0;
    panel->magnetPicked = hMessage::Int(f[5]) != 0;
    panel->ItemRefresh();
    if (own) {
        setButtonEnabled(kUnreadyButton, ready);
        setButtonEnabled(kExitButton, !ready);
        setButtonEnabled(kReadyButton, !ready);
    }
    panel->ItemEnable(!ready);
    if (ready) panel->Ready();
    else panel->UnReady();
}

// Prepares both boards for an online match. They get the same two sequence indexes, and these must
// be set before SetGame. The queue stays held from here until after Start: 2 s of delay, 1 s and
// 1.35 s of banners and 0.5 s for WaitDone, about 4.85 s in all.
void MainScene::Run_GameGo(std::string data) {
    const hSocket::Fields f = hSocket::Split(data, hMessage::kField);
    const int a = board::SequenceIndex(hMessage::Int(f[1])), b = board::SequenceIndex(hMessage::Int(f[2]));
    for (hBoard* board : {playerBoard(), opponentBoard()}) {
        board->seqIndexA = a;
        board->seqIndexB = b;
    }
    playerBoard()->SetGame();
    opponentBoard()->SetGame();
    for (int t : {kReadyButton, kUnreadyButton, kExitButton}) setButtonEnabled(t, false);
    hGame::get()->stopBgm();
    scheduleOnce(&MainScene::Ready, kGoDelay);
    getChildByTag<hName>(hName::kTagPlayer)->setPlayerName(playerPanel()->playerName.c_str());
    getChildByTag<hName>(hName::kTagOpponent)->setPlayerName(opponentPanel()->playerName.c_str());
}

// Updates one player's figures after a change on the server. Both players' messages refresh a
// panel, but only the player's own also reaches the stored game state, the result panel and the
// top bar.
void MainScene::Run_UserInfoRefresh(std::string data) {
    const hSocket::Fields f = hSocket::Split(data, hMessage::kField);
    hGame* game = hGame::get();
    const int level = hMessage::Int(f[2], 0);
    const float rate = hMessage::Real(f[4], 0, kMaxRate);
    const int records[] = {hMessage::Int(f[5], 0), hMessage::Int(f[6], 0), hMessage::Int(f[7], 0),
                           hMessage::Int(f[8], 0)};
    const int winStreak = hMessage::Int(f[10], 0);
    const bool own = hMessage::Int(f[1]) == game->roomRole;
    if (own) {
        if (hResult* result = resultPanel()) {
            // Taken before the game's values are overwritten below, since the result shows the
            // change from old to new: a rate going from 1500 to 1512 gives a rateChange of 12.
            result->prevLevel = game->level;
            result->shownRate = game->rate;
            result->rateChange = rate - game->rate;
        }
        // Also has to precede the assignment of the level. Going from 4 to 5 sets newLevel to 5,
        // which is announced when the result is closed; an unchanged level leaves newLevel alone.
        if (game->level < level) newLevel = level;
        game->level = level;
        game->exp = hMessage::Int(f[3], 0);
        game->rate = rate;
        game->record1 = records[0];
        game->record2 = records[1];
        game->record3 = records[2];
        game->record4 = records[3];
        game->coins = hMessage::Int(f[9], 0);
        game->winStreak = winStreak;
        game->record5 = hMessage::Int(f[11], 0);
        RefreshTop();
    }
    hInfo* panel = own ? playerPanel() : opponentPanel();
    panel->level = level;
    panel->rate = rate;
    panel->record1 = records[0];
    panel->record2 = records[1];
    panel->record3 = records[2];
    panel->record4 = records[3];
    panel->winStreak = winStreak;
    panel->Refresh();
}

// Stores the match's coins and experience for the result panel. Nothing is shown here: Result
// notices the new state at its next tick and opens the panel.
void MainScene::Run_GameResult(std::string data) {
    const hSocket::Fields f = hSocket::Split(data, hMessage::kField);
    if (hResult* result = resultPanel()) {
        result->maxChain = hMessage::Int(f[1], 0);
        result->baseCoins = hMessage::Int(f[2], 0);
        result->chainCoins = hMessage::Int(f[3], 0);
        result->finalCoins = hMessage::Int(f[4], 0);
        result->baseExp = hMessage::Int(f[5], 0);
        result->chainExp = hMessage::Int(f[6], 0);
        result->finalExp = hMessage::Int(f[7], 0);
    }
    resultState = kResultArrived;
    // During a match End releases the hold; a result that comes when no match runs (after End, or
    // before any) is released here, or the queue would stay held for good.
    if (playerBoard()->state == hBoard::Idle) Release();
}

// Sets what OnlineAutoplayStep does in the room. An empty join means no room to join, and if both
// are given, making a room wins because it is tested first.
void MainScene::SetRoomPlan(bool makeRoom, std::string join) {
    planMakeRoom_ = makeRoom;
    planJoin_ = std::move(join);
}

// Makes at most one move per call, and only after kRoomLook seconds have built up. When there is
// nothing to press, the time is not reset, so the next call looks again at once.
void MainScene::OnlineAutoplayStep(float dt) {
    roomLook_ += dt;
    if (roomLook_ < kRoomLook) return;
    Node* room = roomLayer();
    // A box is read and closed, as a player would (a level gained after a match among them, or the
    // room would never come back); a join that found no room is tried again.
    for (int tag : {hMsgbox::kTagMessage, hMsgbox::kTagLevelUp}) {
        auto* box = getChildByTag<hMsgbox>(tag);
        if (!box) continue;
        // Fires the button's own action, so the box's usual handler runs. That handler may delete
        // the box, which is why it is not touched afterwards.
        if (auto* ok = box->panel()->getChildByTag<ControlButton>(hMsgbox::kOk); ok && box->boxShown)
            ok->sendActionsForControlEvents(ControlEvent::TouchUpInside);
        // Reset even if the box was not fully shown yet, so it gets another full look before the
        // next attempt. An open box also keeps autoplay off the room's buttons.
        roomLook_ = 0;
        return;
    }
    if (!room->isVisible()) return;
    auto* nick = getChildByTag<hMsgbox>(hMsgbox::kTagNickname);
    ControlButton* make = Pressed(room->getChildByTag(kMakeRoomButton));
    ControlButton* join = Pressed(room->getChildByTag(kJoinRoomButton));
    ControlButton* ready = Pressed(room->getChildByTag(kReadyButton));
    // Making or joining a room is tried before ready, because a room has to exist before there is
    // an opponent to be ready for.
    if (make && planMakeRoom_) {
        touchUpInsideJoinLayer(make, ControlEvent::TouchUpInside);
    } else if (join && nick && !planJoin_.empty()) {
        // Writes the planned name straight into the nickname box's label and confirms it, without
        // opening the box, so the name takes the same path through NickOk as a typed one.
        if (auto* shown = nick->panel()->getChildByTag<Label>(hMsgbox::kNickText)) shown->setString(planJoin_);
        NickOk(nullptr, ControlEvent::TouchUpInside);
    } else if (ready) {
        touchUpInsideJoinLayer(ready, ControlEvent::TouchUpInside);
    } else {
        return;
    }
    roomLook_ = 0;
}
