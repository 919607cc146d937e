// The game server's byte stream on the match screen: framing, the caps, one item a frame and the
// hold, the login and its refusals, the keep-alive, unknown types, and the loss of the connection.
#include "OnlineMatchSupport.h"

#include "engine/Log.h"
#include "engine/Utf8.h"
#include "screens/TitleScene.h"

using namespace onlinetest;

namespace {

// Pushes server bytes into a match screen and checks what the framing queues, what a frame
// dispatches, and how refusals and losses end it. feed hands bytes to the framing with no frame
// run, so the queue can be looked at before anything is taken from it; serve goes through the
// peer's socket and runs frames until the bytes are in. A loss waits in the same queue as the
// messages, so its place among them decides what still runs. Once the dispatcher has ended, a test
// that needs messages again enters the mode and connects anew.
struct FramingCase {
    const char* what;
    std::vector<std::string> chunks;
    std::vector<std::string> queued;  // the frames queued, in order
    std::string left;                 // what waits in pendingText
};

TEST_F(OnlineMatchTest, FramingCutsChunksIntoMessages) {
    const std::string a = msg(hMessage::kReady, {"1", "1", "0", "0", "0"});
    const std::string b = msg(hMessage::kUserExit);
    // Queued data comes without its end byte, hence the size() - 1. In the last case the chunk is
    // 9 03 B 00 03 9 03: "9" is queued, "B" waits for more, and what follows the zero is lost, the
    // second "9" included.
    const FramingCase cases[] = {
        {"two messages in one chunk", {a + b}, {a.substr(0, a.size() - 1), b.substr(0, b.size() - 1)}, ""},
        {"a message split over chunks", {a.substr(0, 4), a.substr(4) + "9\x02"}, {a.substr(0, a.size() - 1)}, "9\x02"},
        {"empty frames", {"\x03\x03"}, {}, ""},
        {"a frame starting with 0x02", {"\x02x\x03"}, {}, ""},
        {"a zero byte ends the chunk", {std::string("9\x03" "B\0\x03", 5) + "9\x03"}, {"9"}, "B"},
    };
    loginIn(QuickMatch);
    for (const FramingCase& c : cases) {
        screen()->messageQueue.clear();
        // The split case leaves "9\x02" waiting, which would otherwise become the start of the
        // next case's first message.
        screen()->pendingText.clear();
        for (const std::string& chunk : c.chunks) feed(chunk);
        std::vector<std::string> queued;
        for (const GameData& item : screen()->messageQueue) {
            queued.push_back(item.data);
            // The cast makes the expected value the same whether plain char is signed or not.
            EXPECT_EQ(item.type, int(static_cast<signed char>(item.data[0]))) << c.what;
        }
        EXPECT_EQ(queued, c.queued) << c.what;
        EXPECT_EQ(screen()->pendingText, c.left) << c.what;
    }
    // A type byte above 127 is taken as a signed byte.
    screen()->messageQueue.clear();
    screen()->pendingText.clear();
    feed("\xC8\x02z\x03");
    ASSERT_EQ(screen()->messageQueue.size(), 1u);
    // 0xC8 is 200, and 200 - 256 = -56.
    EXPECT_EQ(screen()->messageQueue.front().type, -56);
}

TEST_F(OnlineMatchTest, AFrameThatNeverEndsOrAFloodEndsTheConnectionWithOneBox) {
    loginIn(QuickMatch);
    feed(std::string(MainScene::kPendingTextCap, 'x'));
    EXPECT_EQ(screen()->pendingText.size(), MainScene::kPendingTextCap) << "up to the cap the bytes wait";
    // The cap itself is still allowed; this one byte more drops the waiting text and brings the
    // loss, which the next frames turn into the box.
    feed("y");
    EXPECT_TRUE(screen()->pendingText.empty());
    advance(0.1);
    EXPECT_TRUE(screen()->dispatchEnded());
    EXPECT_EQ(countTagged(hMsgbox::kTagMessage), 1);
    EXPECT_EQ(boxText(), text("DISCONNECT"));

    // While the queue is held a flood stops at its cap.
    link.reset();
    // The first half ended the dispatcher, so the flood needs a new login to have a screen that
    // still takes messages.
    loginIn(QuickMatch);
    screen()->queueHeld = true;
    std::string flood;
    for (size_t i = 0; i < MainScene::kMessageQueueCap + 5; ++i) flood += msg(hMessage::kReady, {"2", "0"});
    feed(flood);
    EXPECT_LE(screen()->messageQueue.size(), 1u) << "the flood is dropped, the loss waits first";
    advance(0.1);
    // The test does not clear queueHeld, so the loss has to get through in spite of the hold.
    EXPECT_TRUE(screen()->dispatchEnded());
    EXPECT_EQ(countTagged(hMsgbox::kTagMessage), 1);
}

TEST_F(OnlineMatchTest, OneItemAFrameAndTheHoldOfTheCatalogue) {
    loginIn(QuickMatch);
    // The ready state does not hold: the next item goes on the next frame.
    screen()->messageQueue.clear();
    feed(msg(hMessage::kReady, {"2", "0"}) + msg(hMessage::kReady, {"2", "0"}) + msg(hMessage::kReady, {"2", "0"}));
    Director::getInstance()->stepFrame();
    EXPECT_EQ(screen()->messageQueue.size(), 2u);
    Director::getInstance()->stepFrame();
    EXPECT_EQ(screen()->messageQueue.size(), 1u);

    // An opponent entering holds the queue 0.5 s.
    screen()->messageQueue.clear();
    feed(opponentEnters() + msg(hMessage::kReady, {"2", "0"}));
    Director::getInstance()->stepFrame();
    EXPECT_TRUE(screen()->queueHeld);
    int frames = 0;
    // The frame that dispatched the entry is not counted. The limit of 200 makes a hold that is
    // not released fail the checks below instead of looping forever.
    while (!screen()->messageQueue.empty() && frames < 200) {
        Director::getInstance()->stepFrame();
        ++frames;
    }
    // At sixty frames a second 0.5 s is 30 frames; the upper bound leaves three more for rounding.
    EXPECT_GE(frames, 30) << "no sooner than 0.5 s";
    EXPECT_LE(frames, 33);
}

TEST_F(OnlineMatchTest, UnknownTypesAreLoggedAndDropped) {
    std::vector<std::string> lines;
    loginIn(QuickMatch);
    engine::setLogSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    // The keep-alive has a meaning only from the client, so coming from the server it counts as
    // unknown, as does 'c' (99). The ready message behind them shows that dispatching goes on.
    feed(msg(hMessage::kKeepAlive, {""}) + std::string("c\x02\x01\x7f\x03") + msg(hMessage::kReady, {"2", "0"}));
    for (int i = 0; i < 3; ++i) Director::getInstance()->stepFrame();
    // The sink refers to the local lines, so it must be taken off before the test returns.
    engine::setLogSink({});
    EXPECT_TRUE(screen()->messageQueue.empty()) << "one a frame, the known one on the third";
    std::vector<std::string> warnings;
    for (const std::string& l : lines)
        if (l.find("Warring unknow pacekt") != std::string::npos) warnings.push_back(l);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("Type:10"), std::string::npos);
    EXPECT_NE(warnings[1].find("Type:99"), std::string::npos);
    EXPECT_NE(warnings[1].find("\\x02\\x01\\x7F"), std::string::npos) << "the server's bytes are not written raw";
}

