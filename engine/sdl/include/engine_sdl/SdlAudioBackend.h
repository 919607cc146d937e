// Music and effects through SDL2_mixer; silent (but still keeping volumes) when no audio device exists.
#pragma once

#include <map>
#include <string>

#include "engine/AudioEngine.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the default audio device; without one the backend stays silent and says so once.
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // True when a device (the dummy one included) was opened.
    bool hasDevice() const { return open_; }

    void preloadMusic(const std::string& path) override;
    void preloadEffect(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    // Pitch is not supported by the mixer and is ignored; pan -1 (left) .. 1 (right).
    unsigned playEffect(const std::string& path, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;
    float getMusicVolume() const override { return musicVolume_; }
    float getEffectsVolume() const override { return effectsVolume_; }

private:
    Mix_Music* music(const std::string& path);
    Mix_Chunk* effect(const std::string& path);

    bool open_ = false;
    std::map<std::string, Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> effects_;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned nextEffectId_ = 1;
};

}  // namespace engine
