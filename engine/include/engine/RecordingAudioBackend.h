// An audio backend that plays nothing and lists every call made to it, in order, for tests.
#pragma once

#include <string>
#include <vector>

#include "engine/AudioEngine.h"

namespace engine {

// One call the game made to the audio backend.
struct AudioCall {
    enum class Kind {
        PreloadMusic,
        PreloadEffect,
        PlayMusic,
        StopMusic,
        PlayEffect,
        StopAllEffects,
        MusicVolume,
        EffectsVolume
    };
    Kind kind = Kind::PlayEffect;
    std::string path;   // the sound, for preloads and plays
    bool loop = false;  // PlayMusic
    float pitch = 1, pan = 0, gain = 1;  // PlayEffect
    float volume = 0;   // MusicVolume, EffectsVolume (after clamping to 0..1)
    unsigned id = 0;    // PlayEffect: the id returned
};

class RecordingAudioBackend : public AudioBackend {
public:
    // Installs a fresh recorder as the program's audio backend and returns it (owned by AudioEngine).
    static RecordingAudioBackend* install();

    // Every call so far, oldest first.
    const std::vector<AudioCall>& calls() const { return calls_; }
    // The paths of the effects played, in order.
    std::vector<std::string> effectsPlayed() const;
    // The music last started and not stopped since; empty when none.
    const std::string& currentMusic() const { return music_; }
    // Forgets the calls (the music state and volumes stay).
    void clearCalls() { calls_.clear(); }

    // Each call below is recorded, then acts on the music state and volumes as a real backend would.
    void preloadMusic(const std::string& path) override;
    void preloadEffect(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    // True from playMusic until stopMusic (music played once never ends by itself here).
    bool isMusicPlaying() const override { return !music_.empty(); }
    // Ids count up from 1.
    unsigned playEffect(const std::string& path, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;
    float getMusicVolume() const override { return musicVolume_; }
    float getEffectsVolume() const override { return effectsVolume_; }

private:
    std::vector<AudioCall> calls_;
    std::string music_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    unsigned nextId_ = 1;
};

}  // namespace engine
