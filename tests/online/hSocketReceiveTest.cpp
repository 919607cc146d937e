// Receiving: bytes handed over in the chunks they were read in, and the peer's end reported once.
#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "SocketTestSupport.h"
#include "online/hSocket.h"

using ::testing::ElementsAre;

namespace {

class SocketReceive : public SocketTest {};

TEST_F(SocketReceive, SeveralMessagesInOneReadAreOneNotice) {
    LoopbackPeer peer;
    NoticeRecorder notes;
    auto link = connectTo(peer, notes);
    ASSERT_TRUE(link);
    // The literals are split because a hex escape takes in as many hex digits as follow: "\x02"
    // directly before "1" would be read as \x021. The length of 10 covers five visible characters
    // and five control bytes.
    const std::string messages("A\x02" "1\x03" "B\x02" "2\x03" "C\x03", 10);
    ASSERT_TRUE(link->writeAll(messages));
    ASSERT_TRUE(pumpUntil([&] { return notes.count(kReceived) > 0; }));
    pumpFor(200ms);
    ASSERT_THAT(notes.names(), ElementsAre(kConnected, kReceived));
    // Index 0 is the "connected" notice, so the received bytes are at index 1.
    EXPECT_EQ(notes.notices()[1].bytes, messages);
}

TEST_F(SocketReceive, AMessageSplitOverTwoReadsIsTwoNotices) {
    LoopbackPeer peer;
    NoticeRecorder notes;
    auto link = connectTo(peer, notes);
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->writeAll("E\x02" "12"));
    // The first part must have been reported before the second is written. Otherwise both could be
    // waiting in the socket and be taken by a single read.
    ASSERT_TRUE(pumpUntil([&] { return notes.count(kReceived) == 1; }));
    ASSERT_TRUE(link->writeAll("34\x02" "5\x03"));
    ASSERT_TRUE(pumpUntil([&] { return notes.count(kReceived) == 2; }));
    pumpFor(100ms);
    ASSERT_THAT(notes.names(), ElementsAre(kConnected, kReceived, kReceived));
    EXPECT_EQ(notes.notices()[1].bytes, "E\x02" "12");
    EXPECT_EQ(notes.notices()[2].bytes, "34\x02" "5\x03");
}

TEST_F(SocketReceive, ALargeWriteArrivesWholeInPiecesOfAtMost4096Bytes) {
    LoopbackPeer peer;
    NoticeRecorder notes;
    auto link = connectTo(peer, notes);
    ASSERT_TRUE(link);
    std::string big(20000, '\0');
    // 131 is odd, so the pattern runs through the 256 byte values before it repeats: 7, 138, 13
    // and so on. Since 256 divides 4096, a full piece looks like its neighbours, and a lost one
    // shows in the total length.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char((i * 131 + 7) % 256);
    ASSERT_TRUE(link->writeAll(big));
    ASSERT_TRUE(pumpUntil([&] { return notes.receivedSize() >= big.size(); }));
    EXPECT_EQ(notes.received(), big);
    for (const Notice& n : notes.notices()) EXPECT_LE(n.bytes.size(), 4096u);
    // Four pieces of 4096 hold only 16384 bytes, so 20000 need at least five. There may be more,
    // as a read can return less than a full piece.
    EXPECT_GE(notes.count(kReceived), 5);
}

TEST_F(SocketReceive, PeerClosingGivesClosedOnceAfterItsLastBytes) {
    LoopbackPeer peer;
    NoticeRecorder notes;
    auto link = connectTo(peer, notes);
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->writeAll("bye\x03"));
    // Closing straight after the write puts the end of the stream right behind the last bytes. The
    // transport must hand those over before it reports "closed".
    link->close();
    ASSERT_TRUE(pumpUntil([&] { return notes.count(kClosed) > 0; }));
    EXPECT_TRUE(threadsGoneWithin(1s));
    // Frames go on after the threads are gone, to show that the end is not reported a second time.
    pumpFor(300ms);
    EXPECT_THAT(notes.names(), ElementsAre(kConnected, kReceived, kClosed));
    EXPECT_EQ(notes.received(), "bye\x03");
    EXPECT_EQ(hSocket::get()->getState(), hSocket::kClosed);
}

// Waits, running no frame, until the transport's state is `state`; true if it got there in time.
bool stateReachedWithoutFrames(int state) {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (hSocket::get()->getState() != state)
        if (std::chrono::steady_clock::now() > deadline) return false;
        else std::this_thread::sleep_for(1ms);
    return true;
}

TEST_F(SocketReceive, APeerThatSpeaksAndHangsUpBeforeAFrameIsSeenInOrder) {
    LoopbackPeer peer;
    NoticeRecorder notes;
    // connectTo is not used here because it pumps frames until "connected" arrives. Here the
    // connection, the bytes and the end must all be waiting when the first frame runs.
    hSocket::get()->connect("127.0.0.1", peer.port());
    auto link = peer.accept();
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->writeAll("hi\x03"));
    link->close();
    ASSERT_TRUE(stateReachedWithoutFrames(hSocket::kClosed));
    pumpFor(200ms);
    EXPECT_THAT(notes.names(), ElementsAre(kConnected, kReceived, kClosed));
    EXPECT_EQ(notes.received(), "hi\x03");
}

TEST_F(SocketReceive, ASubscriberThatConnectsAgainGetsNoMoreOfTheOldBytes) {
    LoopbackPeer first, second;
    NoticeRecorder notes;
    auto link = connectTo(first, notes);
    ASSERT_TRUE(link);
    // Two reads wait for the same frame; the first one's subscriber moves on to a new server.
    ASSERT_TRUE(link->writeAll("old-1"));
    // The pause lets "old-1" be read before "old-2" is written, so the two become separate chunks.
    // Run together, they would reach the subscriber as one notice.
    std::this_thread::sleep_for(100ms);  // real time for the reading thread, no frame runs
    ASSERT_TRUE(link->writeAll("old-2"));
    std::this_thread::sleep_for(100ms);
    bool reconnected = false;
    // Set only now, after connectTo, and called from inside the post, so the new connect happens
    // while "old-2" is still waiting to be delivered.
    notes.onNotice = [&](const Notice& n) {
        if (n.name == kReceived && !reconnected) {
            // Set before connecting, so that the later notice for "new" does not start a third
            // connection.
            reconnected = true;
            hSocket::get()->connect("127.0.0.1", second.port());
        }
    };
    ASSERT_TRUE(pumpUntil([&] { return notes.count(kConnected) == 2; }));
    auto secondLink = second.accept();
    ASSERT_TRUE(secondLink);
    ASSERT_TRUE(secondLink->writeAll("new"));
    // "old-1" and "new" make 5 + 3 = 8 bytes. If "old-2" were delivered too, the wait would still
    // end and the comparison below would fail.
    ASSERT_TRUE(pumpUntil([&] { return notes.receivedSize() >= 8; }));
    pumpFor(200ms);
    EXPECT_EQ(notes.received(), "old-1new");
    EXPECT_THAT(notes.names(), ElementsAre(kConnected, kReceived, kConnected, kReceived));
}

}  // namespace
