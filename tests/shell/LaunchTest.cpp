// Launch: screen fit and language from the settings and the device, the intro's passage to the
// title, and the background call closing a connected game socket.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "shell/GameApp.h"
#include "screens/IntroScene.h"
#include "GameFixture.h"
#include "screens/TitleScene.h"
#include "online/hSocket.h"

using engine::Director;
using engine::Language;
using engine::ResolutionPolicy;

namespace {

// Launches the application under chosen settings and follows it through the intro to the title,
// then through background and foreground. launchWith must prepare the stored setting and the
// device language first, because launching reads both. The intro counts finished texture loads and
// passes on one second after the twelfth, so the tests control when loads finish and move the
// Director's clock by hand. The socket test instead uses a real loopback connection and waits in
// wall-clock time.
class Launch : public GameTest {
protected:
    // GameTest resets neither before nor after a test the device language override, so without
    // this call the last launch's language would carry over into later tests.
    void TearDown() override {
        engine::overrideDeviceLanguage(std::nullopt);
        GameTest::TearDown();
    }
    // Launches with "SCREEN" stored as `screen`, or absent when it is negative.
    void launchWith(int screen, Language language) {
        // The key is deleted, not just left unset, because launches within one test share a
        // settings folder and an earlier case's value would still be there.
        if (screen >= 0) engine::SettingsStore::getInstance()->setIntegerForKey("SCREEN", screen);
        else engine::SettingsStore::getInstance()->deleteValueForKey("SCREEN");
        ASSERT_TRUE(engine::SettingsStore::getInstance()->flush());
        engine::overrideDeviceLanguage(language);
        ASSERT_TRUE(GameApp().applicationDidFinishLaunching());
    }
    // Runs frames until the texture loads have all come back.
    void settleTextures() {
        // Each round lets the pending loads finish, then runs a frame in which their results can
        // reach the intro. Repeating it covers loads that finish or start around a frame.
        for (int i = 0; i < 5; ++i) {
            engine::TextureCache::getInstance()->waitUntilIdle();
            Director::getInstance()->stepFrame();
        }
    }
};

TEST_F(Launch, ScreenFitAndLanguage) {
    // Only a stored 1 keeps the proportions with ShowAll; 0, 2 and an absent key all stretch with
    // ExactFit. The order of languages matters too: English follows Japanese, so the launch has to
    // write 0 over the 2 left in hGame.
    const struct {
        int screen;
        Language device;
        ResolutionPolicy policy;
        int language;
    } cases[] = {{1, Language::Korean, ResolutionPolicy::ShowAll, 1},
                 {0, Language::Japanese, ResolutionPolicy::ExactFit, 2},
                 {2, Language::English, ResolutionPolicy::ExactFit, 0},
                 {-1, Language::English, ResolutionPolicy::ExactFit, 0}};
    for (const auto& c : cases) {
        launchWith(c.screen, c.device);
        EXPECT_EQ(Director::getInstance()->getOpenGLView()->getResolutionPolicy(), c.policy) << "SCREEN " << c.screen;
        EXPECT_EQ(hGame::get()->language, c.language);
        EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 60);
        // SetUp runs once for the whole table, so each case clears the Director itself before the
        // next launch.
        Director::getInstance()->reset();
    }
}

