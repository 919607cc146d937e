// A TCP peer on 127.0.0.1 for the socket tests: a listener and its accepted links, every wait bounded.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace std::chrono_literals;

struct addrinfo;

// One accepted connection, seen from the server's side.
class PeerLink {
public:
    explicit PeerLink(int fd) : fd_(fd) {}
    ~PeerLink();
    PeerLink(const PeerLink&) = delete;
    PeerLink& operator=(const PeerLink&) = delete;

    // Writes every byte in one go as far as the kernel allows; false if the client has gone.
    bool writeAll(std::string_view bytes);
    // What arrives within `timeout`, appended to `out`; false on timeout or end of stream.
    bool readSome(std::string& out, std::chrono::milliseconds timeout);
    // Reads until `out` holds `size` bytes or `timeout` passes in all; true when it got them.
    bool readExactly(std::string& out, size_t size, std::chrono::milliseconds timeout);
    // Reads (keeping the bytes in `out`) until the client closes; true if that happened in time.
    bool readUntilEnd(std::string& out, std::chrono::milliseconds timeout);
    // Closes this side; the client reads the end of the stream.
    void close();

private:
    int fd_;
};

class LoopbackPeer {
public:
    // Listens on an unused loopback port. `backlog` 0 lets a single pending connection fill the
    // queue (see fillBacklog).
    explicit LoopbackPeer(int backlog = 64);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    unsigned port() const { return port_; }
    // The next connection, or null if none comes within `timeout`.
    std::unique_ptr<PeerLink> accept(std::chrono::milliseconds timeout = 5s);
    // With backlog 0: makes one connection of the test's own that waits unaccepted, so the kernel
    // drops further handshakes and a client stays in "connecting" until the queue frees (~1 s).
    void fillBacklog();
    // Accepts and drops the connection made by fillBacklog.
    void drainBacklog();

private:
    int listener_ = -1;
    unsigned port_ = 0;
    int filler_ = -1;
};

// A loopback port held bound but not listening while this lives: connecting to it is refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    unsigned port() const { return port_; }

private:
    int fd_;
    unsigned port_;
};

// A name server on a loopback UDP port (`port`, or any free one) that takes every question and
// never answers.
class SilentNameServer {
public:
    explicit SilentNameServer(unsigned port = 0);
    ~SilentNameServer();
    SilentNameServer(const SilentNameServer&) = delete;
    SilentNameServer& operator=(const SilentNameServer&) = delete;
    // getaddrinfo asking only the silent server, once, waiting a second: for hSocket::setNameLookup.
    // Names outside the hosts file wait that second and are not found. One server at a time.
    static int lookup(const char* node, const char* service, const addrinfo* hints, addrinfo** found);

private:
    int fd_;
};
