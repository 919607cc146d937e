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

// Shared ground for the asynchronous tests. request() asks for a file and its completion appends
// an Arrival; settle() brings the outstanding completions in; the tests then read arrivals_, whose
// order is the order of delivery.
class AsyncLoads : public drawing_test::DrawingTest {
protected:
    struct Arrival {
        std::string request;
        Texture2D* texture;
        std::thread::id thread;
        uint64_t frame;
    };

    void request(const std::string& name) {
        // The completion captures this, so it must not run once the fixture is gone. It notes the
        // thread and frame in which it runs, not those of the request.
        TextureCache::getInstance()->addImageAsync(name, [this, name](Texture2D* t) {
            arrivals_.push_back({name, t, std::this_thread::get_id(), Director::getInstance()->getTotalFrames()});
        });
    }

    // Lets the worker finish, then runs a few frames so every completion is delivered.
    void settle() {
        // Waiting alone delivers nothing: completions run while the director steps frames, so the
        // frames have to follow the wait.
        TextureCache::getInstance()->waitUntilIdle();
        Director::getInstance()->advanceFrames(3);
    }

    int arrivalsOf(const std::string& name) const {
        return int(std::count_if(arrivals_.begin(), arrivals_.end(), [&](const Arrival& a) { return a.request == name; }));
    }
    // Gives the first arrival of that name, or null. The pointer goes into arrivals_, so a
    // completion delivered later may invalidate it.
    const Arrival* arrivalOf(const std::string& name) const {
        for (const Arrival& a : arrivals_)
            if (a.request == name) return &a;
        return nullptr;
    }
    bool recordedMissing(const std::string& name) const {
        const auto m = TextureCache::getInstance()->missingResources();
        return std::find(m.begin(), m.end(), name) != m.end();
    }

    // Has no lock because completions are expected on the main thread, the one that reads it;
    // AsyncLoadOutcome checks that thread.
    std::vector<Arrival> arrivals_;
};

// Holds the decode of one picture back until `others` other pictures have been decoded (or two
// seconds have passed), then decodes it with the decoder it wraps.
class HeldBackDecoder : public ImageDecoder {
public:
    HeldBackDecoder(std::shared_ptr<ImageDecoder> inner, std::string held, int others)
        : inner_(std::move(inner)), held_(std::move(held)), others_(others) {}

    bool decode(const std::string& bytes, Image& out) override {
        // A decoder sees no file name, so the held picture is recognised by its bytes. The other
        // pictures must differ from it, or they would be held as well.
        if (bytes == held_) {
            std::unique_lock<std::mutex> lock(mutex_);
            // Waiting releases the mutex, so other threads can count their decodes meanwhile. With
            // a single decoding thread nobody could, and the time limit then ends the wait with
            // overtaken_ false instead of a deadlock.
            overtaken_ = decodedOthers_.wait_for(lock, std::chrono::seconds(2), [this] { return done_ >= others_; });
        }
        // Runs without the mutex, since holding it here would make the decodes take turns and
        // spoil what the test measures.
        const bool ok = inner_->decode(bytes, out);
        if (bytes != held_) {
            std::lock_guard<std::mutex> lock(mutex_);
            // Counted after the decode, whether it succeeded or not, so done_ stands for finished
            // work and not for work begun.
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
    // Written by decoding threads; this and overtaken_ are guarded by mutex_.
    int done_ = 0;
    bool overtaken_ = false;
};

struct LoadCase {
    const char* name;
    std::string file;      // what is written (empty: nothing)
    std::string asked;     // the name asked for
    bool gotTexture;
    // True for a file that cannot be found. A file that is there but broken gives no texture
    // either, yet must not be recorded as missing.
    bool recordedMissing;
};

class AsyncLoadOutcome : public AsyncLoads, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AsyncLoadOutcome, ExactlyOneCompletionOnTheMainThread) {
    const LoadCase& c = GetParam();
    if (!c.file.empty()) writeFile(c.asked, c.file);
    request(c.asked);
    // Holds even if the decode is already finished, because no frame has been stepped since the
    // request.
    EXPECT_TRUE(arrivals_.empty()) << "a completion must wait for a frame";
    settle();
    // Further frames give a second, mistaken completion time to show up before the count is
    // checked.
    Director::getInstance()->advanceFrames(30);
    ASSERT_EQ(arrivalsOf(c.asked), 1);
    const Arrival& a = *arrivalOf(c.asked);
    EXPECT_EQ(a.thread, std::this_thread::get_id());
    EXPECT_EQ(a.texture != nullptr, c.gotTexture);
    if (c.gotTexture) {
        EXPECT_EQ(a.texture->pixelsWide(), 40);
        // The completion must hand over the cached texture itself, not a separate copy of the
        // picture.
        EXPECT_EQ(a.texture, TextureCache::getInstance()->getTextureForKey(c.asked));
    }
    EXPECT_EQ(recordedMissing(c.asked), c.recordedMissing);
}

// The first 40 bytes of a PNG hold its 8-byte signature, the 25-byte header chunk and 7 bytes of
// what follows, so truncated has a readable header but no picture data. A name that climbs out of
// the folder counts as missing.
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
    // Requests that share a decode are also completed together, in one frame.
    EXPECT_EQ(arrivals_[0].frame, arrivals_[2].frame);
}

