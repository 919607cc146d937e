// hGame: stored settings, sound switches, text-image names and host calls.
#include "shell/hGame.h"

#include <cstdio>

#include "engine/AudioEngine.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HostBridge.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "shell/LocalizedString.h"
#include "widgets/hMsgbox.h"

namespace {

// The host activity whose static methods the game calls.
constexpr const char* kHostActivity = "kelo/KeloActivity";

// Ties one store key to one float of the record through a pointer to member. LoadJoySetting and
// SaveJoySetting walk the same table, so a key cannot be read under one name and written under
// another; a new layout float needs a row here to be loaded and saved at all.
struct LayoutKey {
    const char* key;
    float hGame::*field;
    // Handed to the store as the default on loading, so it replaces the 0 the member is created
    // with: without a saved "StickArrowY", stickArrowY becomes -120.
    float fallback;
};

// The 22 control-layout floats, in the order they are loaded and saved.
constexpr LayoutKey kLayout[] = {
    {"StickSize", &hGame::stickSize, 5},      {"StickAlpha", &hGame::stickAlpha, 3},
    {"StickArrowX", &hGame::stickArrowX, 5},  {"StickArrowY", &hGame::stickArrowY, -120},
    {"StickAX", &hGame::stickAX, 1005},       {"StickAY", &hGame::stickAY, 70},
    {"StickBX", &hGame::stickBX, 1185},       {"StickBY", &hGame::stickBY, 70},
    {"PadSize", &hGame::padSize, 5},          {"PadAlpha", &hGame::padAlpha, 9},
    {"PadLeftX", &hGame::padLeftX, 75},       {"PadLeftY", &hGame::padLeftY, 75},
    {"PadRightX", &hGame::padRightX, 225},    {"PadRightY", &hGame::padRightY, 75},
    {"PadUpX", &hGame::padUpX, 150},          {"PadUpY", &hGame::padUpY, 225},
    {"PadDownX", &hGame::padDownX, 640},      {"PadDownY", &hGame::padDownY, 30},
    {"PadAX", &hGame::padAX, 1055},           {"PadAY", &hGame::padAY, 75},
    {"PadBX", &hGame::padBX, 1205},           {"PadBY", &hGame::padBY, 75},
};

engine::SettingsStore& store() { return *engine::SettingsStore::getInstance(); }

// The note of a store that cannot be written, on the running screen; its OK takes it away.
void showSaveFailure() {
    // Without a running scene there is nothing to attach the note to, and the log line from
    // flushStore is the only report.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    hMsgbox* box = hMsgbox::createOK(LocalizedString::Create("SAVEFAIL"));
    scene->addChild(box, hMsgbox::kTagSaveFailure, hMsgbox::kTagSaveFailure);
    box->panel()->getChildByTag<engine::ControlButton>(hMsgbox::kOk)->addTargetWithActionForControlEvents(
        box, [box](engine::Ref*, engine::ControlEvent) { box->Delete(); }, engine::ControlEvent::TouchUpInside);
    box->Show();
}

// Common end of every write in this file. A failure is logged and shown once; later ones return
// early until LoadSetting clears the flag.
void flushStore() {
    if (store().flush()) return;
    hGame* game = hGame::get();
    if (game->saveFailureTold) return;
    game->saveFailureTold = true;
    const std::string file = store().filePath();
    // Cuts at the last slash: "a/b/c.xml" gives "a/b". Without a slash rfind returns npos and the
    // whole name is kept.
    const std::string folder = file.substr(0, file.rfind('/'));
    engine::logLine(engine::LogLevel::Warning, "settings",
                    "cannot save the settings in %s (%s); this run keeps them in memory until the game ends",
                    folder.c_str(), store().flushError().c_str());
    showSaveFailure();
}

engine::AudioBackend& audio() { return engine::AudioEngine::getInstance()->backend(); }

}  // namespace

// The local static is initialised once, on the first call. Holding a pointer means no destructor
// runs at exit, so code that runs late in shutdown can still reach the record.
hGame* hGame::get() {
    static hGame* game = new hGame();  // never torn down during the run
    return game;
}

void hGame::LoadSetting() {
    userIndex = store().getStringForKey("INDEX", "");
    userKey = store().getStringForKey("IDKEY", "");
    bgmOff = store().getIntegerForKey("BGM", 0);
    sfxOff = store().getIntegerForKey("SFX", 0);
    screenMode = store().getIntegerForKey("SCREEN", 0);
    helpDone = store().getIntegerForKey("HELP", 0);
    stageOpen = store().getIntegerForKey("STAGE", 0);
    // A fresh load allows the next failed flush to be reported again.
    saveFailureTold = false;
    LoadJoySetting();
}

// Overwrites the control fields with stored values or defaults, so calling it again drops layout
// changes that SaveJoySetting has not written.
void hGame::LoadJoySetting() {
    padType = store().getIntegerForKey("JOYPADTYPE", 1);
    for (const LayoutKey& k : kLayout) this->*k.field = store().getFloatForKey(k.key, k.fallback);
}

// All the floats go into the store first and one flush follows, so a layout change costs a single
// write.
void hGame::SaveJoySetting() {
    for (const LayoutKey& k : kLayout) store().setFloatForKey(k.key, this->*k.field);
    flushStore();
}

// Changes the store only. After StoreInt("BGM", 1) bgmOff keeps its old value, and playBgm reads
// that member, so the caller has to set both.
void hGame::StoreInt(const char* key, int value) {
    store().setIntegerForKey(key, value);
    flushStore();
}

void hGame::StoreText(const char* key, const std::string& value) {
    store().setStringForKey(key, value);
    flushStore();
}

std::string hGame::SoundPath(const char* file) {
    std::string path = engine::FileUtils::getInstance()->fullPath(file);
    return path.empty() ? std::string(file) : path;  // a missing file stays named, and plays silence
}

void hGame::stopBgm() { audio().stopMusic(); }

// With music off, asking for a tune also stops the one playing. The switch is tested only on such
// a call: setting bgmOff to 1 does not by itself end running music.
void hGame::playBgm(const char* file) {
    if (bgmOff == 1) {
        stopBgm();
        return;
    }
    audio().playMusic(SoundPath(file), true);
}

void hGame::playBgmNoLoop(const char* file) {
    if (bgmOff == 1) {
        stopBgm();
        return;
    }
    audio().playMusic(SoundPath(file), false);
}

// The switch keeps new effects from starting; those already playing run on.
void hGame::playSound(const char* file) {
    if (sfxOff != 0) return;
    audio().playEffect(SoundPath(file), 1.0f, 0.0f, 1.0f);
}

std::string hGame::LocalString(const char* base) const {
    // Korean is the set without a suffix: for "classname3", language 1 gives "classname3.png", 2
    // gives "classname3_ja.png" and 0 gives "classname3_en.png".
    const char* pattern = language == 1 ? "%s.png" : language == 2 ? "%s_ja.png" : "%s_en.png";
    char name[256];
    // snprintf cuts the result at 255 characters, which would cost a very long base its extension.
    std::snprintf(name, sizeof(name), pattern, base);
    return name;
}

void hGame::callJavaMethod(const char* name) { engine::HostBridge::get().callStaticVoidMethod(kHostActivity, name); }
