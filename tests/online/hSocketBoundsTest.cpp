// The bounds of the two queues: a peer that floods a stalled main thread, and a game that queues
// more than a peer takes, each end the connection with "error" just past the bound and not before.
#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "SocketTestSupport.h"
#include "online/hSocket.h"

using ::testing::ElementsAre;

namespace {

class SocketBounds : public SocketTest, public ::testing::WithParamInterface<size_t> {};

// Waits, running no frame, until the state is `state`; true if it got there within `bound`.
bool reachedWithoutFrames(int state, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (hSocket::get()->getState() != state)
        if (std::chrono::steady_clock::now() > deadline) return false;
        else std::this_thread::sleep_for(1ms);
    return true;
}

TEST_P(SocketBounds, ReceivedBytesTheMainThreadHasNotTakenAreBounded) {
    const size_t extra = GetParam();
    LoopbackPeer peer;
    NoticeRecorder notes;
    auto link = connectTo(peer, notes);
    ASSERT_TRUE(link);
    // No frame runs while the peer writes: everything read waits in the queue.
    std::string flood(hSocket::kReceiveQueueBytes + extra, '\0');
    for (size_t i = 0; i < flood.size(); i += 4093) flood[i] = char(i / 4093);
    std::thread writer([&] { link->writeAll(flood); });
    if (extra == 0) {
        EXPECT_FALSE(reachedWithoutFrames(hSocket::kError, 500ms)) << "ended with the queue exactly full";
        ASSERT_TRUE(pumpUntil([&] { return notes.receivedSize() >= flood.size(); }));
        writer.join();
        EXPECT_TRUE(notes.received() == flood);
        EXPECT_THAT(notes.names(), ::testing::Each(::testing::AnyOf(kConnected, kReceived)));
        return;
    }
    EXPECT_TRUE(reachedWithoutFrames(hSocket::kError, 5s));
    std::string rest;
    EXPECT_TRUE(link->readUntilEnd(rest, 2s)) << "the peer was not hung up on";
    writer.join();
    EXPECT_TRUE(threadsGoneWithin(1s));
    pumpFor(200ms);
    // What was queued is dropped, not handed over late.
    EXPECT_THAT(notes.names(), ElementsAre(kConnected, kError));
    hSocket::get()->send("x", 1);
    EXPECT_THAT(notes.names(), ElementsAre(kConnected, kError, kError));
}

TEST_P(SocketBounds, BytesWaitingToBeSentAreBounded) {
    const size_t extra = GetParam();
    LoopbackPeer peer;
    NoticeRecorder notes;
    hSocket::get()->setSendPause(10s);  // after the first buffer the sending thread sends no more
    auto link = connectTo(peer, notes);
    ASSERT_TRUE(link);
    hSocket::get()->send("1", 1);
    std::string got;
    ASSERT_TRUE(link->readExactly(got, 1, 2s)) << "the first buffer is taken out of the queue";

    const std::string big(hSocket::kSendQueueBytes - 1, 'b');
    hSocket::get()->send(big.data(), unsigned(big.size()));
    hSocket::get()->send("2", 1);  // the queue is exactly full
    EXPECT_EQ(hSocket::get()->getState(), hSocket::kConnected);
    if (extra) hSocket::get()->send("3", unsigned(extra));
    pumpFor(200ms);
    if (!extra) {
        EXPECT_THAT(notes.names(), ElementsAre(kConnected));
        return;
    }
    EXPECT_THAT(notes.names(), ElementsAre(kConnected, kError));
    EXPECT_EQ(hSocket::get()->getState(), hSocket::kError);
    EXPECT_TRUE(link->readUntilEnd(got, 2s)) << "the peer was not hung up on";
    EXPECT_EQ(got, "1") << "nothing of the queue went out after the overflow";
    EXPECT_TRUE(threadsGoneWithin(1s));
}

INSTANTIATE_TEST_SUITE_P(ExactlyFullOrOneMore, SocketBounds, ::testing::Values(size_t(0), size_t(1)),
                         [](const auto& p) { return p.param ? "OneByteMore" : "ExactlyFull"; });

}  // namespace
