// Connecting: the one "connected" notice, the failures that end in "error", and how a new
// connection leaves the earlier one behind.
#include <gmock/gmock.h>

#include <chrono>
#include <ostream>
#include <thread>

#include "SocketTestSupport.h"
#include "online/hSocket.h"

using ::testing::ElementsAre;

namespace {

class SocketConnect : public SocketTest {};

class SocketConnectHost : public SocketTest, public ::testing::WithParamInterface<const char*> {};

// Runs once with a dotted address and once with a name that has to be looked up; both must lead to
// the same single notice.
TEST_P(SocketConnectHost, ReachesThePeerAndReportsConnectedOnce) {
    LoopbackPeer peer;
    NoticeRecorder notes;
    hSocket::get()->connect(GetParam(), peer.port());
    ASSERT_TRUE(pumpUntil([&] { return !notes.notices().empty(); }));
    auto link = peer.accept();
    ASSERT_TRUE(link) << "the peer saw no connection";
    // The wait above ended at the first notice. These extra frames give a second, unwanted one the
    // time to show up before the list is checked.
    pumpFor(200ms);
    EXPECT_THAT(notes.names(), ElementsAre(kConnected));
    EXPECT_EQ(hSocket::get()->getState(), hSocket::kConnected);
}

INSTANTIATE_TEST_SUITE_P(NameOrDottedText, SocketConnectHost, ::testing::Values("127.0.0.1", "localhost"));

// One way for a connect to fail. `label` becomes the test's name, so it may hold only letters,
// digits and underscores.
struct FailedConnect {
    const char* label;
    std::string host;
    bool refusedPort;  // connect to a port held without a listener, else to `port`
    unsigned port;
};

// googletest finds this by its name and prints the label for a failing case in place of the
// struct's raw contents.
void PrintTo(const FailedConnect& c, std::ostream* os) { *os << c.label; }

class SocketConnectFailure : public SocketTest, public ::testing::WithParamInterface<FailedConnect> {};

TEST_P(SocketConnectFailure, ReportsErrorOnceAndNothingElse) {
    // Held for the whole test, so that no other process can take the port and start listening on
    // it. Cases with `refusedPort` false do not use it.
    RefusingPort refusing;
    const FailedConnect& c = GetParam();
    NoticeRecorder notes;
    hSocket::get()->connect(c.host.c_str(), c.refusedPort ? refusing.port() : c.port);
    ASSERT_TRUE(pumpUntil([&] { return !notes.notices().empty(); }));
    pumpFor(200ms);
    EXPECT_THAT(notes.names(), ElementsAre(kError));
    EXPECT_EQ(hSocket::get()->getState(), hSocket::kError);
    EXPECT_TRUE(threadsGoneWithin(1s));
}

// The top-level domain "invalid" is reserved and does not resolve, and 999 is too large for a part
// of a dotted address. The last port is 65616, which cut to 16 bits would be 80: the case expects
// an error and not a connection attempt to port 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, SocketConnectFailure,
    ::testing::Values(FailedConnect{"refused", "127.0.0.1", true, 0},
                      FailedConnect{"unresolved", "kelo-no-such-host.invalid", false, 80},
                      FailedConnect{"not_dotted_text", "999.1.2.3", false, 80},
                      FailedConnect{"port_too_large", "127.0.0.1", false, 65536 + 80}),
    [](const auto& test) { return std::string(test.param.label); });

