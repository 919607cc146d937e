// The texture cache's asynchronous loads: one completion per request, on the main thread, for
// good, missing and broken files alike, and the record of what was missing.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "DrawingTestSupport.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

class AsyncLoads : public drawing_test::DrawingTest {
protected:
    struct Arrival {
        std::string request;
        Texture2D* texture;
        std::thread::id thread;
        uint64_t frame;
    };

    void request(const std::string& name) {
        TextureCache::getInstance()->addImageAsync(name, [this, name](Texture2D* t) {
            arrivals_.push_back({name, t, std::this_thread::get_id(), Director::getInstance()->getTotalFrames()});
        });
    }

    // Lets the worker finish, then runs a few frames so every completion is delivered.
    void settle() {
        TextureCache::getInstance()->waitUntilIdle();
        Director::getInstance()->advanceFrames(3);
    }

    int arrivalsOf(const std::string& name) const {
        return int(std::count_if(arrivals_.begin(), arrivals_.end(), [&](const Arrival& a) { return a.request == name; }));
    }
    const Arrival* arrivalOf(const std::string& name) const {
        for (const Arrival& a : arrivals_)
            if (a.request == name) return &a;
        return nullptr;
    }
    bool recordedMissing(const std::string& name) const {
        const auto m = TextureCache::getInstance()->missingResources();
        return std::find(m.begin(), m.end(), name) != m.end();
    }

    std::vector<Arrival> arrivals_;
};

// Holds the decode of one picture back until `others` other pictures have been decoded (or two
// seconds have passed), then decodes it with the decoder it wraps.
class HeldBackDecoder : public ImageDecoder {
public:
    HeldBackDecoder(std::shared_ptr<ImageDecoder> inner, std::string held, int others)
        : inner_(std::move(inner)), held_(std::move(held)), others_(others) {}

    bool decode(const std::string& bytes, Image& out) override {
        if (bytes == held_) {
            std::unique_lock<std::mutex> lock(mutex_);
            overtaken_ = decodedOthers_.wait_for(lock, std::chrono::seconds(2), [this] { return done_ >= others_; });
        }
        const bool ok = inner_->decode(bytes, out);
        if (bytes != held_) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++done_;
            decodedOthers_.notify_all();
        }
        return ok;
    }
    // Whether the others were all decoded while the held one waited.
    bool overtaken() {
        std::lock_guard<std::mutex> lock(mutex_);
        return overtaken_;
    }

private:
    std::shared_ptr<ImageDecoder> inner_;
    std::string held_;
    int others_;
    std::mutex mutex_;
    std::condition_variable decodedOthers_;
    int done_ = 0;
    bool overtaken_ = false;
};

struct LoadCase {
    const char* name;
    std::string file;      // what is written (empty: nothing)
    std::string asked;     // the name asked for
    bool gotTexture;
    bool recordedMissing;
};

