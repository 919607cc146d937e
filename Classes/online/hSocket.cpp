// The socket transport: connection set-up, the receiving and sending threads, the main-thread
// dispatchers behind the four notifications, and the field splitter.
#include "online/hSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/Director.h"
#include "engine/FreedMemory.h"
#include "engine/NotificationCenter.h"
#include "online/hSocketData.h"

namespace {

constexpr size_t kReadBytes = 4096;

// Thread names show in debuggers and process listings, and let tests see the threads go.
void nameThread(const char* name) { pthread_setname_np(pthread_self(), name); }

void logLine(const char* line) { std::fprintf(stderr, "%s\n", line); }

// The server's IPv4 address: the first address the name resolves to, else the name read as dotted
// text. False when neither gives an address (or the port does not fit), so connecting must fail.
bool resolveAddress(hSocket::NameLookup lookup, const std::string& host, unsigned port, sockaddr_in& address) {
    address = {};
    address.sin_family = AF_INET;
    if (port > 0xffff) return false;
    address.sin_port = htons(uint16_t(port));
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (lookup(host.c_str(), nullptr, &hints, &found) == 0 && found) {
        address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
        return true;
    }
    return inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1;
}

int static_create_socket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }

ssize_t static_receive(int fd, unsigned char* buffer, size_t size) {
    ssize_t n;
    do n = ::recv(fd, buffer, size, 0);
    while (n < 0 && errno == EINTR);
    return n;
}

// Sends every byte; a blocking send only comes back short when interrupted, so the rest follows.
// No SIGPIPE: a peer that has gone is a failed send, not the end of the program.
bool static_send(int fd, const unsigned char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t n = ::send(fd, bytes, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        length -= size_t(n);
    }
    return true;
}

void static_closeSocket(int fd) { ::shutdown(fd, SHUT_RDWR); }

bool hasEnded(int state) { return state == hSocket::kClosed || state == hSocket::kError; }

}  // namespace

// Everything one connection's two threads share. Each `connect` makes a new one, so threads of an
// earlier connection only ever touch their own socket, queues and flags; the main thread drops
// whatever they report once their connection is no longer the current one.
struct hSocket::Connection {
    // Written before the threads start.
    std::string host;
    bool hostGiven = false;
    unsigned port = 0;
    NameLookup lookup = nullptr;
    std::chrono::milliseconds sendPause{100};
    std::chrono::steady_clock::time_point connectDeadline;

    std::atomic<int> state{kIdle};
    std::atomic<bool> everConnected{false};  // the state went through kConnected (set as it leaves it)

    // The descriptor is closed by the last of the two threads to leave, so it is never reused
    // while one of them could still read or send on it.
    std::mutex fdLock;
    int fd = -1;
    bool closeRequested = false;
    int threadsLeft = 2;

    std::mutex sendLock;
    std::condition_variable sendWake;
    std::deque<engine::RefPtr<hSocketData>> sendQueue;
    size_t sendQueued = 0;  // bytes in sendQueue
    bool senderAwake = true;

    std::mutex receiveLock;
    std::deque<engine::RefPtr<hSocketData>> receiveQueue;
    size_t receiveQueued = 0;  // bytes in receiveQueue

    // Wake-up requests: raised by any thread, lowered by their dispatcher on the main thread.
    std::atomic<bool> connectDispatch{false};
    std::atomic<bool> receiveDispatch{false};
    int announced = kIdle;  // main thread: the last state a notification was posted for
};

hSocket* hSocket::get() {
    static hSocket* socket = new hSocket();
    return socket;
}

int hSocket::getState() const { return current_ ? current_->state.load() : kIdle; }

void hSocket::connect(const char* host, const unsigned& port) {
    if (current_) requestClose(*current_);
    auto c = std::make_shared<Connection>();
    c->hostGiven = host != nullptr;
    if (host) c->host = host;
    c->port = port;
    c->lookup = nameLookup_ ? nameLookup_ : ::getaddrinfo;
    c->sendPause = sendPause_;
    c->connectDeadline = std::chrono::steady_clock::now() + connectTimeout_;
    current_ = c;
    try {
        std::thread(thread_createSocket, c).detach();
    } catch (const std::system_error&) {
        logLine("failed creating socket");
        leaveThread(*c);
        leaveThread(*c);
        changeState(c, kIdle, kError);
        return;
    }
    try {
        std::thread(thread_send, c).detach();
    } catch (const std::system_error&) {
        logLine("failed creating socket");
        changeState(c, kIdle, kError);
        requestClose(*c);
        leaveThread(*c);
    }
}