TEST_F(OnlineMatchTest, LoginBytesThenQuickMatchRequestAndPingsOnlyWhileConnected) {
    enter(QuickMatch);
    // Has to stay short of the connection delay: connect() waits for a "connected" counted from
    // its own call on, and would miss an earlier one.
    advance(1.9);
    EXPECT_EQ(notes->count(kError), 0) << "no keep-alive before the connection";
    ASSERT_TRUE(connect());
    // Spelled out byte by byte, so this check does not lean on hMessage::Build as msg does.
    EXPECT_EQ(nextSent(), std::string("\x14\x02" "7\x02" "0123abcd\x02" "2\x03"));
    serve(accepted());
    EXPECT_EQ(nextSent(), std::string("2\x02\x03"));
    EXPECT_TRUE(screen()->getChildByTag(hMsgbox::kTagLoading)) << "the loading box waits for the room";
    EXPECT_TRUE(screen()->playerPanel()->isVisible());
    EXPECT_EQ(screen()->playerPanel()->playerName, "Pia");
    EXPECT_EQ(screen()->playerPanel()->level, 5);
    // Otherwise nextSent would skip the ping awaited below.
    skipPings = false;
    advance(10);
    EXPECT_EQ(nextSent(), std::string("\x0A\x02\x03"));

    link->close();
    ASSERT_TRUE(pumpUntil([&] { return screen()->dispatchEnded(); })) << screen()->messageQueue.size() << " held "
        << screen()->queueHeld << " state " << hSocket::get()->getState() << " closed " << notes->count(kClosed);
    // Taken after the loss, which may add errors of its own. A keep-alive sent without a
    // connection would show as one more, so the count must stand still for the 30 s.
    const int errors = notes->count(kError);
    advance(30);
    EXPECT_EQ(notes->count(kError), errors) << "no keep-alive after the loss";
    EXPECT_EQ(countTagged(hMsgbox::kTagMessage), 1);
    EXPECT_EQ(boxText(), text("DISCONNECT"));
}

