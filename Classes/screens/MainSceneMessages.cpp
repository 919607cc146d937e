// MainScene: the game server's byte stream cut into messages, the queue and its one-a-frame dispatcher
// with the hold, the login and keep-alive, and the loss of the connection.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "board/hBoard.h"
#include "engine/Log.h"
#include "online/hMessage.h"
#include "online/hSocket.h"
#include "online/hSocketData.h"
#include "screens/MainScene.h"
#include "shell/LocalizedString.h"
#include "shell/hGame.h"
#include "widgets/hInfo.h"
#include "widgets/hMsgbox.h"

using namespace engine;

namespace {

// The name a box that only closes carries, so that a loss of the connection may replace it.
constexpr const char* kClosingBox = "closes";

// The server's bytes as the log may show them: anything but printable ASCII as \xNN.
std::string Printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

// Events of the transport reach the queue only between this screen's connect and its loss: an
// earlier screen's connection may still report its end after this screen was built.
bool MainScene::Listening() const { return isScheduled(&MainScene::MainLoop); }

void MainScene::hSocketConnected(Ref*) {
    if (Listening()) messageQueue.push_back({hMessage::kSockConnect, kSockConnectText});
}

void MainScene::hSocketClosed(Ref*) {
    if (Listening()) messageQueue.push_back({hMessage::kSockClosed, kSockDisconnectText});
}

void MainScene::hSocketError(Ref*) {
    if (Listening()) messageQueue.push_back({hMessage::kSockError, kSockErrorText});
}

void MainScene::hSocketReceived(Ref* object) {
    auto* chunk = dynamic_cast<hSocketData*>(object);
    if (!chunk || !Listening()) return;
    const auto* bytes = reinterpret_cast<const char*>(chunk->bytes());
    const std::string_view text(bytes, std::find(bytes, bytes + chunk->length(), '\0') - bytes);
    pendingText.append(text);
    size_t from = 0;
    for (size_t end; (end = pendingText.find(hMessage::kEnd, from)) != std::string::npos; from = end + 1) {
        const std::string_view frame(pendingText.data() + from, end - from);
        if (frame.empty() || frame.front() == hMessage::kField) continue;
        if (messageQueue.size() >= kMessageQueueCap) {
            DropConnection();
            return;
        }
        messageQueue.push_back({int(static_cast<signed char>(frame.front())), std::string(frame)});
    }
    pendingText.erase(0, from);
    // A frame that never ends would grow without bound.
    if (pendingText.size() > kPendingTextCap) DropConnection();
}

void MainScene::DropConnection() {
    pendingText.clear();
    messageQueue.clear();
    messageQueue.push_back({hMessage::kSockClosed, kSockDisconnectText});
    // The loss goes first, whatever hold the messages before it had set.
    queueHeld = false;
    hSocket::get()->close();
}

void MainScene::MainLoop(float) {
    if (queueHeld || messageQueue.empty()) return;
    const GameData item = messageQueue.front();
    const int t = item.type;
    switch (t) {
        case hMessage::kSockConnect: Run_SockConnect(); break;
        case hMessage::kSockClosed:
        case hMessage::kSockError:
            Run_SockError();
            dispatchEnded_ = true;
            unschedule(&MainScene::MainLoop);
            return;
        case hMessage::kLogin: queueHeld = true; Run_Login(item.data); break;
        case hMessage::kRoomWaiting:
        case hMessage::kMakeRoom: queueHeld = true; Run_RoomMaker(t); break;
        case hMessage::kRoomJoined: queueHeld = true; Run_RoomJoin(); break;
        case hMessage::kJoinFriend: queueHeld = true; Run_RoomJoinFriend(item.data); break;
        case hMessage::kUserJoin: queueHeld = true; Run_UserJoin(item.data); break;
        case hMessage::kUserExit: queueHeld = true; Run_UserExit(); break;
        case hMessage::kGameGo: queueHeld = true; Run_GameGo(item.data); break;
        case hMessage::kResult: queueHeld = true; Run_GameResult(item.data); break;
        case hMessage::kUserInfo: Run_UserInfoRefresh(item.data); break;
        case hMessage::kReady: Run_GameReady(item.data); break;
        case PacketData::kRelease:
        case PacketData::kMove:
        case PacketData::kLock:
        case PacketData::kLockDropped:
        case PacketData::kClear:
        case PacketData::kGravity:
        case PacketData::kGarbage: Run_GamePacket(t, item.data); break;
        case PacketData::kItem: Run_GameItem(t, item.data); break;
        default:
            logLine(LogLevel::Warning, "match", "\n\nWarring unknow pacekt\n\nGameData Size:%d\nType:%d\nData:%s",
                    int(messageQueue.size()), t, Printable(item.data).c_str());
            break;
    }
    // A handler may have ended the connection and emptied the queue.
    if (!messageQueue.empty() && messageQueue.front().type == t && !dispatchEnded_) messageQueue.pop_front();
}

void MainScene::Run_SockConnect() {
    hGame* game = hGame::get();
    if (!hMessage::IsAccountIndex(game->userIndex) || !hMessage::IsAccountKey(game->userKey)) {
        // A stored account that could forge frames is no account: the title registers one.
        if (Node* loading = getChildByTag(hMsgbox::kTagLoading)) static_cast<hMsgbox*>(loading)->Delete();
        ShowMessage("NOTAUTH", &MainScene::MsgGoTitle);
        hSocket::get()->close();
        return;
    }
    hMessage::Send(hMessage::Build(hMessage::kLogin, {game->userIndex, game->userKey,
                                                      std::to_string(hMessage::kProtocolVersion)}));
    if (!pinging_) {
        pinging_ = true;
        schedule(&MainScene::Ping, kPingSeconds);
    }
}

void MainScene::Ping(float) {
    if (hSocket::get()->getState() == hSocket::kConnected) hMessage::Send(hMessage::Build(hMessage::kKeepAlive, {""}));
}

void MainScene::Run_Login(std::string data) {
    const hSocket::Fields f = hSocket::Split(data, hMessage::kField);
    auto* loading = getChildByTag<hMsgbox>(hMsgbox::kTagLoading);
    switch (hMessage::Int(f[1])) {
        case hMessage::kAccepted: {
            ReadProfile(playerPanel(), f, 2);
            if (hGame::get()->gameMode == QuickMatch) {
                hMessage::Send(hMessage::Build(hMessage::kQuickMatch, {""}));
            } else {
                if (loading) loading->Delete();
                for (int tag : {kMakeRoomButton, kJoinRoomButton, kExitButton}) setButtonEnabled(tag, true);
            }
            Release();
            break;
        }
        case hMessage::kNotAuthorised:
            if (loading) loading->Delete();
            ShowMessage("NOTAUTH", &MainScene::MsgGoTitle);
            break;
        case hMessage::kServerBusy:
            if (loading) loading->Delete();
            ShowMessage("SERVERBUSY", &MainScene::MsgGoLobby);
            break;
        case hMessage::kVersionTooOld: {
            if (loading) loading->Delete();
            hMsgbox* box = hMsgbox::createCancel(LocalizedString::Create("NOTVERSION"));
            addChild(box, hMsgbox::kTagMessage, hMsgbox::kTagMessage);
            box->panel()->getChildByTag<ControlButton>(hMsgbox::kOk)->addTargetWithActionForControlEvents(
                this, &MainScene::MsgGoUpdate, ControlEvent::TouchUpInside);
            box->panel()->getChildByTag<ControlButton>(hMsgbox::kCancel)->addTargetWithActionForControlEvents(
                this, &MainScene::MsgGoLobby, ControlEvent::TouchUpInside);
            box->Show();
            break;
        }
        default:
            // A reply the game cannot read leaves nothing to wait for: the connection ends as lost.
            DropConnection();
            break;
    }
}

void MainScene::Run_SockError() {
    unschedule(&MainScene::Ready);
    for (hBoard* board : {playerBoard(), opponentBoard()})
        if (board) board->Stop();
    if (auto* loading = getChildByTag<hMsgbox>(hMsgbox::kTagLoading);
        loading && loading->panel()->getNumberOfRunningActions() == 0)
        loading->Delete();
    if (auto* nick = getChildByTag<hMsgbox>(hMsgbox::kTagNickname);
        nick && nick->panel()->getNumberOfRunningActions() == 0)
        nick->Hide();
    // A box that leads off the screen keeps its choice; a box that only closes would leave the player
    // on a screen whose buttons never come back, so it gives way to the loss's own box.
    bool leading = false;
    std::vector<Node*> closing;
    for (const auto& child : getChildren()) {
        if (child->getTag() != hMsgbox::kTagMessage) continue;
        if (child->getName() == kClosingBox) closing.push_back(child.get());
        else leading = true;
    }
    if (leading) return;
    for (Node* box : closing) box->removeFromParent();
    ShowMessage("DISCONNECT", &MainScene::MsgGoTitle);
}

void MainScene::Release() { scheduleOnce(&MainScene::WaitDone, kHoldSeconds); }

void MainScene::ShowClosingMessage(const char* key) {
    ShowMessage(key, &MainScene::MsgHideDefault);
    getChildren().back()->setName(kClosingBox);
}
