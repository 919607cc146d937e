// Headless online play: with autoplay the screen makes or joins a friend room, tries a join again
// after a failure, declares ready, and the computer plays the player's board into board events.
#include "OnlineMatchSupport.h"

using namespace onlinetest;

namespace {

// Plays the server's side by hand while autoplay acts for the player. The tests let frames run,
// read what the client sent on its own, and answer it. The order matters: a room and an opponent
// must exist before the client declares ready, and the game starts after both sides are ready.
// Board events share the byte stream with the room messages, so they have to be sorted out or
// skipped by their type byte.
TEST_F(OnlineMatchTest, AutoplayMakesARoomDeclaresReadyAndPlays) {
    loginIn(RoomMatch);
    screen()->SetAutoplay(0, 0);
    screen()->SetRoomPlan(true, "");
    advance(1.1);
    EXPECT_EQ(nextSent(), msg(hMessage::kMakeRoom, {""}));
    serve(msg(hMessage::kMakeRoom));
    advance(0.6);
    serve(opponentEnters());
    advance(1.1);
    EXPECT_EQ(nextSent(), msg(hMessage::kReady, {"1", "0", "0", "0", ""}));
    serve(msg(hMessage::kReady, {"1", "1", "0", "0", "0"}));
    serve(msg(hMessage::kGameGo, {"4", "8"}), false);
    // The first three terms are the wait after which the match loop further down expects a running
    // board; the ten seconds on top leave the computer time to move and lock pieces.
    advance(2.0 + 2.35 + 0.6 + 10);
    std::vector<int> types;
    // Cuts the collected bytes at the end byte and keeps the first byte of each message as its
    // type. A message not yet complete at the end is left out.
    for (std::string all = sentWithin(300ms); !all.empty();) {
        const size_t end = all.find(hMessage::kEnd);
        if (end == std::string::npos) break;
        types.push_back(all[0]);
        all.erase(0, end + 1);
    }
    const auto has = [&](int t) { return std::count(types.begin(), types.end(), t) > 0; };
    EXPECT_TRUE(has(PacketData::kRelease));
    EXPECT_TRUE(has(PacketData::kMove)) << "the computer steers the player's board";
    EXPECT_TRUE(has(PacketData::kLock) || has(PacketData::kLockDropped));
}

TEST_F(OnlineMatchTest, AutoplayJoinsByNicknameAndTriesAgainAfterAFailure) {
    loginIn(RoomMatch);
    screen()->SetAutoplay(0, 0);
    screen()->SetRoomPlan(false, "Fri");
    advance(1.1);
    EXPECT_EQ(nextSent(), std::string("P\x02" "Fri\x02\x03"));
    serve(msg(hMessage::kJoinFriend, {"1"}));
    ASSERT_EQ(boxText(), text("NOTFINDROOM"));
    advance(1.1 + 0.5);
    EXPECT_EQ(countTagged(hMsgbox::kTagMessage), 0) << "the box was read and closed";
    advance(1.1);
    // The nickname outlives the failed try, so the second request has the same bytes as the first.
    EXPECT_EQ(nextSent(), std::string("P\x02" "Fri\x02\x03"));
    serve(msg(hMessage::kRoomJoined));
    EXPECT_EQ(hGame::get()->roomRole, 2);
}

TEST_F(OnlineMatchTest, AutoplayClosesEachResultOnceALevelUpTooAndEndsTheRunAfterItsMatches) {
    loginIn(RoomMatch);
    screen()->SetAutoplay(0, 0);
    screen()->SetRoomPlan(true, "");
    screen()->SetMatchLimit(2);
    advance(1.1);
    ASSERT_EQ(nextSent(), msg(hMessage::kMakeRoom, {""}));
    serve(msg(hMessage::kMakeRoom));
    advance(0.6);
    serve(opponentEnters());
    for (int match = 1; match <= 2; ++match) {
        advance(1.1);
        // The last match's board events may still drain before the ready.
        std::string sent = nextSent();
        while (!sent.empty() && sent[0] >= PacketData::kRelease && sent[0] <= PacketData::kTopOut) sent = nextSent();
        // If nothing but board events came, sent is "" after nextSent's 3 s wait, and the test
        // fails here instead of hanging.
        ASSERT_EQ(sent, msg(hMessage::kReady, {"1", "0", "0", "0", ""})) << "match " << match;
        serve(msg(hMessage::kReady, {"1", "1", "0", "0", "0"}));
        serve(msg(hMessage::kGameGo, {"4", "8"}), false);
        advance(2.0 + 2.35 + 0.6 + 1);
        ASSERT_NE(screen()->playerBoard()->state, hBoard::Idle) << "match " << match << " runs";
        // Called directly, so the match ends here however long the computer's play would have
        // lasted.
        screen()->Judge(*screen()->opponentBoard());
        // The login gave level 5, so match 1 reports 6 and match 2 reports 7: there is a level
        // gained both times.
        const std::string level = std::to_string(5 + match);
        serve(msg(hMessage::kUserInfo, {"1", level, "10", "1532.5", "11", "4", "1", "0", "777", "2", "3", "Pia"}));
        serve(msg(hMessage::kResult, {"2", "1", "2", "3", "4", "5", "6"}), false);
        // The count, two seconds of reading, one close: the level-up box follows, which is closed too.
        for (int i = 0; i < 600 && countTagged(hMsgbox::kTagLevelUp) == 0 && !Director::getInstance()->hasEnded(); ++i)
            advance(0.1);
        // The wait above ends at a level-up box or at the end of the run, after 600 steps of 0.1 s
        // at the latest. For match 2 only the end of the run satisfies the check after the loop.
        if (match == 2) break;
        ASSERT_EQ(countTagged(hMsgbox::kTagLevelUp), 1) << "the result was closed once, onto the level gained";
        EXPECT_FALSE(Director::getInstance()->hasEnded()) << "one match of two";
        advance(1.1 + 0.5);
        EXPECT_EQ(countTagged(hMsgbox::kTagLevelUp), 0) << "read and closed";
        EXPECT_TRUE(room()->isVisible()) << "back in the room";
    }
    EXPECT_TRUE(Director::getInstance()->hasEnded()) << "the second result closed ends the run";
}

}  // namespace
