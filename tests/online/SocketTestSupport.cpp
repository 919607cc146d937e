// The socket tests' recorder, frame pump and process counts.
#include "SocketTestSupport.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "online/hSocket.h"
#include "online/hSocketData.h"

namespace {

// Counts the names that do not start with a dot, which leaves out "." and "..". A directory that
// cannot be opened gives -1, so a failure is not mistaken for an empty one.
int entriesIn(const char* dir) {
    DIR* d = opendir(dir);
    if (!d) return -1;
    int n = 0;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') ++n;
    closedir(d);
    return n;
}

}  // namespace

NoticeRecorder::NoticeRecorder() {
    auto* center = engine::NotificationCenter::getInstance();
    for (const char* name : {hSocket::kNotiConnected, hSocket::kNotiClosed, hSocket::kNotiError, hSocket::kNotiReceived}) {
        // `this` is the key under which the observers are registered, and the destructor removes
        // them by it. Without that removal a later post would call into a dead recorder.
        center->addObserver(this, name, [this, name](engine::Ref* object) {
            Notice n{name, {}};
            // Notices posted without an hSocketData object keep empty bytes, so received() can
            // join the bytes of the whole list without looking at names.
            if (auto* data = dynamic_cast<hSocketData*>(object)) n.bytes = std::string(data->view());
            receivedSize_ += n.bytes.size();
            notices_.push_back(n);
            // The callback comes last, so it already finds the notice recorded. It gets the local
            // `n` and not the stored element, because a callback that connects or sends can post
            // again, and the vector may then move its elements.
            if (onNotice) onNotice(n);
        });
    }
}

NoticeRecorder::~NoticeRecorder() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

std::vector<std::string> NoticeRecorder::names() const {
    std::vector<std::string> out;
    for (const Notice& n : notices_) out.push_back(n.name);
    return out;
}

int NoticeRecorder::count(const std::string& name) const {
    return int(std::count_if(notices_.begin(), notices_.end(), [&](const Notice& n) { return n.name == name; }));
}

std::string NoticeRecorder::received() const {
    std::string out;
    for (const Notice& n : notices_) out += n.bytes;
    return out;
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        // The condition is tested before the deadline, so it gets one look even with a bound of 0,
        // and one more after the last frame.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        engine::Director::getInstance()->stepFrame();
        // The frames are the fixed-step clock; this pause only leaves the socket threads the CPU.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

void pumpFor(std::chrono::milliseconds span) {
    pumpUntil([] { return false; }, span);
}

// Finds the threads by name in /proc, so it counts what the kernel still runs and does not rely on
// the transport's own bookkeeping. Returns -1 if the directory cannot be opened, which callers
// waiting for 0 do not take as "gone".
int socketThreadCount() {
    DIR* d = opendir("/proc/self/task");
    if (!d) return -1;
    int n = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string path = std::string("/proc/self/task/") + e->d_name + "/comm";
        // A thread may end between the listing and this open. The file is then missing, and the
        // thread is rightly not counted.
        if (FILE* f = std::fopen(path.c_str(), "r")) {
            char name[32] = {};
            if (std::fgets(name, sizeof name, f) && std::strncmp(name, "hSocket ", 8) == 0) ++n;
            std::fclose(f);
        }
    }
    closedir(d);
    return n;
}

// The listing itself holds a descriptor open while it counts, so the result is one higher than
// without it. Compare two counts and do not read one alone.
int descriptorCount() { return entriesIn("/proc/self/fd"); }

void SocketTest::SetUp() { engine::Director::getInstance()->reset(); }

// The connection is closed first and its threads are waited for while frames still run. Only then
// are the settings put back, so the next test starts with the defaults and with no thread of this
// one.
void SocketTest::TearDown() {
    hSocket::get()->close();
    EXPECT_TRUE(threadsGoneWithin(2s)) << "socket threads still running after the test";
    hSocket::get()->setSendPause(100ms);
    hSocket::get()->setConnectTimeout(10s);
    hSocket::get()->setNameLookup(nullptr);
    engine::Director::getInstance()->reset();
}

bool SocketTest::threadsGoneWithin(std::chrono::milliseconds bound) {
    return pumpUntil([] { return socketThreadCount() == 0; }, bound);
}

std::unique_ptr<PeerLink> SocketTest::connectTo(LoopbackPeer& peer, const NoticeRecorder& notes) {
    // Remembering the earlier count lets a test call this again with a recorder that already holds
    // a "connected" notice.
    const int before = notes.count(hSocket::kNotiConnected);
    hSocket::get()->connect("127.0.0.1", peer.port());
    if (!pumpUntil([&] { return notes.count(hSocket::kNotiConnected) > before; })) return nullptr;
    // The accept can wait until after the notice because the kernel completes the handshake for a
    // listening socket by itself.
    return peer.accept();
}
