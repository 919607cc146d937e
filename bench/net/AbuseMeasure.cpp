// kelo-abuse <measurement>: repeats, on loopback, what a hostile peer did to the network code and
// the picture reader, and prints the figures (memory in MB, times in seconds).
//   http-reply [unannounced]  a reply of 512 MB to the HTTP client (its length in the header, or
//                   not): peak memory, and how the request ended
//   flood           a peer writing as fast as it can while the main thread stalls for 1 s
//   stalled-peer    a peer that never reads while the game keeps sending for 10 s
//   resolve <host>  connect to a name whose name server never answers (run it where the resolver
//                   points at the silent server this program opens on 127.0.0.1:53, see --help)
//   accept-queue    connect to a server whose accept queue is full
//   png null|sdl    decode a 45-byte PNG whose header claims 16384 x 16384
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "LoopbackPeer.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/NotificationCenter.h"
#include "engine/NullBackend.h"
#include "engine_sdl/SdlImageIO.h"
#include "online/hSocket.h"

namespace {

using Clock = std::chrono::steady_clock;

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

int httpReply(bool announced) {
    constexpr size_t kBody = size_t(512) << 20;
    LoopbackPeer peer;
    std::atomic<size_t> written{0};
    std::thread server([&] {
        auto link = peer.accept();
        std::string request;
        if (!link || !link->readSome(request, 5s)) return;
        // Unannounced, the body's end is the end of the connection.
        link->writeAll(announced ? "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBody) + "\r\n\r\n"
                                 : std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"));
        const std::string chunk(1 << 16, 'x');
        while (written < kBody && link->writeAll(chunk)) written += chunk.size();
    });
    engine::HttpClient::getInstance()->setTimeout(120);
    bool done = false;
    engine::HttpResponse result;
    const auto start = Clock::now();
    engine::HttpClient::getInstance()->get("http://127.0.0.1:" + std::to_string(peer.port()) + "/big", "big",
                                           [&](engine::HttpClient*, const engine::HttpResponse& r) {
                                               result = r;
                                               done = true;
                                           });
    while (!done) {
        engine::Director::getInstance()->stepFrame();
        std::this_thread::sleep_for(1ms);
    }
    std::printf("http-reply (%s): %s after %.2f s, %.1f MB of body kept, server wrote %.1f MB; peak %.0f MB (%s)\n",
                announced ? "length announced" : "length unannounced", result.succeeded ? "succeeded" : "failed", since(start), mb(double(result.data.size())),
                mb(double(written)), peakMb(), result.errorBuffer.c_str());
    result = {};
    server.join();
    return 0;
}

int flood() {
    LoopbackPeer peer;
    std::atomic<bool> stop{false};
    std::atomic<size_t> written{0};
    std::thread writer([&] {
        auto link = peer.accept();
        const std::string chunk(1 << 16, '\0');
        while (link && !stop && link->writeAll(chunk)) written += chunk.size();
    });
    Notices notes;
    hSocket::get()->connect("127.0.0.1", peer.port());
    while (notes.last.empty()) frames(1ms);
    const double before = residentMb();
    std::this_thread::sleep_for(1s);  // the main thread stalls: no frame runs
    const double stalled = residentMb();
    frames(1s);
    const double after = residentMb();
    stop = true;
    hSocket::get()->close();
    frames(200ms);
    writer.join();
    std::printf("flood: peer wrote %.0f MB; resident %.0f MB before the stall, %.0f MB after it, %.0f MB after "
                "a second of frames; peak %.0f MB; %ld reads delivered; last notice %s\n",
                mb(double(written)), before, stalled, after, peakMb(), notes.received, notes.last.c_str());
    return 0;
}

int stalledPeer() {
    LoopbackPeer peer;
    Notices notes;
    hSocket::get()->connect("127.0.0.1", peer.port());
    auto link = peer.accept();  // never read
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
    frames(200ms);
    return 0;
}

int resolve(const char* host) {
    SilentNameServer silent(53);  // where the resolver of this run asks
    Notices notes;
    const auto start = Clock::now();
    hSocket::get()->connect(host, 80);
    const double blocked = since(start);
    while (notes.last.empty() && since(start) < 60) frames(1ms);
    std::printf("resolve: connect() held the main thread %.3f s; \"%s\" after %.2f s\n", blocked,
                notes.last.c_str(), std::chrono::duration<double>(notes.at - start).count());
    return 0;
}

int acceptQueue() {
    LoopbackPeer peer(0);
    peer.fillBacklog();
    Notices notes;
    const auto start = Clock::now();
    hSocket::get()->connect("127.0.0.1", peer.port());
    while (notes.last.empty() && since(start) < 300) frames(5ms);
    std::printf("accept-queue: state stayed \"connecting\" %.2f s, then \"%s\"\n",
                std::chrono::duration<double>(notes.at - start).count(), notes.last.c_str());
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
    if (what == "http-reply") return httpReply(argc < 3 || std::string(argv[2]) != "unannounced");
    if (what == "flood") return flood();
    if (what == "stalled-peer") return stalledPeer();
    if (what == "resolve" && argc > 2) return resolve(argv[2]);
    if (what == "accept-queue") return acceptQueue();
    if (what == "png" && argc > 2) return png(argv[2]);
    std::fprintf(stderr,
                 "usage: kelo-abuse http-reply [unannounced] | flood | stalled-peer | accept-queue | png null|sdl | resolve HOST\n"
                 "resolve wants the resolver pointed at 127.0.0.1, e.g. in a namespace of its own:\n"
                 "  echo nameserver 127.0.0.1 > /tmp/resolv.conf\n"
                 "  unshare -rmn sh -c 'ip link set lo up && mount --bind /tmp/resolv.conf /etc/resolv.conf &&\n"
                 "                      kelo-abuse resolve kelo-silent.test'\n");
    return 2;
}