TEST_F(AsyncLoads, TwelveSheetsWithOneMissingGiveTwelveCompletions) {
    std::vector<std::string> sheets;
    for (int i = 0; i < 12; ++i) {
        sheets.push_back("sheet" + std::to_string(i) + ".png");
        // Number 7 is never written. Its failure has to arrive as a completion with a null
        // texture, or a loader counting to twelve would wait for ever; sheet6 is the check that
        // its neighbour is not blamed.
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
    // The standard lets hardware_concurrency return 0 when the number is unknown, and that case is
    // skipped too.
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: decodes take turns";
    const std::string slow = drawing_test::makePng(24, 24);
    writeFile("slow.png", slow);
    writePng("a.png", 8, 8);
    writePng("b.png", 9, 9);
    // The decoder is set for the whole cache, so the previous one is kept and put back after
    // settle(), once no decode is using the replacement.
    const std::shared_ptr<ImageDecoder> plain = TextureCache::getDecoder();
    // Waits for two others, a.png and b.png. Their sizes differ from 24 x 24, so their bytes do
    // not match the held picture.
    auto held = std::make_shared<HeldBackDecoder>(plain, slow, 2);
    TextureCache::setDecoder(held);
    request("slow.png");
    request("a.png");
    request("b.png");
    settle();
    TextureCache::setDecoder(plain);
    EXPECT_TRUE(held->overtaken()) << "a.png and b.png waited for slow.png: one decoding thread";
    ASSERT_EQ(arrivals_.size(), 3u);
    // slow.png finishes decoding last but was asked for first. Completions follow the order of the
    // requests, so the two finished pictures wait for it and the three arrive in one frame.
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
    // One step without waitUntilIdle() is enough, as there is nothing left to decode. The
    // completion must still not run inside the request, so callers can rely on one order of events
    // for cached and uncached files.
    Director::getInstance()->stepFrame();
    ASSERT_EQ(arrivalsOf("logo.png"), 1);
    EXPECT_EQ(arrivals_[0].texture, loaded);
}

TEST_F(AsyncLoads, CompletionMayAskForMoreWithoutLosingAny) {
    writePng("a.png", 8, 8);
    writePng("b.png", 8, 8);
    TextureCache::getInstance()->addImageAsync("a.png", [this](Texture2D* t) {
        arrivals_.push_back({"a.png", t, std::this_thread::get_id(), 0});
        // Asks from inside a completion, while the cache is handing results over, so its list of
        // pending work has to bear being added to at that moment. a.png is loaded by now, b.png is
        // not.
        request("a.png");
        request("b.png");
    });
    settle();
    // The first round runs the outer completion, the second leaves time for the requests it made.
    // a.png is counted twice: once by the outer completion and once by the nested request.
    settle();
    EXPECT_EQ(arrivalsOf("a.png"), 2);
    EXPECT_EQ(arrivalsOf("b.png"), 1);
}

TEST_F(AsyncLoads, LoadsAskedForBeforeAResetDeliverNothingAfterIt) {
    writePng("old.png", 8, 8);
    request("old.png");
    // The decode may be queued, running or finished at this point; in each case its result has to
    // be dropped.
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
    // A synchronous load returns null for both files, so this record is what tells an absent file
    // from a broken one.
    EXPECT_TRUE(recordedMissing("nothing.png"));
    EXPECT_FALSE(recordedMissing("broken.png"));
}

}  // namespace

// Headless hand-over: every request reaches its completion the frame after it was asked for,
// however far its decode has come, with the same outcome either way.

// Keeps every decode waiting until opened (or five seconds have passed), then decodes with the
// decoder it wraps; bytes it is told to refuse decode to nothing, as a broken picture would, and
// bytes starting with "FAKE" are a 5 x 5 picture of another kind than PNG.
class GateDecoder : public ImageDecoder {
public:
    GateDecoder(std::shared_ptr<ImageDecoder> inner, std::string refused) : inner_(std::move(inner)), refused_(std::move(refused)) {}

