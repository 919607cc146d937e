// The game's one TCP client: connects to the game server, moves bytes on two threads of its own and
// reports on the main thread as the notifications named below; plus the field splitter `Split`.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct addrinfo;

class hSocket {
public:
    // Values of the connection state.
    static constexpr int kIdle = 0;       // connecting (or nothing started yet)
    static constexpr int kConnected = 1;
    static constexpr int kClosed = 2;     // the peer closed, a read or send failed, or `close` took effect
    static constexpr int kError = 3;      // the connection could not be made in time, or a queue overflowed

    // Bytes each queue may hold: received bytes the main thread has not taken yet, and bytes waiting
    // to be sent. Passing either ends the connection with "hSocketNotiError" and drops the queues.
    static constexpr size_t kReceiveQueueBytes = size_t(4) << 20;
    static constexpr size_t kSendQueueBytes = size_t(4) << 20;

    // Notification names, posted on the main thread. Only "hSocketNotiReceived" carries an object:
    // the hSocketData of one read.
    static constexpr const char* kNotiConnected = "hSocketNotiConnected";
    static constexpr const char* kNotiClosed = "hSocketNotiClosed";
    static constexpr const char* kNotiError = "hSocketNotiError";
    static constexpr const char* kNotiReceived = "hSocketNotiReceived";

    static constexpr int kSplitFields = 30;
    using Fields = std::array<std::string, kSplitFields>;

    // The one transport of the run, created on first use and never destroyed. Main thread.
    static hSocket* get();

    // Starts a connection to `host` (a name, or dotted text when it does not resolve) and `port`; the
    // name is looked up on the receiving thread, so this returns at once. An earlier connection still
    // open is shut down first; nothing of it is reported afterwards. Exactly one of
    // "hSocketNotiConnected" / "hSocketNotiError" follows at a later frame: the error when the
    // connection is not made within the connect time-out. Main thread.
    void connect(const char* host, const unsigned& port);
    // Queues a copy of `length` bytes for the sending thread, which sends one buffer per pause.
    // While not connected, posts "hSocketNotiError" before returning and drops the bytes. Main thread.
    void send(const void* data, const unsigned& length);
    // Shuts the connection down in both directions. Changes no state and posts nothing itself: the
    // connection's end arrives as "hSocketNotiClosed" (or "hSocketNotiError" while still connecting).
    // Main thread.
    void close();
    // The current connection's state (kIdle before the first `connect`). Main thread.
    int getState() const;

    // The pause the sending thread takes after each send, for connections started from now on
    // (100 ms in the game: at most ten sends a second). Main thread.
    void setSendPause(std::chrono::milliseconds pause) { sendPause_ = pause; }
    // The time a connection may take from `connect` to connected, name lookup included, for
    // connections started from now on (10 s in the game). Main thread.
    void setConnectTimeout(std::chrono::milliseconds timeout) { connectTimeout_ = timeout; }
    // The name lookup of connections started from now on, with getaddrinfo's contract (null:
    // getaddrinfo itself); lets tests put a name server of their own behind it. Main thread.
    using NameLookup = int (*)(const char* node, const char* service, const addrinfo* hints, addrinfo** found);
    void setNameLookup(NameLookup lookup) { nameLookup_ = lookup; }

    // The first 30 fields of `text` cut at each `separator` byte; empty fields are kept, a separator
    // at the very end adds none, fields not present are empty. Any thread.
    static Fields Split(std::string_view text, int separator);

private:
    struct Connection;
    using ConnectionPtr = std::shared_ptr<Connection>;

    hSocket() = default;

    static void thread_createSocket(ConnectionPtr c);
    static void thread_send(ConnectionPtr c);
    static bool changeState(const ConnectionPtr& c, int from, int to);
    static void raiseReceiveDispatch(const ConnectionPtr& c);
    static void leaveThread(Connection& c);
    static void requestClose(Connection& c);
    static void overflow(const ConnectionPtr& c, const char* which);

    void dispatchConnectCallbacks(Connection& c);
    void dispatchResponseCallbacks(Connection& c);
    bool isCurrent(const Connection& c) const { return current_.get() == &c; }

    ConnectionPtr current_;  // main thread only
    std::chrono::milliseconds sendPause_{100};
    std::chrono::milliseconds connectTimeout_{10000};
    NameLookup nameLookup_ = nullptr;
};