TEST_F(SocketConnect, AConnectThatHangsInTheHandshakeEndsInErrorAtTheTimeOut) {
    LoopbackPeer peer(0);
    peer.fillBacklog();  // the kernel drops the handshake and retries it for minutes
    NoticeRecorder notes;
    // The figures depend on each other: nothing may be reported after 150 ms, the time-out falls
    // at 300 ms, and the error must be there before 1 s.
    hSocket::get()->setConnectTimeout(300ms);
    const auto start = std::chrono::steady_clock::now();
    hSocket::get()->connect("127.0.0.1", peer.port());
    pumpFor(150ms);
    EXPECT_TRUE(notes.notices().empty()) << "ended before its time";
    ASSERT_TRUE(pumpUntil([&] { return !notes.notices().empty(); }, 3s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "the time-out did not end it";
    pumpFor(100ms);
    EXPECT_THAT(notes.names(), ElementsAre(kError));
    EXPECT_EQ(hSocket::get()->getState(), hSocket::kError);
    EXPECT_TRUE(threadsGoneWithin(1s));
}

// Three times are kept apart here: connect must return within 200 ms, the error must come near the
// 300 ms time-out, and the lookup runs for about a second. An error held up by the lookup would
// miss the 900 ms limit.
TEST_F(SocketConnect, ANameServerThatNeverAnswersHoldsUpNoFrameAndTheTimeOutEndsTheConnect) {
    SilentNameServer silent;
    hSocket::get()->setNameLookup(SilentNameServer::lookup);
    hSocket::get()->setConnectTimeout(300ms);
    NoticeRecorder notes;
    const auto start = std::chrono::steady_clock::now();
    hSocket::get()->connect("kelo-silent.test", 80);
    // The lookup waits a second for its answer; connect does not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms);
    // There is no separate state for a connection under way: the state stays idle until the
    // attempt succeeds or fails.
    EXPECT_EQ(hSocket::get()->getState(), hSocket::kIdle);
    ASSERT_TRUE(pumpUntil([&] { return !notes.notices().empty(); }, 3s));
    const auto ended = std::chrono::steady_clock::now() - start;
    // The lower limit lies 50 ms under the time-out to leave room for timer differences, and still
    // shows that the error did not come at once.
    EXPECT_GE(ended, 250ms);
    EXPECT_LT(ended, 900ms) << "the error waited for the lookup";
    EXPECT_THAT(notes.names(), ElementsAre(kError));
    // The lookup ends by itself a little later, and nothing more is reported.
    EXPECT_TRUE(threadsGoneWithin(3s));
    EXPECT_THAT(notes.names(), ElementsAre(kError));
}

TEST_F(SocketConnect, CloseWhileConnectingEndsInErrorWithoutConnected) {
    LoopbackPeer peer(0);
    peer.fillBacklog();
    NoticeRecorder notes;
    hSocket::get()->connect("127.0.0.1", peer.port());
    pumpFor(100ms);
    // Checks the setup: had the handshake gone through, the close below would test an open
    // connection and the expected list would be wrong.
    ASSERT_EQ(hSocket::get()->getState(), hSocket::kIdle) << "the handshake was expected to hang";
    hSocket::get()->close();
    ASSERT_TRUE(pumpUntil([&] { return !notes.notices().empty(); }, 1s));
    pumpFor(100ms);
    EXPECT_THAT(notes.names(), ElementsAre(kError));
    EXPECT_TRUE(threadsGoneWithin(1s));
}

TEST_F(SocketConnect, NewConnectShutsTheEarlierOneAndHidesItsEnd) {
    LoopbackPeer first, second;
    NoticeRecorder notes;
    hSocket::get()->connect("127.0.0.1", first.port());
    ASSERT_TRUE(pumpUntil([&] { return notes.count(kConnected) == 1; }));
    auto firstLink = first.accept();
    ASSERT_TRUE(firstLink);

    // No close comes before this second connect, so the transport itself has to shut the first
    // connection. The read on `firstLink` shows that from the peer's side.
    hSocket::get()->connect("127.0.0.1", second.port());
    std::string leftOver;
    EXPECT_TRUE(firstLink->readUntilEnd(leftOver, 1s)) << "the earlier connection was left open";
    ASSERT_TRUE(pumpUntil([&] { return notes.count(kConnected) == 2; }));
    auto secondLink = second.accept();
    ASSERT_TRUE(secondLink);

    // Sending after the switch shows that the bytes go to the new connection; `leftOver`, checked
    // at the end, shows that none went to the old one.
    hSocket::get()->send("to-second", 9);
    std::string got;
    EXPECT_TRUE(secondLink->readExactly(got, 9, 2s));
    EXPECT_EQ(got, "to-second");
    pumpFor(200ms);
    // Two "connected" and no "closed": the end of the first connection must not be reported once
    // the second was asked for.
    EXPECT_THAT(notes.names(), ElementsAre(kConnected, kConnected));
    EXPECT_EQ(leftOver, "");
}

TEST_F(SocketConnect, CloseThenConnectInOneFrameDeliversOnlyTheNewConnection) {
    LoopbackPeer first, second;
    NoticeRecorder notes;
    hSocket::get()->connect("127.0.0.1", first.port());
    ASSERT_TRUE(pumpUntil([&] { return notes.count(kConnected) == 1; }));
    auto firstLink = first.accept();
    ASSERT_TRUE(firstLink);
    // Empties the list so that the final check covers only what comes after the close.
    notes.clear();

    // Leaving one screen and entering the next: the old end must not reach the new screen.
    hSocket::get()->close();
    std::string leftOver;
    ASSERT_TRUE(firstLink->readUntilEnd(leftOver, 1s));
    // No frame runs here: the old connection's end is already waiting for the next one.
    const auto deadline = std::chrono::steady_clock::now() + 1s;
    // The state changes without a frame, so it can be polled here. Pumping frames instead would
    // deliver the old "closed" notice and spoil the case under test. The deadline keeps a missing
    // change from hanging the test.
    while (hSocket::get()->getState() != hSocket::kClosed && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(hSocket::get()->getState(), hSocket::kClosed);
    hSocket::get()->connect("127.0.0.1", second.port());
    // The count starts from 0 again after the clear, so 1 means the second connection.
    ASSERT_TRUE(pumpUntil([&] { return notes.count(kConnected) == 1; }));
    auto secondLink = second.accept();
    ASSERT_TRUE(secondLink);
    pumpFor(200ms);
    EXPECT_THAT(notes.names(), ElementsAre(kConnected));
    EXPECT_EQ(hSocket::get()->getState(), hSocket::kConnected);
}

}  // namespace
