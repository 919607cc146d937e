// Audio through the installed backend (silent by default, or the recorder) and the host bridge.
#include <gtest/gtest.h>

#include "engine/AudioEngine.h"
#include "engine/HostBridge.h"
#include "engine/RecordingAudioBackend.h"

namespace {

using engine::AudioCall;
using engine::AudioEngine;
using engine::HostBridge;
using engine::RecordingAudioBackend;

class AudioTest : public ::testing::Test {
protected:
    // The backend lives in a singleton, so a recorder left installed would still be there for the
    // next test.
    void TearDown() override { AudioEngine::getInstance()->setBackend(nullptr); }
    // Looked up on each call, so it follows a backend installed in the middle of a test.
    engine::AudioBackend& audio() { return AudioEngine::getInstance()->backend(); }
};

TEST_F(AudioTest, TheDefaultBackendPlaysNothingButKeepsVolumes) {
    AudioEngine::getInstance()->setBackend(nullptr);
    audio().playMusic("bgm_title.mp3", true);
    EXPECT_FALSE(audio().isMusicPlaying());
    // An id of 0 stands for an effect that was not started; the recorder's ids are checked to be
    // other than 0.
    EXPECT_EQ(audio().playEffect("sfx_drop.mp3", 1, 0, 1), 0u);
    audio().setMusicVolume(0.25f);
    // Volumes are held to the range 0 to 1, so 3 is read back as 1.
    audio().setEffectsVolume(3);
    EXPECT_EQ(audio().getMusicVolume(), 0.25f);
    EXPECT_EQ(audio().getEffectsVolume(), 1.0f);
}

TEST_F(AudioTest, TheRecorderListsEveryCallInOrder) {
    RecordingAudioBackend* rec = RecordingAudioBackend::install();
    // The calls go through the engine and the checks read the recorder, so both must be the same
    // object.
    ASSERT_EQ(&audio(), rec);
    audio().preloadMusic("bgm_main.mp3");
    audio().preloadEffect("sfx_drop.mp3");
    audio().playMusic("bgm_main.mp3", true);
    const unsigned a = audio().playEffect("sfx_drop.mp3", 1, 0, 1);
    const unsigned b = audio().playEffect("sfx_chain3.mp3", 1.5f, -0.5f, 0.8f);
    audio().setEffectsVolume(0.5f);
    // Below the range, so the call is recorded with the volume it was held to, 0, and not with -1.
    audio().setMusicVolume(-1);
    audio().stopAllEffects();
    audio().stopMusic();
    audio().playMusic("bgm_win.mp3", false);

    using K = AudioCall::Kind;
    const std::vector<AudioCall>& c = rec->calls();
    // Fatal on a mismatch, because the loop and the checks below index up to c[9] and kinds has
    // ten entries.
    ASSERT_EQ(c.size(), 10u);
    const K kinds[] = {K::PreloadMusic, K::PreloadEffect, K::PlayMusic, K::PlayEffect, K::PlayEffect,
                       K::EffectsVolume, K::MusicVolume, K::StopAllEffects, K::StopMusic, K::PlayMusic};
    for (size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i].kind, kinds[i]) << i;
    EXPECT_EQ(c[2].path, "bgm_main.mp3");
    EXPECT_TRUE(c[2].loop);
    EXPECT_FALSE(c[9].loop);
    EXPECT_EQ(c[4].path, "sfx_chain3.mp3");
    EXPECT_EQ(c[4].pitch, 1.5f);
    EXPECT_EQ(c[4].pan, -0.5f);
    EXPECT_EQ(c[4].gain, 0.8f);
    EXPECT_EQ(c[5].volume, 0.5f);
    EXPECT_EQ(c[6].volume, 0.0f);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // The recorded id is the one the caller was given, which ties a later check to one particular
    // effect.
    EXPECT_EQ(c[3].id, a);
    EXPECT_EQ(rec->effectsPlayed(), (std::vector<std::string>{"sfx_drop.mp3", "sfx_chain3.mp3"}));
}

TEST_F(AudioTest, TheRecorderKnowsWhatMusicIsPlaying) {
    RecordingAudioBackend* rec = RecordingAudioBackend::install();
    EXPECT_FALSE(rec->isMusicPlaying());
    rec->playMusic("bgm_title.mp3", true);
    // A second track started without a stop takes the place of the first.
    rec->playMusic("bgm_main.mp3", true);
    EXPECT_TRUE(rec->isMusicPlaying());
    EXPECT_EQ(rec->currentMusic(), "bgm_main.mp3");
    rec->stopMusic();
    EXPECT_FALSE(rec->isMusicPlaying());
    EXPECT_EQ(rec->currentMusic(), "");
    // The plays and the stop above have already filled the list, so an empty one shows that it was
    // cleared.
    rec->clearCalls();
    EXPECT_TRUE(rec->calls().empty());
}

// A host that remembers what it was asked.
class ListeningHost : public HostBridge {
public:
    explicit ListeningHost(std::vector<std::string>* heard) : heard_(heard) {}
    void callStaticVoidMethod(const std::string& className, const std::string& method) override {
        heard_->push_back(className + "." + method);
    }

private:
    // Not owned: the list must outlive the host, which the test below sees to by declaring the
    // list first and removing the host before it ends.
    std::vector<std::string>* heard_;
};

TEST(HostBridge, CallsGoToTheInstalledHostAndAreIgnoredWithoutOne) {
    HostBridge::install(nullptr);
    HostBridge::get().callStaticVoidMethod("AppActivity", "RecStart");  // nobody to hear: no effect
    std::vector<std::string> heard;
    HostBridge::install(std::make_unique<ListeningHost>(&heard));
    HostBridge::get().callStaticVoidMethod("AppActivity", "ShowAdPopup");
    // The bridge passes on names it knows nothing about; deciding what a name means is left to the
    // host.
    HostBridge::get().callStaticVoidMethod("AppActivity", "NoSuchMethod");
    // Removing the host ends its use of the local list, and the call after it must leave that list
    // at two entries.
    HostBridge::install(nullptr);
    HostBridge::get().callStaticVoidMethod("AppActivity", "RecStop");
    EXPECT_EQ(heard, (std::vector<std::string>{"AppActivity.ShowAdPopup", "AppActivity.NoSuchMethod"}));
}

}  // namespace