TEST_F(Launch, IntroPreloadsThenPassesToTheTitleOnce) {
    launchWith(0, Language::English);
    // The intro is the first child of the running scene, not the scene itself; the title is looked
    // up the same way later.
    auto* intro = dynamic_cast<IntroScene*>(Director::getInstance()->getRunningScene()->getChildren().at(0).get());
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->textureTotal, 12);
    // Sounds are preloaded on entering, in order, then the two volumes set.
    const std::vector<std::string> music = {"bgm_levelup.mp3", "bgm_lose.mp3", "bgm_win.mp3", "bgm_title.mp3",
                                            "bgm_game.mp3",    "bgm_wait.mp3", "bgm_lobby.mp3"};
    const std::vector<std::string> effects = {
        "sfx_attack1.mp3", "sfx_attack2.mp3", "sfx_block1.mp3", "sfx_block2.mp3", "sfx_block3.mp3", "sfx_bubble.mp3",
        "sfx_bubbleoff.mp3", "sfx_click.mp3", "sfx_clear.mp3", "sfx_cash.mp3", "sfx_cashoff.mp3", "sfx_cloud.mp3",
        "sfx_combo1.mp3", "sfx_combo2.mp3", "sfx_combo3.mp3", "sfx_combo4.mp3", "sfx_combo5.mp3", "sfx_combo6.mp3",
        "sfx_combo7.mp3", "sfx_count.mp3", "sfx_drop.mp3", "sfx_gamein.mp3", "sfx_gameout.mp3", "sfx_magoff.mp3",
        "sfx_magon.mp3", "sfx_move.wav", "sfx_select.mp3", "sfx_spin.mp3", "sfx_upgrade.mp3", "vo_clear.mp3",
        "vo_combo1.mp3", "vo_combo2.mp3", "vo_combo3.mp3", "vo_combo4.mp3", "vo_combo5.mp3", "vo_combo6.mp3",
        "vo_combo7.mp3", "vo_draw.mp3", "vo_item1.mp3", "vo_item1a.mp3", "vo_item2.mp3", "vo_item3.mp3",
        "vo_levelup.mp3", "vo_lose.mp3", "vo_readygo.mp3", "vo_win.mp3"};
    using Kind = engine::AudioCall::Kind;
    const auto& calls = audio->calls();
    // Guards the fixed indexes used after the loop: 7 music and 46 effect preloads put the two
    // volume calls at 53 and 54, so at least 55 calls are needed.
    ASSERT_GE(calls.size(), music.size() + effects.size() + 2);
    for (size_t i = 0; i < calls.size() && i < music.size() + effects.size() + 2; ++i) {
        if (i < music.size()) {
            EXPECT_EQ(calls[i].kind, Kind::PreloadMusic) << i;
            EXPECT_EQ(calls[i].path, music[i]);
        } else if (i < music.size() + effects.size()) {
            EXPECT_EQ(calls[i].kind, Kind::PreloadEffect) << i;
            // Effects follow the music without a gap, so call 7 is effects[0].
            EXPECT_EQ(calls[i].path, effects[i - music.size()]);
        }
    }
    EXPECT_EQ(calls[music.size() + effects.size()].kind, Kind::MusicVolume);
    EXPECT_EQ(calls[music.size() + effects.size() + 1].kind, Kind::EffectsVolume);
    // The settings folder holds nothing but SCREEN, so these are the volumes of a fresh
    // installation.
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);

    // No sheet exists in this test's resources: every load fails, and each still counts.
    settleTextures();
    EXPECT_EQ(intro->texturesLoaded, 12u);
    // 0.9 s falls short of the one-second wait and the next 0.2 s passes it, which brackets the
    // delay from both sides.
    Director::getInstance()->advance(0.9);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildren().at(0).get(), intro);
    Director::getInstance()->advance(0.2);
    Director::getInstance()->stepFrame();
    auto* now = Director::getInstance()->getRunningScene();
    EXPECT_NE(dynamic_cast<TitleScene*>(now->getChildren().at(0).get()), nullptr) << "the title comes 1 s later";
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    Director::getInstance()->advance(3.0);
    // The title's scene is already the running one during the transition, so the same pointer
    // after 3 s means no second title scene has replaced it.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), now) << "the passage happens once";
}

