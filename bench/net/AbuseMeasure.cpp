// kelo-abuse <measurement>: repeats, on loopback, what a hostile peer did to the network code and
// the picture reader, and prints the figures (memory in MB, times in seconds).
//   http-reply      a reply of 512 MB to the HTTP client: peak memory, and how the request ended
//   flood           a peer writing as fast as it can while the main thread stalls for 1 s
//   stalled-peer    a peer that never reads while the game keeps sending for 10 s
//   resolve <host>  connect to a name whose name server never answers (run it where the resolver
//                   points at the silent server this program opens on 127.0.0.1:53, see --help)
//   accept-queue    connect to a server whose accept queue is full
//   png null|sdl    decode a 45-byte PNG whose header claims 16384 x 16384
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/NotificationCenter.h"
#include "engine/NullBackend.h"
#include "engine_sdl/SdlImageIO.h"
#include "online/hSocket.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double mb(double bytes) { return bytes / (1024.0 * 1024.0); }

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return mb(double(resident) * double(sysconf(_SC_PAGESIZE)));
}

double peakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return mb(double(usage.ru_maxrss) * 1024.0);
}

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

sockaddr_in loopback(unsigned port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A TCP listener on a free loopback port.
int listenLoopback(unsigned& port, int backlog = 8) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("listen");
    port = ntohs(a.sin_port);
    return fd;
}

void frames(std::chrono::milliseconds span) {
    const auto end = Clock::now() + span;
    while (Clock::now() < end) {
        engine::Director::getInstance()->stepFrame();
        std::this_thread::sleep_for(1ms);
    }
}

// The socket notifications as they reach the main thread.
struct Notices {
    Notices() {
        for (const char* name : {hSocket::kNotiConnected, hSocket::kNotiClosed, hSocket::kNotiError})
            engine::NotificationCenter::getInstance()->addObserver(this, name, [this, name](engine::Ref*) {
                last = name;
                at = Clock::now();
            });
        engine::NotificationCenter::getInstance()->addObserver(this, hSocket::kNotiReceived,
                                                                [this](engine::Ref*) { ++received; });
    }
    std::string last;
    Clock::time_point at;
    long received = 0;
};

int httpReply() {
    constexpr size_t kBody = size_t(512) << 20;
    unsigned port;
    const int listener = listenLoopback(port);
    std::atomic<size_t> written{0};
    std::thread server([&] {
        const int fd = ::accept(listener, nullptr, nullptr);
        char request[4096];
        (void)::recv(fd, request, sizeof request, 0);
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBody) + "\r\n\r\n";
        ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        static char chunk[1 << 16];
        std::memset(chunk, 'x', sizeof chunk);
        while (written < kBody) {
            const ssize_t n = ::send(fd, chunk, std::min(sizeof chunk, kBody - written), MSG_NOSIGNAL);
            if (n <= 0) break;
            written += size_t(n);
        }
        ::close(fd);
    });
    engine::HttpClient::getInstance()->setTimeout(120);
    bool done = false;
    engine::HttpResponse result;
    const auto start = Clock::now();
    engine::HttpClient::getInstance()->get("http://127.0.0.1:" + std::to_string(port) + "/big", "big",
                                           [&](engine::HttpClient*, const engine::HttpResponse& r) {
                                               result = r;
                                               done = true;
                                           });
    while (!done) {
        engine::Director::getInstance()->stepFrame();
        std::this_thread::sleep_for(1ms);
    }
    std::printf("http-reply: %s after %.2f s, %.1f MB of body kept, server wrote %.1f MB; peak %.0f MB (%s)\n",
                result.succeeded ? "succeeded" : "failed", since(start), mb(double(result.data.size())),
                mb(double(written)), peakMb(), result.errorBuffer.c_str());
    result = {};
    server.join();
    ::close(listener);
    return 0;
}

int flood() {
    unsigned port;
    const int listener = listenLoopback(port);
    std::atomic<bool> stop{false};
    std::atomic<size_t> written{0};
    std::thread peer([&] {
        const int fd = ::accept(listener, nullptr, nullptr);
        static char chunk[1 << 16];
        while (!stop) {
            const ssize_t n = ::send(fd, chunk, sizeof chunk, MSG_NOSIGNAL);
            if (n <= 0) break;
            written += size_t(n);
        }
        ::close(fd);
    });
    Notices notes;
    hSocket::get()->connect("127.0.0.1", port);
    while (notes.last.empty()) frames(1ms);
    const double before = residentMb();
    std::this_thread::sleep_for(1s);  // the main thread stalls: no frame runs
    const double stalled = residentMb();
    frames(1s);
    const double after = residentMb();
    stop = true;
    hSocket::get()->close();
    frames(200ms);
    peer.join();
    std::printf("flood: peer wrote %.0f MB; resident %.0f MB before the stall, %.0f MB after it, %.0f MB after "
                "a second of frames; peak %.0f MB; %ld reads delivered; last notice %s\n",
                mb(double(written)), before, stalled, after, peakMb(), notes.received, notes.last.c_str());
    ::close(listener);
    return 0;
}

