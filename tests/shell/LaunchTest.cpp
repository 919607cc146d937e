// Launch: screen fit and language from the settings and the device, the intro's passage to the
// title, and the background call closing a connected game socket.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "GameApp.h"
#include "IntroScene.h"
#include "ShellFixture.h"
#include "TitleScene.h"
#include "online/hSocket.h"

using engine::Director;
using engine::Language;
using engine::ResolutionPolicy;

namespace {

class Launch : public ShellTest {
protected:
    void TearDown() override {
        engine::overrideDeviceLanguage(std::nullopt);
        ShellTest::TearDown();
    }
    void launchWith(int screen, Language language) {
        engine::SettingsStore::getInstance()->setIntegerForKey("SCREEN", screen);
        engine::SettingsStore::getInstance()->flush();
        engine::overrideDeviceLanguage(language);
        ASSERT_TRUE(GameApp().applicationDidFinishLaunching());
    }
    // Runs frames until the texture loads have all come back.
    void settleTextures() {
        for (int i = 0; i < 5; ++i) {
            engine::TextureCache::getInstance()->waitUntilIdle();
            Director::getInstance()->stepFrame();
        }
    }
};

TEST_F(Launch, ScreenFitAndLanguage) {
    const struct {
        int screen;
        Language device;
        ResolutionPolicy policy;
        int language;
    } cases[] = {{1, Language::Korean, ResolutionPolicy::ShowAll, 1},
                 {0, Language::Japanese, ResolutionPolicy::ExactFit, 2},
                 {2, Language::English, ResolutionPolicy::ExactFit, 0}};
    for (const auto& c : cases) {
        launchWith(c.screen, c.device);
        EXPECT_EQ(Director::getInstance()->getOpenGLView()->getResolutionPolicy(), c.policy) << "SCREEN " << c.screen;
        EXPECT_EQ(hGame::get()->language, c.language);
        EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 60);
        Director::getInstance()->reset();
    }
}

TEST_F(Launch, IntroPreloadsThenPassesToTheTitleOnce) {
    launchWith(0, Language::English);
    auto* intro = dynamic_cast<IntroScene*>(Director::getInstance()->getRunningScene()->getChildren().at(0).get());
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->textureTotal, 12);
    // Sounds are preloaded on entering, in order, then the two volumes set.
    const auto& calls = audio->calls();
    ASSERT_GE(calls.size(), 7u + 46u + 2u);
    EXPECT_NE(calls[0].path.find("bgm_levelup.mp3"), std::string::npos);
    EXPECT_EQ(calls[7].kind, engine::AudioCall::Kind::PreloadEffect);
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);

    // No sheet exists in this test's resources: every load fails, and each still counts.
    settleTextures();
    EXPECT_EQ(intro->texturesLoaded, 12u);
    Director::getInstance()->advance(0.9);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildren().at(0).get(), intro);
    Director::getInstance()->advance(0.2);
    Director::getInstance()->stepFrame();
    auto* now = Director::getInstance()->getRunningScene();
    EXPECT_NE(dynamic_cast<TitleScene*>(now->getChildren().at(0).get()), nullptr) << "the title comes 1 s later";
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    Director::getInstance()->advance(3.0);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), now) << "the passage happens once";
}

// A listening socket on a free loopback port, accepting one connection.
struct Listener {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    Listener() {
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
    ASSERT_TRUE(waitFor([] { return hSocket::get()->getState() == hSocket::kConnected; }));
    app.applicationDidEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (hSocket::get()->getState() == hSocket::kConnected && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(hSocket::get()->getState(), hSocket::kClosed);
    app.applicationWillEnterForeground();
    Director::getInstance()->advance(0.5);
    EXPECT_EQ(hSocket::get()->getState(), hSocket::kClosed) << "coming back does not reconnect";
}

}  // namespace