TEST_F(OnlineMatchTest, RoomMatchLoginEnablesTheRoomButtons) {
    loginIn(RoomMatch);
    for (int tag : {MainScene::kMakeRoomButton, MainScene::kJoinRoomButton, MainScene::kExitButton})
        EXPECT_TRUE(button(tag)->isEnabled() && button(tag)->isVisible()) << tag;
    for (int tag : {MainScene::kReadyButton, MainScene::kUnreadyButton}) EXPECT_FALSE(button(tag)->isVisible()) << tag;
    EXPECT_FALSE(screen()->queueHeld);
}

TEST_F(OnlineMatchTest, AStoredAccountThatCouldForgeFramesIsNotSent) {
    // A 0x03 inside a field would end the message early and a 0x02 would add a field. The other
    // pairs have a zero byte, a letter in the index, a key ending in the non-hex "g", too great a
    // length, or an empty half.
    const std::pair<std::string, std::string> accounts[] = {
        {"7\x03", "0123abcd"}, {"7", "01\x02" "23"}, {"7", std::string("ab\0cd", 5)}, {"x7", "0123abcd"},
        {"7", "0123abcg"}, {"7", std::string(200, 'a')}, {std::string(40, '1'), "ab"}, {"", "ab"}, {"7", ""},
    };
    for (const auto& [index, key] : accounts) {
        hGame::get()->userIndex = index;
        hGame::get()->userKey = key;
        enter(QuickMatch);
        ASSERT_TRUE(connect());
        std::string got;
        EXPECT_TRUE(link->readUntilEnd(got, 3s)) << "the client closes";
        EXPECT_EQ(got, "") << "nothing sent for index " << engine::utf8Sanitized(index).size();
        // Here the dispatcher ends, unlike after a refusal from the server, which only holds it
        // under the box.
        ASSERT_TRUE(pumpUntil([&] { return screen()->dispatchEnded(); }));
        EXPECT_EQ(countTagged(hMsgbox::kTagMessage), 1);
        EXPECT_EQ(boxText(), text("NOTAUTH"));
        link.reset();
    }
}

TEST_F(OnlineMatchTest, LoginRefusalsAndAnUnreadableResult) {
    struct Case {
        std::string result;
        const char* box;
        bool ends;  // the reply itself ends the dispatcher; a refusal holds it under its box
    };
    // 1, 3 and 4 are refusals with a text of their own. 9 is no known result and the last does not
    // fit an int; both are treated as a lost connection.
    const Case cases[] = {{"1", "NOTAUTH", false}, {"3", "SERVERBUSY", false}, {"4", "NOTVERSION", false},
                          {"9", "DISCONNECT", true}, {"-99999999999", "DISCONNECT", true}};
    for (const Case& c : cases) {
        enter(QuickMatch);
        ASSERT_TRUE(connect());
        ASSERT_FALSE(nextSent().empty());
        // Does not wait for the queue to empty, since a reply that ends the dispatcher can leave
        // items in it.
        serve(msg(hMessage::kLogin, {c.result}), false);
        advance(0.5);
        EXPECT_EQ(boxText(), text(c.box)) << c.result;
        EXPECT_FALSE(screen()->getChildByTag(hMsgbox::kTagLoading)) << c.result;
        // The server then closes: no second box.
        link->close();
        pumpUntil([&] { return notes->count(kClosed) > 0; });
        advance(1);
        // After a refusal the loss from the peer's close stays behind the hold, so the dispatcher
        // has still not ended and the refusal's text is not replaced.
        EXPECT_EQ(screen()->dispatchEnded(), c.ends) << c.result;
        EXPECT_FALSE(screen()->getChildByTag(hMsgbox::kTagLoading)) << c.result;
        EXPECT_EQ(countTagged(hMsgbox::kTagMessage), 1) << c.result;
        link.reset();
    }
}

