// In-match synchronisation: the player's board events through outQueue and its pump, the item message
// sent at once, and the opponent's events queued on board 1002 under the backlog rule and the cap.
#include "OnlineMatchSupport.h"

using namespace onlinetest;

namespace {

class SyncTest : public OnlineMatchTest {
protected:
    // A quick match up to the boards' start, the player's board holding a cloud.
    void startMatch() {
        loginIn(QuickMatch);
        serve(msg(hMessage::kRoomJoined));
        advance(0.6);
        serve(opponentEnters());
        advance(0.6);
        hGame::get()->roomRole = 2;
        screen()->playerPanel()->cloudPicked = true;
        serve(msg(hMessage::kGameGo, {"1", "1"}), false);
        advance(2.0 + 2.35 + 0.6);
        ASSERT_NE(player()->state, hBoard::Idle);
    }
    std::vector<std::string> waiting() const {
        std::vector<std::string> out;
        for (const GameData& m : player()->outQueue) out.push_back(m.data);
        return out;
    }
    // The messages the client sends within `span`, keep-alives left out.
    std::vector<std::string> sentMessages(std::chrono::milliseconds span) {
        std::vector<std::string> out;
        std::string all = sentWithin(span);
        for (size_t end; (end = all.find(hMessage::kEnd)) != std::string::npos; all.erase(0, end + 1))
            if (all[0] != char(hMessage::kKeepAlive)) out.push_back(all.substr(0, end + 1));
        return out;
    }
};

TEST_F(SyncTest, ANewMoveReplacesTheWaitingMovesOnly) {
    enter(QuickMatch);
    hBoard* b = player();
    hGame::get()->roomRole = 2;
    const PacketData move1 = b->PacketMake(PacketData::kMove, 62, 300, 1, 3, 4);
    const PacketData lock = b->PacketMake(PacketData::kLock, 124, 0, 2, 1, 2);
    const PacketData move2 = b->PacketMake(PacketData::kMove, 186, 240, 3, 1, 2);
    b->SendPacket(move1);
    b->SendPacket(lock);
    b->SendPacket(move2);
    b->SendPacket(b->PacketMake(PacketData::kMove, 0, 60, 0, 1, 2));
    EXPECT_EQ(waiting(), (std::vector<std::string>{"F\x02" "2\x02" "124\x02" "0\x02" "2\x02" "1\x02" "2\x03",
                                                   "E\x02" "2\x02" "0\x02" "60\x02" "0\x03"}));
    b->outQueue.clear();
    for (int x : {0, 62, 124}) b->SendPacket(b->PacketMake(PacketData::kMove, x, 600, 0));
    EXPECT_EQ(waiting(), std::vector<std::string>{"E\x02" "2\x02" "124\x02" "600\x02" "0\x03"});
    b->outQueue.clear();
    b->SendPacket(b->PacketMake(PacketData::kGarbage, 12, 6));
    b->SendPacket(b->PacketMake(PacketData::kRelease));
    b->SendPacket(b->PacketMake(PacketData::kLockDropped, 0, 0, 0, 4, 4));
    EXPECT_EQ(waiting(), (std::vector<std::string>{"J\x02" "2\x02" "12\x02" "6\x03", "D\x02" "2\x03",
                                                   "G\x02" "2\x02" "0\x02" "0\x02" "0\x02" "4\x02" "4\x03"}));
}

TEST_F(SyncTest, ThePumpSendsOneEventEachFifthOfASecondAndTheItemAtOnce) {
    startMatch();
    hBoard* b = player();
    sentMessages(100ms);
    b->unschedule(&hBoard::netstep);  // the cycle stands still; only the pump runs
    // Getting here takes a slower machine more frames; no keep-alive falls among the messages counted.
    screen()->unschedule(&MainScene::Ping);
    b->outQueue.clear();
    for (int type : {PacketData::kClear, PacketData::kGravity, PacketData::kRelease}) b->SendPacket(b->PacketMake(type));
    b->itemEffectCloud();
    EXPECT_EQ(b->outQueue.size(), 3u) << "the item does not wait";
    EXPECT_EQ(sentWithoutFrames(100ms), "N\x02" "1\x02\x03");
    const char* events[] = {"H\x02" "2\x03", "I\x02" "2\x03", "D\x02" "2\x03"};
    for (size_t i = 0; i < 3; ++i) {
        advance(0.2);
        EXPECT_EQ(b->outQueue.size(), 2 - i);
        EXPECT_EQ(sentWithoutFrames(100ms), events[i]) << "one message a run";
    }
}

TEST_F(SyncTest, ADroppedPairLocksAs71AndARestingOneAs70AndATopOutSendsOne75) {
    startMatch();
    hBoard* b = player();
    ASSERT_TRUE(pumpUntil([&] { advance(0.05); return b->state == hBoard::Falling; }));
    b->MoveMini(TouchType::Drop);
    advance(3);
    // The next pair rests and locks by itself.
    advance(15);
    std::vector<int> locks;
    for (const std::string& m : sentMessages(300ms))
        if (m[0] == PacketData::kLock || m[0] == PacketData::kLockDropped) locks.push_back(m[0]);
    ASSERT_GE(locks.size(), 2u);
    EXPECT_EQ(locks[0], PacketData::kLockDropped);
    EXPECT_EQ(locks[1], PacketData::kLock);

    // The top-out cell filled: one 75, and the board halts.
    b->PutMini(board::kTopOutColumn, board::kTopOutRow, Color1);
    advance(10);
    int topOuts = 0;
    for (const std::string& m : sentMessages(300ms)) topOuts += m[0] == PacketData::kTopOut;
    EXPECT_EQ(topOuts, 1);
}

TEST_F(SyncTest, ReceivedEventsTheBacklogRuleAndTheCap) {
    startMatch();
    hBoard* o = opponent();
    o->unschedule(&hBoard::run);  // nothing is replayed: the queue only grows
    o->packetQueue.clear();
    // The role field is not read; the values follow it, held by the board at its replay.
    screen()->Run_GamePacket(PacketData::kLock, "F\x02" "9\x02" "99999999999\x02" "-5\x02" "7\x02" "1\x02" "2");
    ASSERT_EQ(o->packetQueue.size(), 1u);
    EXPECT_EQ(o->packetQueue.back(), (PacketData{PacketData::kLock, INT_MAX, -5, 7, 1, 2}));
    screen()->Run_GamePacket(PacketData::kGarbage, "J\x02" "1\x02" "12\x02" "6");
    EXPECT_EQ(o->packetQueue.back(), (PacketData{PacketData::kGarbage, 12, 6}));
    screen()->Run_GameItem(PacketData::kItem, "N\x02" "3");
    EXPECT_EQ(o->packetQueue.back(), (PacketData{PacketData::kItem, 3}));
    while (o->packetQueue.size() < 11) screen()->Run_GamePacket(PacketData::kMove, "E\x02" "1\x02" "62\x02" "60\x02" "1");
    EXPECT_EQ(o->packetQueue.back(), (PacketData{PacketData::kMove, 62, 60, 1}));
    screen()->Run_GamePacket(PacketData::kMove, "E\x02" "1\x02" "0\x02" "0\x02" "0");
    EXPECT_EQ(o->packetQueue.size(), 11u) << "a move under a backlog is dropped";
    screen()->Run_GamePacket(PacketData::kLockDropped, "G\x02" "1\x02" "0\x02" "0\x02" "0\x02" "1\x02" "1");
    EXPECT_EQ(o->packetQueue.size(), 12u) << "a lock is queued whatever the backlog";
    while (o->packetQueue.size() < MainScene::kPacketQueueCap) screen()->Run_GameItem(PacketData::kItem, "N\x02" "1");
    EXPECT_FALSE(screen()->dispatchEnded());
    screen()->Run_GamePacket(PacketData::kClear, "H\x02" "1");
    advance(0.1);
    EXPECT_EQ(o->packetQueue.size(), MainScene::kPacketQueueCap) << "nothing past the cap";
    EXPECT_TRUE(screen()->dispatchEnded());
    EXPECT_EQ(boxText(), text("DISCONNECT"));
    EXPECT_EQ(player()->state, hBoard::Idle) << "the boards stop where they are";
}

}  // namespace
