// The loopback peer of the socket tests, over plain POSIX sockets with poll-bounded waits.
#include "LoopbackPeer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <resolv.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

// Only the low 16 bits of `port` survive the cast, so a caller must pass a value below 65536. Port
// 0, given to bind, lets the kernel pick a free port, which boundPort then reads back.
sockaddr_in loopback(unsigned port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Asks the kernel for the port `fd` really has, because after a bind to port 0 the number in the
// caller's address is still 0. The answer comes in network order, hence ntohs.
unsigned boundPort(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) throw std::runtime_error("getsockname");
    return ntohs(a.sin_port);
}

// Returns a TCP socket that is bound but not yet listening, and the caller owns the descriptor.
// LoopbackPeer goes on to listen on it, while RefusingPort leaves it as it is.
int bindLoopback() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    const sockaddr_in a = loopback(0);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind");
    return fd;
}

// True when `fd` is readable before `deadline`.
bool waitReadable(int fd, Clock::time_point deadline) {
    for (;;) {
        // The time left is worked out afresh on each pass, so an interrupted poll does not start
        // the whole wait again. The cast cuts towards zero: with 0.4 ms left, or 0.4 ms overdue,
        // the count is 0 and poll still looks once without waiting.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, int(left.count()));
        // A hang-up or a socket error also makes poll return a positive count. That counts as
        // readable here, and the recv or accept that follows reports what really happened.
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}

// 1 data appended, 0 end of stream, -1 timeout or error.
int readOnce(int fd, std::string& out, Clock::time_point deadline) {
    if (!waitReadable(fd, deadline)) return -1;
    char buffer[65536];
    ssize_t n;
    do n = ::recv(fd, buffer, sizeof buffer, 0);
    while (n < 0 && errno == EINTR);
    // A positive count may be less than the sender wrote at once, since TCP keeps no message
    // borders. Callers that need a given size have to loop.
    if (n > 0) {
        out.append(buffer, size_t(n));
        return 1;
    }
    return n == 0 ? 0 : -1;
}

}  // namespace

PeerLink::~PeerLink() { close(); }

bool PeerLink::writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would end the whole test process.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // The kernel may take only part of the bytes: if 3000 of 8000 went out, the view now
        // starts at the 3001st and the loop sends the other 5000.
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

bool PeerLink::readSome(std::string& out, std::chrono::milliseconds timeout) {
    return readOnce(fd_, out, Clock::now() + timeout) == 1;
}

bool PeerLink::readExactly(std::string& out, size_t size, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // Bytes already in `out` count towards `size`, so a caller can go on with a partly filled
    // string. One read takes whatever is there, up to the buffer's size, so `out` can end up
    // longer than `size`. The deadline is shared by the reads and not renewed for each.
    while (out.size() < size)
        if (readOnce(fd_, out, deadline) != 1) return false;
    return true;
}

bool PeerLink::readUntilEnd(std::string& out, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const int r = readOnce(fd_, out, deadline);
        // Only an orderly end of stream gives true. A reset connection makes recv fail, which
        // comes back as -1 and is reported like a time-out.
        if (r == 0) return true;
        if (r < 0) return false;
    }
}

void PeerLink::close() {
    if (fd_ >= 0) ::close(fd_);
    // The -1 lets the destructor run after an explicit close without closing a descriptor number
    // that something else may have been given since.
    fd_ = -1;
}

LoopbackPeer::LoopbackPeer(int backlog) {
    listener_ = bindLoopback();
    if (::listen(listener_, backlog) != 0) throw std::runtime_error("listen");
    port_ = boundPort(listener_);
}

LoopbackPeer::~LoopbackPeer() {
    if (filler_ >= 0) ::close(filler_);
    ::close(listener_);
}

std::unique_ptr<PeerLink> LoopbackPeer::accept(std::chrono::milliseconds timeout) {
    // A listener becomes readable when a connection is pending, so the wait happens in poll, where
    // it is bounded, and not in accept4.
    if (!waitReadable(listener_, Clock::now() + timeout)) return nullptr;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<PeerLink>(fd);
}

void LoopbackPeer::fillBacklog() {
    // Linux treats the queue as full only when it holds more than the backlog, so a backlog of 0
    // has room for this one connection. The connect returns as soon as the kernel has finished the
    // handshake, with no accept needed. The descriptor stays open until the destructor.
    filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = loopback(port_);
    if (::connect(filler_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error("filler connect");
}

// The returned link is a temporary, so the accepted side is closed again at the end of the
// statement and the queue has room.
void LoopbackPeer::drainBacklog() { accept(1s); }

// The order of the members in the class matters: `fd_` is initialised first, and `port_` is read
// from it.
RefusingPort::RefusingPort() : fd_(bindLoopback()), port_(boundPort(fd_)) {}

RefusingPort::~RefusingPort() { ::close(fd_); }

namespace {
// Carries the port from the constructor to the static lookup, which has no object to ask. It is
// atomic because the lookup may run on another thread than the one that made the server.
std::atomic<unsigned> silentPort{0};
}  // namespace

// The socket is bound but nothing reads from it. Questions are therefore delivered and left lying,
// where an unbound port could be reported back to the asker as unreachable at once.
SilentNameServer::SilentNameServer(unsigned port) : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    const sockaddr_in a = loopback(port);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("udp bind");
    silentPort = boundPort(fd_);
}

SilentNameServer::~SilentNameServer() { ::close(fd_); }

int SilentNameServer::lookup(const char* node, const char* service, const addrinfo* hints, addrinfo** found) {
    // The resolver state is the calling thread's own: this changes no other lookup.
    res_init();
    _res.options |= RES_NORELOAD;  // keep these servers even if the system's file changes
    // res_init has just loaded the system's own servers, so these lines must come after it.
    // Cutting the list to one entry and overwriting that entry leaves the silent server as the
    // only one to ask.
    _res.nscount = 1;
    _res.nsaddr_list[0] = loopback(silentPort);
    _res.retrans = 1;
    _res.retry = 1;
    return ::getaddrinfo(node, service, hints, found);
}