class AsyncLoadOutcome : public AsyncLoads, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AsyncLoadOutcome, ExactlyOneCompletionOnTheMainThread) {
    const LoadCase& c = GetParam();
    if (!c.file.empty()) writeFile(c.asked, c.file);
    request(c.asked);
    EXPECT_TRUE(arrivals_.empty()) << "a completion must wait for a frame";
    settle();
    Director::getInstance()->advanceFrames(30);
    ASSERT_EQ(arrivalsOf(c.asked), 1);
    const Arrival& a = *arrivalOf(c.asked);
    EXPECT_EQ(a.thread, std::this_thread::get_id());
    EXPECT_EQ(a.texture != nullptr, c.gotTexture);
    if (c.gotTexture) {
        EXPECT_EQ(a.texture->pixelsWide(), 40);
        EXPECT_EQ(a.texture, TextureCache::getInstance()->getTextureForKey(c.asked));
    }
    EXPECT_EQ(recordedMissing(c.asked), c.recordedMissing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AsyncLoadOutcome,
    ::testing::Values(LoadCase{"good", drawing_test::makePng(40, 30), "sprite_total.png", true, false},
                      LoadCase{"inFolder", drawing_test::makePng(40, 30), "sheets/panels.png", true, false},
                      LoadCase{"missing", "", "game_total.png", false, true},
                      LoadCase{"corrupt", "\x89PNG\r\n\x1a\n but then nothing a picture has", "broken.png", false, false},
                      LoadCase{"truncated", drawing_test::makePng(40, 30).substr(0, 40), "cut.png", false, false},
                      LoadCase{"leavesTheFolder", "", "../secret.png", false, true}),
    drawing_test::CaseName());

TEST_F(AsyncLoads, RequestsForOneFileInFlightShareTheDecodeAndEachComplete) {
    writePng("game_total.png", 40, 30);
    request("game_total.png");
    request("game_total.png");
    request("game_total.png");
    settle();
    ASSERT_EQ(arrivalsOf("game_total.png"), 3);
    EXPECT_NE(arrivals_[0].texture, nullptr);
    EXPECT_EQ(arrivals_[0].texture, arrivals_[1].texture);
    EXPECT_EQ(arrivals_[1].texture, arrivals_[2].texture);
    EXPECT_EQ(arrivals_[0].frame, arrivals_[2].frame);
}

TEST_F(AsyncLoads, TwelveSheetsWithOneMissingGiveTwelveCompletions) {
    std::vector<std::string> sheets;
    for (int i = 0; i < 12; ++i) {
        sheets.push_back("sheet" + std::to_string(i) + ".png");
        if (i != 7) writePng(sheets.back(), 16, 16);
    }
    for (const auto& s : sheets) request(s);
    settle();
    ASSERT_EQ(arrivals_.size(), 12u);
    for (const auto& s : sheets) EXPECT_EQ(arrivalsOf(s), 1) << s;
    EXPECT_EQ(arrivalOf("sheet7.png")->texture, nullptr);
    EXPECT_TRUE(recordedMissing("sheet7.png"));
    EXPECT_FALSE(recordedMissing("sheet6.png"));
}

TEST_F(AsyncLoads, LaterFilesDecodeBesideASlowFirstOneAndStillCompleteAfterIt) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: decodes take turns";
    const std::string slow = drawing_test::makePng(24, 24);
    writeFile("slow.png", slow);
    writePng("a.png", 8, 8);
    writePng("b.png", 9, 9);
    const std::shared_ptr<ImageDecoder> plain = TextureCache::getDecoder();
    auto held = std::make_shared<HeldBackDecoder>(plain, slow, 2);
    TextureCache::setDecoder(held);
    request("slow.png");
    request("a.png");
    request("b.png");
    settle();
    TextureCache::setDecoder(plain);
    EXPECT_TRUE(held->overtaken()) << "a.png and b.png waited for slow.png: one decoding thread";
    ASSERT_EQ(arrivals_.size(), 3u);
    EXPECT_EQ(arrivals_[0].request, "slow.png");
    EXPECT_EQ(arrivals_[1].request, "a.png");
    EXPECT_EQ(arrivals_[2].request, "b.png");
    for (const Arrival& a : arrivals_) {
        EXPECT_NE(a.texture, nullptr) << a.request;
        EXPECT_EQ(a.frame, arrivals_[0].frame) << a.request;
    }
    EXPECT_EQ(arrivals_[0].texture->pixelsWide(), 24);
}

TEST_F(AsyncLoads, AnAlreadyLoadedFileStillCompletesInALaterFrame) {
    writePng("logo.png", 40, 30);
    Texture2D* loaded = TextureCache::getInstance()->addImage("logo.png");
    ASSERT_NE(loaded, nullptr);
    request("logo.png");
    EXPECT_TRUE(arrivals_.empty());
    Director::getInstance()->stepFrame();
    ASSERT_EQ(arrivalsOf("logo.png"), 1);
    EXPECT_EQ(arrivals_[0].texture, loaded);
}

TEST_F(AsyncLoads, CompletionMayAskForMoreWithoutLosingAny) {
    writePng("a.png", 8, 8);
    writePng("b.png", 8, 8);
    TextureCache::getInstance()->addImageAsync("a.png", [this](Texture2D* t) {
        arrivals_.push_back({"a.png", t, std::this_thread::get_id(), 0});
        request("a.png");
        request("b.png");
    });
    settle();
    settle();
    EXPECT_EQ(arrivalsOf("a.png"), 2);
    EXPECT_EQ(arrivalsOf("b.png"), 1);
}

TEST_F(AsyncLoads, LoadsAskedForBeforeAResetDeliverNothingAfterIt) {
    writePng("old.png", 8, 8);
    request("old.png");
    TextureCache::getInstance()->reset();
    settle();
    EXPECT_EQ(arrivalsOf("old.png"), 0);
    // The cache still works after it.
    request("old.png");
    settle();
    EXPECT_EQ(arrivalsOf("old.png"), 1);
}

TEST_F(AsyncLoads, SynchronousLoadOfABrokenFileGivesNull) {
    writeFile("broken.png", "not a picture");
    EXPECT_EQ(TextureCache::getInstance()->addImage("broken.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage("nothing.png"), nullptr);
    EXPECT_TRUE(recordedMissing("nothing.png"));
    EXPECT_FALSE(recordedMissing("broken.png"));
}

}  // namespace
