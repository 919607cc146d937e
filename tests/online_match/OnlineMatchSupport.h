// Driving an online match screen against a scripted loopback peer: the screen built in mode 1 or 2
// with a stored account, connected to the peer, logged in; chunks handed to the framing directly or
// written by the peer; what the client sent read back message by message.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "MatchScreenAccess.h"
#include "LoopbackPeer.h"
#include "SocketTestSupport.h"
#include "board/hBoard.h"
#include "engine/ControlButton.h"
#include "engine/Label.h"
#include "online/hMessage.h"
#include "online/hSocket.h"
#include "online/hSocketData.h"
#include "screens/MainScene.h"
#include "shell/LocalizedString.h"
#include "widgets/hInfo.h"
#include "widgets/hMsgbox.h"

namespace onlinetest {

using engine::ControlButton;
using engine::ControlEvent;
using engine::Director;
using engine::Node;

// A message as the server or the client writes it: type, fields after 0x02, 0x03.
inline std::string msg(int type, std::initializer_list<std::string_view> fields = {}) {
    return hMessage::Build(type, fields);
}

// The login reply that accepts, with a profile.
inline std::string accepted(const std::string& name = "Pia") {
    return msg(hMessage::kLogin, {"2", "5", "1520.5", "10", "4", "1", "0", "3", "7", "8", "9", name});
}
// The opponent entering, with a profile.
inline std::string opponentEnters(const std::string& name = "Oto") {
    return msg(hMessage::kUserJoin, {"3", "1480", "2", "2", "0", "0", "1", "4", "5", "6", name});
}

// Entering the screen does not connect it yet: the connection comes with its delay (`connect`).
class OnlineMatchTest : public GameTest, public MatchScreenAccess {
protected:
    void SetUp() override {
        GameTest::SetUp();
        hGame* game = hGame::get();
        game->userIndex = "7";
        game->userKey = "0123abcd";
        game->nickname = "Pia";
        game->serverHostA = game->serverHostB = "127.0.0.1";
        game->serverPortA = game->serverPortB = int(peer.port());
        game->coins = 5000;
        game->roomRole = 0;
        game->padType = 1;
        hSocket::get()->setSendPause(std::chrono::milliseconds(1));
        notes = std::make_unique<NoticeRecorder>();
    }
    void TearDown() override {
        link.reset();
        notes.reset();
        hSocket::get()->close();
        EXPECT_TRUE(pumpUntil([] { return socketThreadCount() == 0; }, 3s));
        hSocket::get()->setSendPause(std::chrono::milliseconds(100));
        GameTest::TearDown();
    }

    ControlButton* button(int tag) const { return room()->getChildByTag<ControlButton>(tag); }

    // The screen's connection delay passes and the peer takes the connection; the client's
    // "connected" has been dispatched (the login sent, when the account allows one).
    bool connect() {
        const int before = notes->count(kConnected);
        advance(2.1);
        link = peer.accept();
        if (!link) return false;
        // The loss a refused account leads to stays in the queue, with the dispatcher ended.
        return pumpUntil([&] {
            return notes->count(kConnected) > before && (screen()->messageQueue.empty() || screen()->dispatchEnded());
        });
    }
    // Entering `mode`, connecting and logging in: the login read, the acceptance written and dispatched.
    void loginIn(int mode) {
        enter(mode);
        ASSERT_TRUE(connect());
        ASSERT_EQ(nextSent(), msg(hMessage::kLogin, {"7", "0123abcd", "2"}));
        serve(accepted());
        if (mode == QuickMatch) {
            ASSERT_EQ(nextSent(), msg(hMessage::kQuickMatch, {""}));
        }
        advance(0.6);
    }
    // The peer writes `bytes`; frames run until they have arrived and, with `dispatched`, until the
    // screen's queue is empty again.
    void serve(const std::string& bytes, bool dispatched = true) {
        const size_t before = notes->receivedSize();
        ASSERT_TRUE(link->writeAll(bytes));
        ASSERT_TRUE(pumpUntil([&] {
            return notes->receivedSize() >= before + bytes.size() && (!dispatched || screen()->messageQueue.empty());
        }));
    }
    // Hands one chunk to the framing, as the transport would.
    void feed(const std::string& bytes) {
        hSocketData* chunk = hSocketData::create(bytes.data(), uint32_t(bytes.size()));
        screen()->hSocketReceived(chunk);
    }
    // The next message the client sent (up to and with its 0x03), or "" when none comes within 3 s.
    std::string nextSent() {
        for (;;) {
            const size_t end = sent_.find(hMessage::kEnd);
            if (end != std::string::npos) {
                std::string m = sent_.substr(0, end + 1);
                sent_.erase(0, end + 1);
                // Keep-alives come on their own clock; the tests that want them read them with nextPing.
                if (m[0] == char(hMessage::kKeepAlive) && skipPings) continue;
                return m;
            }
            bool got = false;
            pumpUntil([&] { return link->readSome(sent_, std::chrono::milliseconds(1)) && (got = true); }, 3s);
            if (!got) return "";
        }
    }
    // Everything the client sends within `span` of frames.
    std::string sentWithin(std::chrono::milliseconds span) {
        pumpUntil([&] {
            link->readSome(sent_, std::chrono::milliseconds(0));
            return false;
        }, span);
        std::string all = sent_;
        sent_.clear();
        return all;
    }
    // What the client sends within `span` of real time while no frame runs.
    std::string sentWithoutFrames(std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) link->readSome(sent_, std::chrono::milliseconds(5));
        std::string all = sent_;
        sent_.clear();
        return all;
    }
    // The text of the box under `tag`, or "" when there is none.
    std::string boxText(int tag = hMsgbox::kTagMessage) const {
        auto* box = screen()->getChildByTag<hMsgbox>(tag);
        if (!box) return "";
        auto* label = box->panel()->getChildByTag<engine::Label>(hMsgbox::kLabel);
        return label ? label->getString() : "";
    }
    int countTagged(int tag) const {
        int n = 0;
        for (const auto& c : screen()->getChildren()) n += c->getTag() == tag;
        return n;
    }
    static std::string text(const char* key) { return LocalizedString::Create(key); }

    LoopbackPeer peer;
    std::unique_ptr<PeerLink> link;
    bool skipPings = true;

    std::unique_ptr<NoticeRecorder> notes;

private:
    std::string sent_;
};

}  // namespace onlinetest
