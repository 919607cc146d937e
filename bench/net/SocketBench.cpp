// A stream of 64-byte buffers through the socket transport with no send pause, against the same
// stream written by a plain blocking socket; both to a loopback reader that counts what arrives.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "LoopbackPeer.h"
#include "engine/Director.h"
#include "online/hSocket.h"

namespace {

constexpr size_t kBufferBytes = 64;
// Buffers of one stream, after which the writer waits until the reader has them all: long enough
// that the last segment's wait for an acknowledgement (neither side turns Nagle's delay off) costs
// little, and short enough that the transport's send queue stays below its 4 MB bound.
constexpr int kBatch = 50000;

// A loopback peer that reads everything its one client sends, counting the bytes.
class CountingReader {
public:
    CountingReader()
        : thread_([this] {
              auto link = peer_.accept();
              std::string bytes;
              while (link && !stop_) {
                  if (!link->readSome(bytes, 100ms)) continue;  // nothing yet, or the stream ended
                  received_ += bytes.size();
                  bytes.clear();
              }
          }) {}
    ~CountingReader() {
        stop_ = true;
        thread_.join();
    }
    unsigned port() const { return peer_.port(); }
    void waitFor(size_t bytes) const {
        while (received_.load() < bytes) std::this_thread::yield();
    }

private:
    LoopbackPeer peer_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> received_{0};
    std::thread thread_;
};

void BM_RawBlockingSocket(benchmark::State& state) {
    CountingReader reader;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(reader.port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        state.SkipWithError("connect");
        return;
    }
    const char bytes[kBufferBytes] = {};
    size_t sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) sent += size_t(::send(fd, bytes, sizeof bytes, MSG_NOSIGNAL));
        reader.waitFor(sent);
    }
    ::close(fd);
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatch);
    state.SetBytesProcessed(int64_t(sent));
}

void BM_SocketTransportWithoutPause(benchmark::State& state) {
    CountingReader reader;
    hSocket* socket = hSocket::get();
    socket->setSendPause(std::chrono::milliseconds(0));
    socket->connect("127.0.0.1", reader.port());
    while (socket->getState() == hSocket::kIdle) std::this_thread::yield();
    if (socket->getState() != hSocket::kConnected) {
        state.SkipWithError("connect");
        return;
    }
    const char bytes[kBufferBytes] = {};
    size_t sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) socket->send(bytes, kBufferBytes);
        sent += kBatch * kBufferBytes;
        reader.waitFor(sent);
    }
    socket->close();
    // Lets the connection's end reach the main thread, so the next run starts clean.
    for (int i = 0; i < 10; ++i) engine::Director::getInstance()->stepFrame();
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatch);
    state.SetBytesProcessed(int64_t(sent));
}

}  // namespace

BENCHMARK(BM_RawBlockingSocket)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SocketTransportWithoutPause)->Unit(benchmark::kMicrosecond)->UseRealTime();