TEST_F(OnlineMatchTest, NothingAfterALossAndOneBoxHoweverManyLosses) {
    loginIn(QuickMatch);
    // No frame runs until all five calls are made, so queue order alone decides: the room message
    // is ahead of the first loss, the opponent behind it, and the two later losses must not add a
    // box.
    feed(msg(hMessage::kRoomJoined));
    screen()->hSocketClosed(nullptr);
    feed(opponentEnters());
    screen()->hSocketError(nullptr);
    screen()->hSocketClosed(nullptr);
    advance(2);
    EXPECT_EQ(hGame::get()->roomRole, 2) << "the room message ahead of the loss ran";
    EXPECT_FALSE(screen()->opponentPanel()->isVisible()) << "nothing behind the loss ran";
    EXPECT_EQ(countTagged(hMsgbox::kTagMessage), 1);
    EXPECT_EQ(boxText(), text("DISCONNECT"));
    // Its OK leads to the title.
    auto* box = screen()->getChildByTag<hMsgbox>(hMsgbox::kTagMessage);
    box->panel()->getChildByTag<ControlButton>(hMsgbox::kOk)->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    advance(2);
    // The cast gives null for a screen of another type, so this checks which screen the running
    // scene now holds.
    EXPECT_NE(dynamic_cast<TitleScene*>(Director::getInstance()->getRunningScene()->getChildren().front().get()), nullptr);
}

// The refusal half of the rule is checked in LoginRefusalsAndAnUnreadableResult, where the peer
// closes after refusing.
TEST_F(OnlineMatchTest, ALossReplacesABoxThatOnlyClosesButNotARefusal) {
    loginIn(RoomMatch);
    // Not enough coins: a box that only closes.
    hGame::get()->coins = 0;
    // Puts the player in a room with an opponent; the 1.2 s that follow outlast the 0.5 s hold an
    // entry brings.
    feed(msg(hMessage::kMakeRoom) + opponentEnters());
    advance(1.2);
    screen()->touchUpInsideJoinLayer(screen()->playerPanel()->getChildByTag(hInfo::kCloudButton), ControlEvent::TouchUpInside);
    ASSERT_EQ(boxText(), text("COINNOT"));
    screen()->hSocketClosed(nullptr);
    advance(0.5);
    EXPECT_EQ(countTagged(hMsgbox::kTagMessage), 1);
    EXPECT_EQ(boxText(), text("DISCONNECT"));
}

}  // namespace

namespace {

TEST_F(OnlineMatchTest, HostileProfileFieldsAreHeldAndNamesCleaned) {
    enter(RoomMatch);
    ASSERT_TRUE(connect());
    ASSERT_FALSE(nextSent().empty());
    // One valid three-byte character, then 0xFF, which UTF-8 does not use, and 0xC3, a lead byte
    // with no continuation. The literal is split after \xC3 because the hex escape would otherwise
    // take in the letters "abcdef".
    const std::string longName = "\xEA\xB0\x80\xFF\xC3" "abcdefghijklmnopqrstuvwxyz";
    // Numbers too large stop at INT_MAX, as 2147483648 does by one; negative ones become 0, as do
    // "nan", "x" and the empty field. "1e400" is read up to the "e" and gives 1.
    serve(msg(hMessage::kLogin, {"2", "99999999999999999999", "nan", "-5", "2147483648", "x", "", "-2147483649",
                                 "1e400", "-1", "7", longName}));
    const hInfo* panel = screen()->playerPanel();
    EXPECT_EQ(panel->level, INT_MAX) << "saturated, not wrapped";
    EXPECT_EQ(panel->rate, 0.0f);
    EXPECT_EQ(panel->record1, 0);
    EXPECT_EQ(panel->record2, INT_MAX);
    EXPECT_EQ(panel->record3, 0);
    EXPECT_EQ(panel->winStreak, 0);
    EXPECT_EQ(panel->cloudLevel, 1) << "a number read from its start";
    EXPECT_EQ(panel->bubbleLevel, 0);
    EXPECT_EQ(engine::utf8Sanitized(panel->playerName), panel->playerName);
    // The limit counts characters, not bytes, so the three-byte one at the start uses up one
    // place.
    EXPECT_EQ(engine::utf8Length(panel->playerName), hMessage::kNameCharacters);
    // Both broken bytes are gone with nothing in their place, so "a" directly follows the first
    // character.
    EXPECT_EQ(panel->playerName.substr(0, 4), "\xEA\xB0\x80" "a");
}

}  // namespace