    bool decode(const std::string& bytes, Image& out) override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The result is ignored, so a gate that nobody opens delays a decode by five seconds
            // but does not hang the run. The block around it frees the mutex before decoding.
            opened_.wait_for(lock, std::chrono::seconds(5), [this] { return open_; });
        }
        bool ok = false;
        // Searching backwards from position 0 can match at the very start alone, so this is a test
        // for a prefix.
        if (bytes.rfind("FAKE", 0) == 0) {
            out.width = out.height = 5;
            // Four bytes for each pixel, 5 * 5 * 4 = 100, the size an RGBA picture of these
            // dimensions must have.
            out.rgba.assign(5 * 5 * 4, 7);
            ok = true;
        } else {
            ok = bytes != refused_ && inner_->decode(bytes, out);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // Refused and failed decodes count too. A count of 0 therefore proves that no decode has
        // got past the gate and finished.
        ++decoded_;
        return ok;
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        // The gate stays open from here on, so later decodes pass without waiting; those already
        // waiting are woken together.
        open_ = true;
        opened_.notify_all();
    }
    int decoded() {
        std::lock_guard<std::mutex> lock(mutex_);
        return decoded_;
    }

private:
    std::shared_ptr<ImageDecoder> inner_;
    std::string refused_;
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    int decoded_ = 0;
};

class NextFrameLoads : public AsyncLoads {
protected:
    void SetUp() override {
        // The base fixture is set up first; the gate and the hand-over mode are then in place
        // before a test makes its first request.
        AsyncLoads::SetUp();
        plain_ = TextureCache::getDecoder();
        gate_ = std::make_shared<GateDecoder>(plain_, kRefused);
        TextureCache::setDecoder(gate_);
        TextureCache::getInstance()->setHandOver(TextureCache::HandOver::NextFrame);
    }
    void TearDown() override {
        // Comes first, so that decodes still held at the gate can finish instead of keeping the
        // rest of the teardown waiting for the time limit.
        gate_->open();
        TextureCache::setDecoder(plain_);
        AsyncLoads::TearDown();
    }
    // One frame as kelo --headless runs it.
    void frame() {
        // Must precede the step: it readies what has been asked for so far, and the step then
        // delivers it. In the other order the completions would come a frame late.
        TextureCache::getInstance()->handOverAsked();
        Director::getInstance()->stepFrame();
    }

    // The undecodable case below writes a picture of this same size to get these same bytes.
    // Another test here using a 31 x 17 picture would have it refused.
    static inline const std::string kRefused = drawing_test::makePng(31, 17);
    std::shared_ptr<ImageDecoder> plain_;
    std::shared_ptr<GateDecoder> gate_;
};

struct HandOverCase {
    const char* name;
    std::string file;  // what is written (empty: nothing)
    int width;         // of the texture handed over; 0 for null
    bool pixels;       // whether the texture's pixels come
    bool waitedFor;    // no header to size it by: the hand-over waits for its decode
};

// Each case runs twice, with the decode finished before the hand-over and with it still held, and
// the same expectations apply to both.
class NextFrameOutcome : public NextFrameLoads,
                         public ::testing::WithParamInterface<std::tuple<HandOverCase, bool>> {};