int stalledPeer() {
    unsigned port;
    const int listener = listenLoopback(port);
    Notices notes;
    hSocket::get()->connect("127.0.0.1", port);
    const int peer = ::accept(listener, nullptr, nullptr);  // never read
    while (notes.last.empty()) frames(1ms);
    const double before = residentMb();
    static char buffer[10240];
    const auto start = Clock::now();
    size_t queued = 0;
    double largest = 0, endedAt = 0;
    std::string ended;
    while (since(start) < 10) {
        if (hSocket::get()->getState() == hSocket::kConnected) {
            hSocket::get()->send(buffer, sizeof buffer);
            queued += sizeof buffer;
        }
        engine::Director::getInstance()->stepFrame();
        if (ended.empty() && notes.last != hSocket::kNotiConnected) {
            ended = notes.last;
            endedAt = since(start);
        }
        largest = std::max(largest, residentMb() - before);
        std::this_thread::sleep_for(16ms);
    }
    std::printf("stalled-peer: %.1f MB queued (%.0f KB/s while open); resident grew by at most %.1f MB and "
                "by %.1f MB at the end; connection %s\n",
                mb(double(queued)), double(queued) / 1024.0 / (ended.empty() ? 10 : endedAt), largest,
                residentMb() - before,
                ended.empty() ? "still open" : ("ended at " + std::to_string(endedAt) + " s with " + ended).c_str());
    hSocket::get()->close();
    ::close(peer);
    frames(200ms);
    ::close(listener);
    return 0;
}

int resolve(const char* host) {
    // The name server of this run: takes every question and never answers.
    const int silent = ::socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in dns = loopback(53);
    if (::bind(silent, reinterpret_cast<const sockaddr*>(&dns), sizeof dns) != 0)
        std::fprintf(stderr, "resolve: cannot open the silent name server on 127.0.0.1:53 (%s)\n", std::strerror(errno));
    Notices notes;
    const auto start = Clock::now();
    hSocket::get()->connect(host, 80);
    const double blocked = since(start);
    while (notes.last.empty() && since(start) < 60) frames(1ms);
    std::printf("resolve: connect() held the main thread %.3f s; \"%s\" after %.2f s\n", blocked,
                notes.last.c_str(), std::chrono::duration<double>(notes.at - start).count());
    ::close(silent);
    return 0;
}

int acceptQueue() {
    unsigned port;
    const int listener = listenLoopback(port, 0);
    const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(port);
    ::connect(filler, reinterpret_cast<const sockaddr*>(&a), sizeof a);  // fills the queue, never accepted
    Notices notes;
    const auto start = Clock::now();
    hSocket::get()->connect("127.0.0.1", port);
    while (notes.last.empty() && since(start) < 300) frames(5ms);
    std::printf("accept-queue: state stayed \"connecting\" %.2f s, then \"%s\"\n",
                std::chrono::duration<double>(notes.at - start).count(), notes.last.c_str());
    ::close(filler);
    ::close(listener);
    return 0;
}

int png(const std::string& which) {
    std::string file = "\x89PNG\r\n\x1a\n";
    // IHDR of 16384 x 16384, 8-bit RGBA, and IEND, checksums included: 45 bytes.
    file += std::string("\0\0\0\x0dIHDR\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0\xa9\xc8\x10\x84", 25);
    file += std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    engine::Image out;
    const double before = peakMb();
    bool ok;
    if (which == "sdl") {
        engine::SdlImageDecoder decoder;
        ok = decoder.decode(file, out);
    } else {
        engine::NullImageDecoder decoder;
        ok = decoder.decode(file, out);
    }
    std::printf("png %s: %zu-byte file %s; peak memory grew by %.0f MB\n", which.c_str(), file.size(),
                ok ? "decoded" : "refused", peakMb() - before);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "http-reply") return httpReply();
    if (what == "flood") return flood();
    if (what == "stalled-peer") return stalledPeer();
    if (what == "resolve" && argc > 2) return resolve(argv[2]);
    if (what == "accept-queue") return acceptQueue();
    if (what == "png" && argc > 2) return png(argv[2]);
    std::fprintf(stderr,
                 "usage: kelo-abuse http-reply | flood | stalled-peer | accept-queue | png null|sdl | resolve HOST\n"
                 "resolve wants the resolver pointed at 127.0.0.1, e.g. in a namespace of its own:\n"
                 "  echo nameserver 127.0.0.1 > /tmp/resolv.conf\n"
                 "  unshare -rmn sh -c 'ip link set lo up && mount --bind /tmp/resolv.conf /etc/resolv.conf &&\n"
                 "                      kelo-abuse resolve kelo-silent.test'\n");
    return 2;
}
