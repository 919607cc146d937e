// Stored settings: a fresh installation, odd stored values, and what the joystick save writes.
#include "GameFixture.h"

using engine::SettingsStore;

namespace {

// Checks how stored settings become fields of the shared hGame record, and how they govern sound.
// A new launch is imitated within the process: setDirectory makes the store read its folder again,
// then LoadSetting refills the record, so only values that reached the file come back. Sounds are
// judged by what the fixture's recording audio backend has noted.
class Settings : public GameTest {
protected:
    // Writes `key` into the store's file, as an earlier run would have, and reloads the record.
    void storedBeforeLaunch(const char* key, int value) {
        SettingsStore::getInstance()->setIntegerForKey(key, value);
        // The flush must come before setDirectory, or the value would not be in the file that is
        // read again.
        ASSERT_TRUE(SettingsStore::getInstance()->flush());
        SettingsStore::getInstance()->setDirectory(settings.path());
        hGame::get()->LoadSetting();
    }
};

TEST_F(Settings, FreshInstallationStartsWithTheDefaults) {
    // SetUp has already loaded the record from an empty folder, so the test only reads it.
    const hGame* g = hGame::get();
    EXPECT_EQ(g->bgmOff, 0);
    EXPECT_EQ(g->sfxOff, 0);
    EXPECT_EQ(g->screenMode, 0);
    EXPECT_EQ(g->helpDone, 0);
    EXPECT_EQ(g->stageOpen, 0);
    EXPECT_EQ(g->padType, 1);
    EXPECT_EQ(g->userIndex, "");
    EXPECT_EQ(g->userKey, "");
    // Pointers to members let one loop compare all the float fields of both control layouts.
    const struct {
        float hGame::*field;
        float expected;
    } layout[] = {{&hGame::stickSize, 5},     {&hGame::stickAlpha, 3},  {&hGame::stickArrowX, 5},
                  {&hGame::stickArrowY, -120}, {&hGame::stickAX, 1005}, {&hGame::stickAY, 70},
                  {&hGame::stickBX, 1185},    {&hGame::stickBY, 70},    {&hGame::padSize, 5},
                  {&hGame::padAlpha, 9},      {&hGame::padLeftX, 75},   {&hGame::padLeftY, 75},
                  {&hGame::padRightX, 225},   {&hGame::padRightY, 75},  {&hGame::padUpX, 150},
                  {&hGame::padUpY, 225},      {&hGame::padDownX, 640},  {&hGame::padDownY, 30},
                  {&hGame::padAX, 1055},      {&hGame::padAY, 75},      {&hGame::padBX, 1205},
                  {&hGame::padBY, 75}};
    for (const auto& l : layout) EXPECT_FLOAT_EQ(g->*l.field, l.expected);
}

TEST_F(Settings, OnlyOneSilencesMusicButAnyNonZeroSilencesEffects) {
    storedBeforeLaunch("BGM", 2);
    storedBeforeLaunch("SFX", 2);
    hGame::get()->playBgm("bgm_title.mp3");
    hGame::get()->playSound("sfx_drop.mp3");
    // Searches for the name inside the recorded string, which may hold more than the bare file
    // name.
    EXPECT_NE(audio->currentMusic().find("bgm_title.mp3"), std::string::npos) << "BGM 2 leaves music on";
    EXPECT_TRUE(audio->effectsPlayed().empty()) << "SFX 2 silences effects";

    storedBeforeLaunch("BGM", 1);
    storedBeforeLaunch("SFX", 0);
    hGame::get()->playBgm("bgm_lobby.mp3");
    hGame::get()->playSound("sfx_drop.mp3");
    // The title music from the first half was still current, so an empty name means that playBgm
    // itself stopped it.
    EXPECT_EQ(audio->currentMusic(), "") << "BGM 1 stops the music instead of playing";
    // Exactly one effect: the sound refused under SFX 2 was neither recorded nor kept for later.
    ASSERT_EQ(audio->effectsPlayed().size(), 1u);
    EXPECT_NE(audio->effectsPlayed()[0].find("sfx_drop.mp3"), std::string::npos);
}

TEST_F(Settings, MusicOnceOrLoopedAndEffectsAtPlainPitchPanGain) {
    hGame::get()->playBgmNoLoop("bgm_win.mp3");
    hGame::get()->playSound("sfx_click.mp3");
    const auto& calls = audio->calls();
    // Calls are recorded in order, music first. The recorder is in place before SetUp loads the
    // settings, so a count of two also shows that starting up made no sound.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, engine::AudioCall::Kind::PlayMusic);
    EXPECT_FALSE(calls[0].loop);
    EXPECT_EQ(calls[1].kind, engine::AudioCall::Kind::PlayEffect);
    EXPECT_FLOAT_EQ(calls[1].pitch, 1);
    EXPECT_FLOAT_EQ(calls[1].pan, 0);
    EXPECT_FLOAT_EQ(calls[1].gain, 1);
}

TEST_F(Settings, SaveJoySettingWritesTheLayoutButNotTheControlType) {
    hGame* g = hGame::get();
    // The three values differ from their defaults (1, 1005 and 30), so after the reload a kept
    // value can be told from a default.
    g->padType = 4;
    g->stickAX = 900;
    g->padDownY = 44;
    g->SaveJoySetting();
    // The next launch reads what was flushed.
    SettingsStore::getInstance()->setDirectory(settings.path());
    // Overwrites the 4 in memory; as padType was not saved, its default of 1 returns.
    g->LoadSetting();
    EXPECT_FLOAT_EQ(g->stickAX, 900);
    EXPECT_FLOAT_EQ(g->padDownY, 44);
    EXPECT_EQ(g->padType, 1) << "JOYPADTYPE is the control-type panel's to write";
}

TEST_F(Settings, StoredWritesSurviveWithoutAnyLaterFlush) {
    // StoreInt and StoreText have to write through to the file themselves, because rereading the
    // folder drops whatever is only in memory.
    hGame::StoreInt("HELP", 1);
    hGame::StoreText("INDEX", "u-17");
    SettingsStore::getInstance()->setDirectory(settings.path());  // as if the process had been killed
    hGame::get()->LoadSetting();
    EXPECT_EQ(hGame::get()->helpDone, 1);
    EXPECT_EQ(hGame::get()->userIndex, "u-17");
}

}  // namespace
