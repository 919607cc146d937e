// A stream of 64-byte buffers through the socket transport with no send pause, against the same
// stream written by a plain blocking socket; both to a loopback reader that counts what arrives.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <benchmark/benchmark.h>

#include "engine/Director.h"
#include "online/hSocket.h"

namespace {

constexpr size_t kBufferBytes = 64;
// Buffers of one stream, after which the writer waits until the reader has them all: long enough
// that the last segment's wait for an acknowledgement (neither side turns Nagle's delay off) costs
// little, and short enough that the transport's send queue stays below its 4 MB bound.
constexpr int kBatch = 50000;

// Listens on a loopback port and reads everything the one client sends, counting the bytes.
class CountingReader {
public:
    CountingReader() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("listen");
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            const int fd = ::accept(listener_, nullptr, nullptr);
            char buffer[65536];
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) received_ += size_t(n);
            ::close(fd);
        });
    }
    ~CountingReader() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    unsigned port() const { return port_; }
    void waitFor(size_t bytes) const {
        while (received_.load() < bytes) std::this_thread::yield();
    }

private:
    int listener_ = -1;
    unsigned port_ = 0;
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
