// [Sdl][Audio][Host] The mixer on SDL's dummy sound card and with no sound card at all, and the
// desktop host bridge's answers to the game's host calls.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SdlTestSupport.h"
#include "engine_sdl/DesktopHostBridge.h"
#include "engine_sdl/SdlAudioBackend.h"
#include "LogCapture.h"

namespace {

// A short mono 16-bit WAV tone, so the tests need no asset files.
std::string writeTone(const std::string& name) {
    // The process id in the name keeps two test runs on one machine from writing the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".wav")).string();
    // A tenth of a second: 22050 / 10 = 2205 samples of two bytes, so 4410 bytes of sound data.
    const uint32_t rate = 22050, samples = rate / 10, dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Both helpers write a number in the byte order of the machine; WAV fields are little-endian,
    // so this layout needs a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own field and the tag before it: 44 header bytes less 8 is 36,
    // plus 4410 of data gives 4446.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // A 16-byte format block follows: PCM (1), one channel, the sample rate, bytes per second
    // (22050 * 2 = 44100), bytes per sample frame, bits per sample. The order is fixed by the WAV
    // format.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // A square wave that changes sign after 25 samples: 0 to 24 are -8000, 25 to 49 are 8000. One
    // period is 50 samples, so 22050 / 50 = 441 Hz.
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t((i / 25) % 2 ? 8000 : -8000)));
    return path;
}

// Gives each test a fresh tone file and the dummy audio driver. The driver hint belongs to the
// whole process, so it is set again on the way out as well as on the way in.
class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        sdltest::useDummyDrivers();
        // Override priority makes the hint win over an SDL_AUDIODRIVER variable in the
        // environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        tone_ = writeTone("kelo-tone");
    }
    void TearDown() override {
        std::filesystem::remove(tone_);
        // Some tests point the hint at another driver; without this reset the choice would stay in
        // force for whatever runs next in the process.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    std::string tone_;
};