TEST_P(NextFrameOutcome, TheFrameAfterTheRequestWithTheSameOutcomeHoweverFarTheDecodeHasCome) {
    const auto& [c, decodedFirst] = GetParam();
    if (!c.file.empty()) writeFile("sheet.png", c.file);
    request("sheet.png");
    const uint64_t asked = Director::getInstance()->getTotalFrames();
    // A case without a usable header needs its gate open even when not decoded first, or frame()
    // would wait at the shut gate until the time limit.
    if (decodedFirst || c.waitedFor) gate_->open();
    if (decodedFirst) TextureCache::getInstance()->waitUntilIdle();
    frame();
    ASSERT_EQ(arrivalsOf("sheet.png"), 1);
    const Arrival& a = *arrivalOf("sheet.png");
    EXPECT_EQ(a.frame, asked + 1) << "the first frame after the request";
    if (!decodedFirst && !c.waitedFor) {
        // With the gate shut, the texture or the null must have been settled from the file's bytes
        // alone, before its pixels exist.
        EXPECT_EQ(gate_->decoded(), 0) << "the hand-over waited for the decode";
    }
    ASSERT_EQ(a.texture != nullptr, c.width != 0);
    if (!a.texture) return;
    EXPECT_EQ(a.texture->pixelsWide(), c.width);
    // Has to come before image(), which waits for the texture's decode to finish.
    gate_->open();
    const Image& image = a.texture->image();
    // The undecodable picture keeps its width of 31 from the header but ends with an empty image,
    // so a texture that is not null is no promise of pixels.
    EXPECT_EQ(!image.empty(), c.pixels);
    if (c.pixels) {
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.rgba.size(), size_t(image.width) * size_t(image.height) * 4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NextFrameOutcome,
    ::testing::Combine(
        ::testing::Values(HandOverCase{"good", drawing_test::makePng(24, 16), 24, true, false},
                          HandOverCase{"missing", "", 0, false, false},
                          HandOverCase{"brokenHeader", "\x89PNG\r\n\x1a\n and no chunk at all", 0, false, false},
                          HandOverCase{"cutShort", drawing_test::makePng(24, 16).substr(0, 40), 0, false, false},
                          // A header in order over data that will not decode: sized, then nothing to draw.
                          HandOverCase{"undecodable", drawing_test::makePng(31, 17), 31, false, false},
                          HandOverCase{"notPng", "FAKE picture", 5, true, true}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<HandOverCase, bool>>& p) {
        // The flag is part of the name because test names must be unique: good becomes
        // good_decodedFirst and good_stillDecoding.
        return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "_decodedFirst" : "_stillDecoding");
    });

TEST_F(NextFrameLoads, SheetsAskedTogetherArriveTogetherInTheOrderAsked) {
    // Widths run from 10 to 15, so a texture can be matched to its file by width.
    for (int i = 0; i < 6; ++i) writePng("s" + std::to_string(i) + ".png", 10 + i, 4);
    for (int i = 0; i < 6; ++i) request("s" + std::to_string(i) + ".png");
    request("s0.png");  // shares the first request's decode and its place
    frame();
    const std::vector<std::string> order{"s0.png", "s0.png", "s1.png", "s2.png", "s3.png", "s4.png", "s5.png"};
    ASSERT_EQ(arrivals_.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(arrivals_[i].request, order[i]);
        ASSERT_NE(arrivals_[i].texture, nullptr);
        // The second character of the name is its digit: s3.png gives 10 + 3 = 13.
        EXPECT_EQ(arrivals_[i].texture->pixelsWide(), 10 + (order[i][1] - '0'));
        EXPECT_EQ(arrivals_[i].frame, arrivals_[0].frame);
    }
    EXPECT_EQ(arrivals_[1].texture, arrivals_[0].texture);
    // The repeated s0.png takes index 1 and shifts the rest by one, so s3.png is at index 4 and
    // s5.png at index 6.
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("s3.png"), arrivals_[4].texture);
    // Asked for again once handed over: the cached texture, its pixels still to come.
    request("s5.png");
    frame();
    ASSERT_EQ(arrivalsOf("s5.png"), 2);
    EXPECT_EQ(arrivals_.back().texture, arrivals_[6].texture);
    // The gate was never opened, so all eight completions came without one finished decode.
    EXPECT_EQ(gate_->decoded(), 0);
}

TEST_F(NextFrameLoads, AbandonedDecodesHandNothingOverAndLeaveNoTextureWaiting) {
    writePng("handed.png", 12, 12);
    writePng("queued.png", 13, 13);
    request("handed.png");
    // From here handed.png has a texture whose pixels are still held at the gate. queued.png is
    // asked for afterwards and gets no frame, so abandoning meets a load in each state.
    frame();
    ASSERT_EQ(arrivalsOf("handed.png"), 1);
    Texture2D* handed = arrivals_[0].texture;
    ASSERT_NE(handed, nullptr);
    request("queued.png");
    TextureCache::getInstance()->abandonDecodes();
    // The gate is still shut: a texture waiting for its decode would block here for five seconds.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(handed->image().empty());
    // Two seconds lies well below the gate's five, so a texture that still waited for its decode
    // would be told apart from one released at once.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    frame();
    frame();
    EXPECT_EQ(arrivalsOf("queued.png"), 0);
    // The cache goes on working for requests made after.
    gate_->open();
    // Lets the abandoned work drain before the file is asked for again, so the new request is the
    // one that produces the single arrival.
    TextureCache::getInstance()->waitUntilIdle();
    request("queued.png");
    frame();
    ASSERT_EQ(arrivalsOf("queued.png"), 1);
    ASSERT_NE(arrivalOf("queued.png")->texture, nullptr);
    EXPECT_FALSE(arrivalOf("queued.png")->texture->image().empty());
}

TEST_F(NextFrameLoads, AfterAResetLoadsAreHandedOverAsDecodedAgain) {
    writePng("early.png", 8, 8);
    writePng("later.png", 9, 9);
    request("early.png");
    frame();
    ASSERT_EQ(arrivalsOf("early.png"), 1);
    // Opened before the reset so that no decode is left at the gate to slow down what follows.
    gate_->open();
    TextureCache::getInstance()->reset();
    request("later.png");
    // Steps frames without handOverAsked(), so later.png can arrive only by the way that waits for
    // decodes. That way delivers in order of request and must not go on expecting early.png, which
    // was already delivered.
    settle();
    ASSERT_EQ(arrivalsOf("later.png"), 1) << "the in-order hand-over waits for a load handed over the other way";
    ASSERT_NE(arrivalOf("later.png")->texture, nullptr);
    EXPECT_EQ(arrivalOf("later.png")->texture->pixelsWide(), 9);
}
