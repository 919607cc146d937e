// Load on the transport: ten thousand buffers each way at once, and hundreds of connections opened
// and closed, with every byte checked and every thread gone after each close.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "SocketTestSupport.h"
#include "online/hSocket.h"

using ::testing::ElementsAre;

namespace {

using Clock = std::chrono::steady_clock;

class SocketStress : public SocketTest {};

// `count` buffers of 1-300 random bytes from `seed`.
std::vector<std::string> randomBuffers(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::vector<std::string> out(count);
    for (std::string& b : out) {
        b.resize(1 + random() % 300);
        for (char& ch : b) ch = char(random());
    }
    return out;
}

std::string joined(const std::vector<std::string>& buffers) {
    std::string s;
    for (const std::string& b : buffers) s += b;
    return s;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST_F(SocketStress, TenThousandBuffersEachWayArriveWholeAndInOrder) {
    constexpr int kBuffers = 10000;
    const unsigned seed = unsigned(std::random_device{}());
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<std::string> toServer = randomBuffers(seed, kBuffers);
    const std::vector<std::string> toClient = randomBuffers(seed + 1, kBuffers);
    const std::string expectedAtServer = joined(toServer), expectedAtClient = joined(toClient);

    hSocket::get()->setSendPause(0ms);  // the pause has its own test; here the bytes count
    LoopbackPeer peer;
    NoticeRecorder notes;
    auto link = connectTo(peer, notes);
    ASSERT_TRUE(link);

    const auto start = Clock::now();
    std::string atServer;
    std::atomic<bool> serverRead{false};
    std::thread reader([&] { serverRead = link->readExactly(atServer, expectedAtServer.size(), 120s); });
    std::thread writer([&] {
        for (const std::string& b : toClient)
            if (!link->writeAll(b)) return;
    });
    for (const std::string& b : toServer) hSocket::get()->send(b.data(), unsigned(b.size()));
    const bool clientGotAll =
        pumpUntil([&] { return notes.receivedSize() >= expectedAtClient.size(); }, 120s);
    writer.join();
    reader.join();
    const double seconds = secondsSince(start);

    EXPECT_TRUE(clientGotAll);
    EXPECT_TRUE(serverRead);
    EXPECT_TRUE(notes.received() == expectedAtClient) << "bytes to the client lost, doubled or reordered";
    EXPECT_TRUE(atServer == expectedAtServer) << "bytes to the server lost, doubled or reordered";
    EXPECT_EQ(notes.count(kError), 0);
    std::printf("[figures] %d buffers each way (%zu bytes to the server, %zu to the client) in %.2f s; "
                "client reads delivered as %d notices\n",
                kBuffers, expectedAtServer.size(), expectedAtClient.size(), seconds,
                notes.count(hSocket::kNotiReceived));
}

// The peer of the cycles: serves each connection in turn, echoing what it reads, and keeps what
// each one sent.
class EchoPeer {
public:
    EchoPeer() : thread_([this] { run(); }) {}
    ~EchoPeer() { stop(); }
    unsigned port() const { return peer_.port(); }
    // Stops serving; what each connection sent, in the order they were accepted.
    std::vector<std::string> stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return transcripts_;
    }

private:
    void run() {
        while (!stop_) {
            auto link = peer_.accept(50ms);
            if (!link) continue;
            std::string sent;
            for (size_t echoed = 0; link->readSome(sent, 5s); echoed = sent.size())
                link->writeAll(std::string_view(sent).substr(echoed));
            transcripts_.push_back(sent);
        }
    }
    LoopbackPeer peer_{128};
    std::atomic<bool> stop_{false};
    std::vector<std::string> transcripts_;
    std::thread thread_;
};

std::vector<std::string> withoutReceived(std::vector<std::string> names) {
    names.erase(std::remove(names.begin(), names.end(), std::string(hSocket::kNotiReceived)), names.end());
    return names;
}

TEST_F(SocketStress, HundredsOfConnectCloseCyclesLeaveNothingBehind) {
    constexpr int kCycles = 300;
    EchoPeer peer;
    NoticeRecorder notes;
    const int descriptors = descriptorCount();
    std::vector<std::string> payloads;
    double slowestThreadsGone = 0;
    int cutWhileConnecting = 0, leftToTheNextConnect = 0;
    const auto start = Clock::now();

    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        notes.clear();
        hSocket::get()->connect("127.0.0.1", peer.port());
        auto closed = Clock::now();
        if (cycle % 5 == 4) {
            // Closed at once: whether the handshake got through first or not, it ends exactly once.
            hSocket::get()->close();
            ASSERT_TRUE(pumpUntil([&] { return notes.count(kClosed) + notes.count(kError) > 0; }));
            if (notes.count(kError)) ++cutWhileConnecting;
        } else {
            ASSERT_TRUE(pumpUntil([&] { return !notes.notices().empty(); }));
            ASSERT_THAT(notes.names(), ElementsAre(kConnected));
            const std::string payload = "cycle " + std::to_string(cycle);
            hSocket::get()->send(payload.data(), unsigned(payload.size()));
            payloads.push_back(payload);
            ASSERT_TRUE(pumpUntil([&] { return notes.receivedSize() >= payload.size(); }));
            EXPECT_EQ(notes.received(), payload);
            if (cycle % 5 == 3) {
                // Left open: the next connect must end it, and nothing of it may reach that one.
                ++leftToTheNextConnect;
                continue;
            }
            closed = Clock::now();
            hSocket::get()->close();
            ASSERT_TRUE(pumpUntil([&] { return notes.count(kClosed) > 0; }));
        }
        ASSERT_TRUE(threadsGoneWithin(1s)) << "threads still running a second after the close";
        slowestThreadsGone = std::max(slowestThreadsGone, secondsSince(closed));
        pumpFor(2ms);
        const std::vector<std::string> names = withoutReceived(notes.names());
        if (names.front() == kError)
            EXPECT_THAT(names, ElementsAre(kError));
        else
            EXPECT_THAT(names, ElementsAre(kConnected, kClosed));
    }
    const double seconds = secondsSince(start);

    // Every payload reached the peer exactly once, on a connection of its own, in order; the
    // connections closed at once sent nothing.
    std::vector<std::string> transcripts = peer.stop();
    transcripts.erase(std::remove(transcripts.begin(), transcripts.end(), std::string()), transcripts.end());
    EXPECT_TRUE(transcripts == payloads)
        << transcripts.size() << " non-empty transcripts for " << payloads.size() << " payloads";
    EXPECT_EQ(descriptorCount(), descriptors) << "sockets left open";
    std::printf("[figures] %d connect/close cycles in %.2f s (%d closed while connecting, %d ended by the "
                "next connect); slowest end of both threads after close(): %.1f ms\n",
                kCycles, seconds, cutWhileConnecting, leftToTheNextConnect, slowestThreadsGone * 1000);
}

}  // namespace