void hSocket::send(const void* data, const unsigned& length) {
    if (!current_ || current_->state.load() != kConnected) {
        engine::NotificationCenter::getInstance()->postNotification(kNotiError);
        return;
    }
    Connection& c = *current_;
    bool awake, full;
    {
        std::lock_guard<std::mutex> lock(c.sendLock);
        full = length > kSendQueueBytes - c.sendQueued;
        if (!full) {
            c.sendQueue.push_back(engine::make<hSocketData>(data, length));
            c.sendQueued += length;
        }
        awake = c.senderAwake;
    }
    if (full) overflow(current_, "Socket send queue was full.");
    else if (!awake) c.sendWake.notify_one();
}

void hSocket::close() {
    if (current_) requestClose(*current_);
}

void hSocket::requestClose(Connection& c) {
    std::lock_guard<std::mutex> lock(c.fdLock);
    c.closeRequested = true;
    if (c.fd >= 0) static_closeSocket(c.fd);
}

void hSocket::leaveThread(Connection& c) {
    std::lock_guard<std::mutex> lock(c.fdLock);
    if (--c.threadsLeft == 0 && c.fd >= 0) {
        ::close(c.fd);
        c.fd = -1;
    }
}

// Moves the state on only from `from`, so each change happens once whichever thread sees the end
// first; the change is then announced, and the sending thread is woken: it waits for the connection
// to be made (or its time to run out), and an ending lets it leave.
bool hSocket::changeState(const ConnectionPtr& c, int from, int to) {
    // Only a thread that saw the connection made ends it from kConnected; marked before the change,
    // the mark is seen by whoever sees the change.
    if (from == kConnected) c->everConnected = true;
    if (!c->state.compare_exchange_strong(from, to)) return false;
    { std::lock_guard<std::mutex> lock(c->sendLock); }
    c->sendWake.notify_all();
    if (!c->connectDispatch.exchange(true))
        engine::Director::getInstance()->runOnMainThread([c] { get()->dispatchConnectCallbacks(*c); });
    return true;
}

// A queue passed its bound: the connection ends as failed, and neither queue keeps its bytes.
void hSocket::overflow(const ConnectionPtr& c, const char* which) {
    logLine(which);
    changeState(c, kConnected, kError);
    requestClose(*c);
    std::deque<engine::RefPtr<hSocketData>> dropped;
    {
        std::lock_guard<std::mutex> lock(c->sendLock);
        dropped.swap(c->sendQueue);
        c->sendQueued = 0;
    }
    {
        std::lock_guard<std::mutex> lock(c->receiveLock);
        std::deque<engine::RefPtr<hSocketData>> received;
        received.swap(c->receiveQueue);
        c->receiveQueued = 0;
        dropped.insert(dropped.end(), std::make_move_iterator(received.begin()), std::make_move_iterator(received.end()));
    }
    dropped.clear();
    // The allocator keeps freed buffers for reuse; megabytes of them go back to the system at once.
    engine::returnFreedMemory();
}

void hSocket::raiseReceiveDispatch(const ConnectionPtr& c) {
    if (!c->receiveDispatch.exchange(true))
        engine::Director::getInstance()->runOnMainThread([c] { get()->dispatchResponseCallbacks(*c); });
}

void hSocket::thread_createSocket(ConnectionPtr c) {
    nameThread("hSocket recv");
    // The lookup may wait long on a name server; here it holds up no frame.
    sockaddr_in address{};
    const bool addressValid = c->hostGiven && resolveAddress(c->lookup, c->host, c->port, address);
    const int fd = static_create_socket();
    if (fd < 0) {
        logLine("Socket open was failed.");
        changeState(c, kIdle, kError);
        leaveThread(*c);
        return;
    }
    bool cancelled;
    {
        std::lock_guard<std::mutex> lock(c->fdLock);
        c->fd = fd;
        cancelled = c->closeRequested;
    }
    if (cancelled || !addressValid ||
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        logLine("Socket connect was failed.");
        static_closeSocket(fd);
        changeState(c, kIdle, kError);
        leaveThread(*c);
        return;
    }
    if (!changeState(c, kIdle, kConnected)) {  // the sending thread could not be started
        leaveThread(*c);
        return;
    }
    {
        // A close that came while connecting may have found the socket not yet connected.
        std::lock_guard<std::mutex> lock(c->fdLock);
        if (c->closeRequested) static_closeSocket(fd);
    }
    unsigned char buffer[kReadBytes];
    for (;;) {
        const ssize_t n = static_receive(fd, buffer, sizeof buffer);
        if (n > 0) {
            bool full;
            {
                std::lock_guard<std::mutex> lock(c->receiveLock);
                full = size_t(n) > kReceiveQueueBytes - c->receiveQueued;
                if (!full) {
                    c->receiveQueue.push_back(engine::make<hSocketData>(buffer, uint32_t(n)));
                    c->receiveQueued += size_t(n);
                }
            }
            if (full) {
                overflow(c, "Socket receive queue was full.");
                break;
            }
            raiseReceiveDispatch(c);
        }
        if (hasEnded(c->state.load())) break;
        if (n <= 0) {
            changeState(c, kConnected, kClosed);
            break;
        }
    }
    leaveThread(*c);
}

