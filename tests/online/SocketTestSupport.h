// What the socket tests share: a recorder of the transport's notifications, frame pumping bounded
// in real time, counts of the process's threads and descriptors, and the fixture tying them up.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "LoopbackPeer.h"
#include "online/hSocket.h"

// The notification names as the recorder's `names()` lists them.
inline const std::string kConnected = hSocket::kNotiConnected;
inline const std::string kClosed = hSocket::kNotiClosed;
inline const std::string kError = hSocket::kNotiError;
inline const std::string kReceived = hSocket::kNotiReceived;

struct Notice {
    std::string name;
    std::string bytes;  // the received bytes, for "hSocketNotiReceived"
};

// Listens to the four notifications while it lives, in the order they are posted.
class NoticeRecorder {
public:
    NoticeRecorder();
    ~NoticeRecorder();
    NoticeRecorder(const NoticeRecorder&) = delete;
    NoticeRecorder& operator=(const NoticeRecorder&) = delete;

    const std::vector<Notice>& notices() const { return notices_; }
    std::vector<std::string> names() const;
    int count(const std::string& name) const;
    // Every received byte, in order.
    std::string received() const;
    size_t receivedSize() const { return receivedSize_; }
    void clear() {
        notices_.clear();
        receivedSize_ = 0;
    }
    // Called for each notice as it is posted (inside the post, on the main thread).
    std::function<void(const Notice&)> onNotice;

private:
    std::vector<Notice> notices_;
    size_t receivedSize_ = 0;
};

// Runs Director frames until `done` holds or `bound` of real time has passed; true if it holds.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = 5s);
// Runs Director frames for `span` of real time.
void pumpFor(std::chrono::milliseconds span);

// Threads of the transport still running (they carry the names "hSocket recv" / "hSocket send").
int socketThreadCount();
int descriptorCount();

// A clean Director per test; at the end the current connection is closed, its threads waited for
// and the transport's settings put back.
class SocketTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Pumps frames until no thread of the transport is left.
    bool threadsGoneWithin(std::chrono::milliseconds bound);
    // Connects to `peer`, waits for the "connected" notice and returns the peer's side (null on failure).
    std::unique_ptr<PeerLink> connectTo(LoopbackPeer& peer, const NoticeRecorder& notes);
};