TEST_F(SdlAudio, EffectsAndMusicPlayOnTheDummySoundCard) {
    engine::SdlAudioBackend audio;
    ASSERT_TRUE(audio.hasDevice());
    audio.preloadEffect(tone_);
    const unsigned first = audio.playEffect(tone_, 1, 0, 1);
    // The same file is started again straight after the first play. The two plays must get
    // different ids, and 0 is kept for a play that failed.
    const unsigned second = audio.playEffect(tone_, 1, -1, 0.5f);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(audio.playEffect("/no/such/sound.mp3", 1, 0, 1), 0u);

    audio.playMusic(tone_, true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    // Music was stopped just above, so a file that cannot be opened must leave the state at not
    // playing.
    audio.playMusic("/no/such/music.mp3", true);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.stopAllEffects();
}

TEST_F(SdlAudio, TheGamesOwnMp3AndWavFilesPlay) {
    const std::string dir = KELO_RESOURCES_DIR;
    // One file stands for the whole generated set: if it is missing the test is skipped, not
    // failed.
    if (!std::filesystem::exists(dir + "/sfx_drop.mp3")) GTEST_SKIP() << "resources not generated in " << dir;
    engine::SdlAudioBackend audio;
    ASSERT_TRUE(audio.hasDevice());
    EXPECT_NE(audio.playEffect(dir + "/sfx_drop.mp3", 1, 0, 1), 0u);
    EXPECT_NE(audio.playEffect(dir + "/sfx_move.wav", 1, 0, 1), 0u);
    audio.playMusic(dir + "/bgm_title.mp3", false);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic();
}

// Preloads run on a thread of their own: a play right after its preload waits for it, a file
// never preloaded loads at its play, and the backend can go with preloads still queued.
TEST_F(SdlAudio, PlaysRightAfterTheirPreloadsFindTheFilesLoaded) {
    const std::string dir = KELO_RESOURCES_DIR;
    if (!std::filesystem::exists(dir + "/sfx_drop.mp3")) GTEST_SKIP() << "resources not generated in " << dir;
    engine::SdlAudioBackend audio;
    ASSERT_TRUE(audio.hasDevice());
    for (const char* effect : {"sfx_attack1.mp3", "sfx_clear.mp3", "sfx_drop.mp3", "sfx_move.wav"})
        audio.preloadEffect(dir + "/" + effect);
    audio.preloadMusic(dir + "/bgm_title.mp3");
    // A preload that fails sits in the queue with the good ones. Playing that file later must
    // still come back with 0 and not wait for a load that never succeeds.
    audio.preloadEffect("/no/such/sound.mp3");
    // This file was queued last of the four effects but is played first, so the plays do not
    // follow the order of the queue.
    EXPECT_NE(audio.playEffect(dir + "/sfx_move.wav", 1, 0, 1), 0u);
    EXPECT_NE(audio.playEffect(dir + "/sfx_drop.mp3", 1, 0, 1), 0u);
    EXPECT_EQ(audio.playEffect("/no/such/sound.mp3", 1, 0, 1), 0u);
    EXPECT_NE(audio.playEffect(tone_, 1, 0, 1), 0u) << "never preloaded";
    audio.playMusic(dir + "/bgm_title.mp3", false);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic();
    // Left with preloads still queued behind these.
    for (int i = 1; i <= 7; ++i) audio.preloadEffect(dir + "/sfx_combo" + std::to_string(i) + ".mp3");
}

// Values outside the range are clamped, not refused: 3 reads back as 1 and -1 as 0, while 0.8 and
// 1 come back unchanged.
TEST_F(SdlAudio, VolumesAreKeptWithinZeroAndOne) {
    engine::SdlAudioBackend audio;
    audio.setMusicVolume(0.8f);
    audio.setEffectsVolume(1.0f);
    EXPECT_FLOAT_EQ(audio.getMusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
    audio.setMusicVolume(3);
    audio.setEffectsVolume(-1);
    EXPECT_FLOAT_EQ(audio.getMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.0f);
}

TEST_F(SdlAudio, WithoutASoundCardEverythingIsSilentAndNothingFails) {
    // The hint has to change before the backend is constructed, because the check for a device
    // comes right after construction.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    engine::SdlAudioBackend audio;
    EXPECT_FALSE(audio.hasDevice());
    audio.preloadMusic(tone_);
    audio.preloadEffect(tone_);
    audio.playMusic(tone_, false);
    EXPECT_FALSE(audio.isMusicPlaying());
    // The answer is the same 0 as for a file that cannot be loaded, so a caller needs no special
    // case for a missing device.
    EXPECT_EQ(audio.playEffect(tone_, 1, 0, 1), 0u);
    audio.setMusicVolume(0.8f);
    // The volume is remembered even with nothing to apply it to.
    EXPECT_FLOAT_EQ(audio.getMusicVolume(), 0.8f);
    audio.stopMusic();
    audio.stopAllEffects();
}

TEST_F(SdlAudio, AMissingSoundCardIsOneLineOfOurOwn) {
    // ALSA on a machine without a card would print its search to standard error line by line.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "alsa", SDL_HINT_OVERRIDE);
    // Both captures start before the backend exists, so messages from opening the device are
    // caught. The log capture takes our own lines; the other takes what libraries write to
    // standard error themselves.
    LogCapture log;
    ::testing::internal::CaptureStderr();
    // Declared outside the block so that the answer outlives the backend, which is destroyed
    // before the capture ends; anything printed at shutdown is therefore checked too.
    bool device;
    {
        engine::SdlAudioBackend audio;
        device = audio.hasDevice();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    // With a real card there is nothing to report, so the single line is demanded only when no
    // device was opened.
    if (!device) {
        EXPECT_EQ(log.with("playing silently").size(), 1u) << log.all();
    }
}

// Five names are looped over here; the sixth, UpdateApp, logs more than one line and has its own
// test below.
TEST(SdlHostBridge, TheSixHostMethodsAreLoggedAndUnknownOnesIgnored) {
    engine::DesktopHostBridge bridge;
    for (const char* method : {"RecStart", "RecStop", "ShowAdPopup", "HideAdPopup", "LoadFullAD"}) {
        LogCapture log;
        bridge.callStaticVoidMethod("org/kelo/AppActivity", method);
        // Comparing the whole list demands exactly one line per call. The capture is new in each
        // pass, so lines do not add up.
        EXPECT_EQ(log.lines, std::vector<std::string>{std::string("host call: ") + method});
    }
    LogCapture log;
    // An unknown name and an empty one are both dropped without a log line and without an error.
    bridge.callStaticVoidMethod("org/kelo/AppActivity", "FormatDisk");
    bridge.callStaticVoidMethod("org/kelo/AppActivity", "");
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

TEST(SdlHostBridge, UpdateAppTellsWhereTheNewVersionComesFrom) {
    LogCapture log;
    engine::DesktopHostBridge bridge;
    bridge.callStaticVoidMethod("org/kelo/AppActivity", "UpdateApp");
    // Stops the test here on an empty log, since front() on an empty vector is undefined.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front(), "host call: UpdateApp");
    EXPECT_EQ(log.with("scripts/play").size(), 1u) << log.all();
}

}  // namespace