void hSocket::thread_send(ConnectionPtr c) {
    nameThread("hSocket send");
    // Nothing is sent before the connection is made; meanwhile this thread keeps its time limit.
    bool inTime;
    {
        std::unique_lock<std::mutex> lock(c->sendLock);
        inTime = c->sendWake.wait_until(lock, c->connectDeadline, [&] { return c->state.load() != kIdle; });
    }
    if (!inTime && changeState(c, kIdle, kError)) {
        logLine("Socket connect was timed out.");
        requestClose(*c);
    }
    for (;;) {
        engine::RefPtr<hSocketData> next;
        {
            std::unique_lock<std::mutex> lock(c->sendLock);
            while (c->sendQueue.empty() && !hasEnded(c->state.load())) {
                c->senderAwake = false;
                c->sendWake.wait(lock);
            }
            c->senderAwake = true;
            if (hasEnded(c->state.load())) break;
            next = std::move(c->sendQueue.front());
            c->sendQueue.pop_front();
            c->sendQueued -= next->length();
        }
        const bool sent = static_send(c->fd, next->bytes(), next->length());
        next.reset();
        if (hasEnded(c->state.load())) break;
        if (!sent) {
            // The reading thread may still be waiting on a healthy-looking socket: end it too.
            changeState(c, kConnected, kClosed);
            requestClose(*c);
            break;
        }
        // The pause between two sends; an ending connection cuts it short. Without a pause there is
        // no wait at all: even an expired timed wait costs the timer's slack.
        if (c->sendPause.count() == 0) continue;
        std::unique_lock<std::mutex> lock(c->sendLock);
        if (c->sendWake.wait_for(lock, c->sendPause, [&] { return hasEnded(c->state.load()); })) break;
    }
    {
        std::lock_guard<std::mutex> lock(c->sendLock);
        c->senderAwake = false;
        std::deque<engine::RefPtr<hSocketData>>().swap(c->sendQueue);
        c->sendQueued = 0;
    }
    leaveThread(*c);
}

// States only move 0 -> 1 -> 2, 0 -> 1 -> 3 (a queue overflowed) or 0 -> 3, so a change that went
// by between two frames (connected and closed at once) is still announced, in order, one
// notification per change. The bytes read before a close are handed over before it is announced.
void hSocket::dispatchConnectCallbacks(Connection& c) {
    c.connectDispatch = false;
    const int state = c.state.load();
    while (isCurrent(c) && c.announced != state) {
        const int next = c.announced == kIdle && hasEnded(state) && c.everConnected ? kConnected : state;
        if (next == kClosed) {
            dispatchResponseCallbacks(c);
            if (!isCurrent(c)) return;
        }
        c.announced = next;
        const char* name = next == kConnected ? kNotiConnected : next == kClosed ? kNotiClosed : kNotiError;
        engine::NotificationCenter::getInstance()->postNotification(name);
    }
}

// Subscribers run outside `receiveLock`, so the reading thread never waits on the game's handlers.
void hSocket::dispatchResponseCallbacks(Connection& c) {
    c.receiveDispatch = false;
    std::deque<engine::RefPtr<hSocketData>> batch;
    {
        std::lock_guard<std::mutex> lock(c.receiveLock);
        batch.swap(c.receiveQueue);
        c.receiveQueued = 0;
    }
    // A connection that failed (a queue overflowed) hands nothing over, even bytes read before the
    // failure whose drop has not happened yet.
    if (c.state.load() == kError) return;
    for (const auto& data : batch) {
        if (!isCurrent(c)) return;  // a subscriber started a new connection
        engine::NotificationCenter::getInstance()->postNotification(kNotiReceived, data.get());
    }
}

hSocket::Fields hSocket::Split(std::string_view text, int separator) {
    Fields fields;
    const char sep = char(separator);
    for (int i = 0; i < kSplitFields && !text.empty(); ++i) {
        const size_t at = text.find(sep);
        if (at == std::string_view::npos) {
            fields[i] = std::string(text);
            break;
        }
        fields[i] = std::string(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    return fields;
}
