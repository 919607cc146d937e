// Sending: the pause between buffers, sends refused while not connected, and closing while the
// sending thread waits for work.
#include <gmock/gmock.h>

#include <chrono>

#include "SocketTestSupport.h"
#include "online/hSocket.h"

using ::testing::ElementsAre;

namespace {

using Clock = std::chrono::steady_clock;

class SocketSend : public SocketTest {};

// Whole milliseconds from `a` to `b`, cut towards zero: 99.9 ms counts as 99.
long millisBetween(Clock::time_point a, Clock::time_point b) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
}

TEST_F(SocketSend, ThreeBuffersQueuedAtOnceLeaveAboutAHundredMillisecondsApartInOrder) {
    LoopbackPeer peer;
    NoticeRecorder notes;
    auto link = connectTo(peer, notes);
    ASSERT_TRUE(link);
    // The lengths are given because the first buffer ends in a zero byte, at which a string built
    // from the bare literal would stop. The buffers are 7, 7 and 18 bytes long, 32 in all.
    const std::string buffers[3] = {std::string("\x01" "first\x00", 7), std::string("second\x03", 7),
                                    std::string("\x02third-and-longest", 18)};
    for (const std::string& b : buffers) hSocket::get()->send(b.data(), unsigned(b.size()));

    // When the first byte of each buffer reached the peer.
    std::string got;
    Clock::time_point arrival[3];
    size_t next = 0, start = 0;
    const auto deadline = Clock::now() + 3s;
    while (next < 3 && Clock::now() < deadline) {
        if (!link->readSome(got, 1s)) break;
        const auto now = Clock::now();
        // `start` is the offset at which the next buffer begins: 0, then 7, then 14. With 7 bytes
        // in `got` only the first buffer has arrived; an eighth byte marks the second. A read that
        // brings two buffers gives both the same time, so a missing pause shows up as a gap of 0.
        while (next < 3 && got.size() > start) {
            arrival[next] = now;
            start += buffers[next++].size();
        }
    }
    ASSERT_EQ(next, 3u) << "only " << got.size() << " bytes arrived";
    // The loop stops at the first byte of the third buffer, whose rest may still be on its way. By
    // now `start` is 32, the full length.
    ASSERT_TRUE(link->readExactly(got, start, 1s));
    EXPECT_EQ(got, buffers[0] + buffers[1] + buffers[2]);
    const long second = millisBetween(arrival[0], arrival[1]);
    const long third = millisBetween(arrival[0], arrival[2]);
    // The lower limits sit under the expected 100 ms because arrival times are measured at the
    // peer and vary a little. The upper ones are wide, to allow for a busy machine.
    EXPECT_GE(second, 70) << "the second buffer was not held back";
    EXPECT_LE(second, 400);
    EXPECT_GE(third - second, 70) << "the third buffer was not held back";
    EXPECT_LE(third, 800);
    std::printf("[figures] buffers reached the peer at 0, %ld and %ld ms\n", second, third);
}

TEST_F(SocketSend, SendBeforeTheConnectionIsUpReportsErrorAndNothingGoesOutLater) {
    LoopbackPeer peer(0);
    peer.fillBacklog();
    NoticeRecorder notes;
    hSocket::get()->connect("127.0.0.1", peer.port());
    pumpFor(100ms);
    ASSERT_EQ(hSocket::get()->getState(), hSocket::kIdle) << "the handshake was expected to hang";

    hSocket::get()->send("early", 5);
    // No frame runs between the send and this check, so a notice that was merely queued for the
    // next frame would fail it.
    EXPECT_THAT(notes.names(), ElementsAre(kError)) << "the refusal must be posted inside send";

    peer.drainBacklog();  // the kernel retries the handshake about a second later
    // The bound is longer than usual because the connection comes up only when the kernel repeats
    // its handshake.
    ASSERT_TRUE(pumpUntil([&] { return notes.count(kConnected) == 1; }, 10s));
    auto link = peer.accept();
    ASSERT_TRUE(link);
    std::string got;
    // This silence shows that "early" was refused and not kept for later. Then "later" proves that
    // the same connection does carry data.
    EXPECT_FALSE(link->readSome(got, 300ms));
    hSocket::get()->send("later", 5);
    EXPECT_TRUE(link->readExactly(got, 5, 2s));
    EXPECT_EQ(got, "later");
    EXPECT_THAT(notes.names(), ElementsAre(kError, kConnected));
}

TEST_F(SocketSend, CloseWhileTheSenderWaitsEndsTheConnectionOnceAndLeavesNothingBehind) {
    LoopbackPeer peer;
    NoticeRecorder notes;
    auto link = connectTo(peer, notes);
    ASSERT_TRUE(link);
    hSocket::get()->send("one", 3);
    std::string got;
    ASSERT_TRUE(link->readExactly(got, 3, 2s));
    pumpFor(300ms);  // past the pause: the sending thread now waits for work
    // Counted while the connection is up and at rest, as the base for the comparison after the
    // close.
    const int descriptors = descriptorCount();

    // The state changes when the receiving thread sees the end, which may already be under way.
    hSocket::get()->close();
    EXPECT_TRUE(link->readUntilEnd(got, 1s)) << "the peer never saw the end";
    EXPECT_TRUE(threadsGoneWithin(1s));
    pumpFor(200ms);
    EXPECT_THAT(notes.names(), ElementsAre(kConnected, kClosed));
    EXPECT_EQ(hSocket::get()->getState(), hSocket::kClosed);
    // Exactly one fewer: the client's socket is gone, while `link` is still in scope and keeps the
    // peer's descriptor open.
    EXPECT_EQ(descriptorCount(), descriptors - 1) << "the client's socket was not released";

    hSocket::get()->send("too-late", 8);
    EXPECT_THAT(notes.names(), ElementsAre(kConnected, kClosed, kError));
    // `got` has held "one" since the first read, and readUntilEnd would have added to it anything
    // that was sent before the end.
    EXPECT_EQ(got, "one");
}

}  // namespace
