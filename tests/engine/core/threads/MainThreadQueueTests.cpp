// Work handed to the main thread from other threads: it runs there, once, at the next frame.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

class MainThreadQueue : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        director()->runWithScene(Scene::create());
    }
    void TearDown() override { director()->reset(); }
    static Director* director() { return Director::getInstance(); }
};

// The socket's receiving thread hands each buffer over like this; the observers run on the main
// thread in the order the buffers were handed over.
TEST_F(MainThreadQueue, WorkFromOtherThreadsRunsOnTheMainThreadAtTheNextFrame) {
    constexpr int kThreads = 4, kEach = 200;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kThreads; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i)
                director()->runOnMainThread([&, w, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    seen[w].push_back(i);
                });
        });
    for (auto& t : workers) t.join();
    for (const auto& s : seen) EXPECT_TRUE(s.empty()) << "nothing runs before a frame";
    director()->stepFrame();
    EXPECT_EQ(offMain.load(), 0);
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), size_t(kEach));
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(s[i], i);
    }
}

TEST_F(MainThreadQueue, PostingWhileFramesRun) {
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    int ran = 0;
    std::thread worker([&] {
        while (!stop.load()) {
            director()->runOnMainThread([&] { ++ran; });
            ++posted;
        }
    });
    while (posted.load() < 1000) director()->stepFrame();
    stop = true;
    worker.join();
    director()->stepFrame();
    EXPECT_EQ(ran, posted.load());
}

}  // namespace