// Holds every decode until the test lets go, so the sheets arrive only when the test says.
class HeldDecoder : public engine::ImageDecoder {
public:
    // Blocks the calling thread, so it must run on another thread than the test's, which is the
    // one that calls release(). It reports failure once let go, as the intro counts failed loads
    // as well.
    bool decode(const std::string&, engine::Image&) override {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers spurious wake-ups and a release that came before the wait. open_ is
        // never set back, so later decodes pass straight through.
        released_.wait(lock, [this] { return open_; });
        return false;
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false;
};

TEST_F(Launch, OnlyTheTwelfthArrivalLeadsToTheTitle) {
    // The files have to exist for the loads to get as far as the decoder; their content does not
    // matter, since HeldDecoder never reads it.
    for (const char* sheet : {"sprite_total.png", "game_total.png", "title_bgr.png", "game_bgr.png", "lobby_bgr.png",
                              "panels.png", "game_effects.png", "exp_back.png", "exp.png", "game_combo.png",
                              "game_score_b.png", "game_score_r.png"})
        resources.write(sheet, "held back");
    // Installed before the launch, because the intro requests its sheets while launching.
    auto held = std::make_shared<HeldDecoder>();
    engine::TextureCache::setDecoder(held);
    launchWith(0, Language::English);
    auto* intro = dynamic_cast<IntroScene*>(Director::getInstance()->getRunningScene()->getChildren().at(0).get());
    ASSERT_NE(intro, nullptr);
    // Arrivals are made by hand with a null texture, which counts like a failed load. The real
    // sheets are still held and cannot add to these eleven.
    for (int i = 0; i < 11; ++i) intro->loadDone(nullptr);
    Director::getInstance()->advance(2.0);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildren().at(0).get(), intro) << "eleven are not enough";
    // The title loads its pictures at once; the held sheets may come now too, after the twelfth.
    held->release();
    // The twelfth arrival starts the one-second wait: the intro still stands at 0.95 s and the
    // title is there at 1.05 s. Held sheets arriving now push the count past twelve and must not
    // put the title off.
    intro->loadDone(nullptr);
    Director::getInstance()->advance(0.95);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildren().at(0).get(), intro);
    Director::getInstance()->advance(0.1);
    EXPECT_NE(dynamic_cast<TitleScene*>(Director::getInstance()->getRunningScene()->getChildren().at(0).get()),
              nullptr);
    // Lets loads still under way finish before the fixture takes down the cache and the resources
    // folder.
    engine::TextureCache::getInstance()->waitUntilIdle();
}

// A listening socket on a free loopback port, accepting one connection.
struct Listener {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    Listener() {
        // The zeroed port asks the system for any free one, which is why getsockname has to read
        // back the number chosen. accept() is never called: the system completes the handshake for
        // a connection waiting in the backlog, and that is enough for the client to count as
        // connected.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        ::listen(fd, 1);
        socklen_t len = sizeof(a);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
};

// Polls `done` for up to 5 s of real time and returns false on timeout. It runs frames between
// checks, so work that advances only with the Director can make progress.
template <class Pred>
bool waitFor(Pred done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        Director::getInstance()->stepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(Launch, BackgroundClosesAConnectedSocketAndForegroundDoesNotReopenIt) {
    GameApp app;
    app.applicationDidEnterBackground();  // nothing connected: nothing to close
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());

    Listener peer;
    const unsigned port = unsigned(peer.port);
    hSocket::get()->connect("127.0.0.1", port);
    // connect() is followed by a wait because the connection is not expected to be ready on
    // return; closing is only tested once it stands.
    ASSERT_TRUE(waitFor([] { return hSocket::get()->getState() == hSocket::kConnected; }));
    app.applicationDidEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    // waitFor is not used here because it steps frames, and the Director is stopped in the
    // background. The socket has to close without any frame being run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (hSocket::get()->getState() == hSocket::kConnected && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(hSocket::get()->getState(), hSocket::kClosed);
    app.applicationWillEnterForeground();
    // Half a second of frames gives a reconnect the chance to show itself before the state is
    // checked.
    Director::getInstance()->advance(0.5);
    EXPECT_EQ(hSocket::get()->getState(), hSocket::kClosed) << "coming back does not reconnect";
}

}  // namespace
