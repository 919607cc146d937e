// The game-wide state record: stored settings, run-time values, the player profile and sound gates,
// with the sound, text-image and host-call operations every screen uses.
#pragma once

#include <string>

// The play mode, `hGame::gameMode`.
enum PlayMode { QuickMatch = 1, RoomMatch = 2, ComputerMatch = 3, SinglePlay = 4 };

class hGame {
public:
    // The one record, created with the values below on first use and kept for the whole run.
    static hGame* get();

    int bgmOff = 0;      // "BGM": only 1 silences music
    int sfxOff = 0;      // "SFX": anything but 0 silences effects
    int padType = 1;     // "JOYPADTYPE": 1-2 gestures, 3 d-pad, 4 stick
    int screenMode = 0;  // "SCREEN": 1 show-all, else exact-fit
    int roomRole = 0;    // 1 room maker, 2 joiner
    std::string userIndex;  // "INDEX"
    std::string userKey;    // "IDKEY"; empty means no account yet
    std::string nickname;
    float rate = 0;
    int record1 = 0;
    int record2 = 0;
    int record3 = 0;
    int record4 = 0;
    int level = 0;
    int exp = 0;
    int coins = 0;
    int winStreak = 0;
    int record5 = 0;
    int cloudLevel = 0;
    int bubbleLevel = 0;
    int magnetLevel = 0;
    int stageOpen = 0;  // "STAGE": highest open computer stage, 0-based
    int gameMode = 0;   // a PlayMode; 0 before the lobby picks one
    int dropSoundBusy = 0;
    int attackSoundBusy = 0;
    int bigAttackSoundBusy = 0;
    int helpDone = 0;  // "HELP"
    int language = 0;  // 0 English, 1 Korean, 2 Japanese; set once at launch
    std::string serverHostA;
    std::string serverHostB;
    int serverPortA = 0;
    int serverPortB = 0;
    int resultSerial = 0;
    float stickAlpha = 0;
    float stickSize = 0;
    float stickArrowX = 0, stickArrowY = 0;
    float stickAX = 0, stickAY = 0;
    float stickBX = 0, stickBY = 0;
    float padAlpha = 0;
    float padSize = 0;
    float padLeftX = 0, padLeftY = 0;
    float padRightX = 0, padRightY = 0;
    float padUpX = 0, padUpY = 0;
    float padDownX = 0, padDownY = 0;
    float padAX = 0, padAY = 0;
    float padBX = 0, padBY = 0;
    bool saveFailureTold = false;  // the player has heard this run that the settings cannot be saved

    // Loads identity and settings from the store, then the control settings. Called once at launch.
    void LoadSetting();
    // Loads "JOYPADTYPE" and the 22 layout floats.
    void LoadJoySetting();
    // Writes the 22 layout floats and flushes; "JOYPADTYPE" is left to the control-type panel.
    void SaveJoySetting();

    // Writers of stored settings: each write is flushed at once, so a kill right after keeps it. When
    // the store cannot be written the values stay in memory for the run, and the first failure is
    // logged with the folder and shown on the running screen.
    static void StoreInt(const char* key, int value);
    static void StoreText(const char* key, const std::string& value);

    // Where the audio backend finds sound `file`.
    static std::string SoundPath(const char* file);
    // Music and effects under the player's switches, read at each call.
    void stopBgm();
    void playBgm(const char* file);
    void playBgmNoLoop(const char* file);
    void playSound(const char* file);

    // The language variant of a text image: base + ".png", "_ja.png" or "_en.png".
    std::string LocalString(const char* base) const;

    // Calls the host's static no-argument method `name`; unknown names are ignored.
    static void callJavaMethod(const char* name);
    static void recStart() { callJavaMethod("RecStart"); }
    static void recStop() { callJavaMethod("RecStop"); }
    static void showAd() { callJavaMethod("ShowAdPopup"); }
    static void hideAd() { callJavaMethod("HideAdPopup"); }
    static void updateApp() { callJavaMethod("UpdateApp"); }
    static void LoadFullAD() { callJavaMethod("LoadFullAD"); }

private:
    hGame() = default;
};
