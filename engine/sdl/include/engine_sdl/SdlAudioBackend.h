// Music and effects through SDL2_mixer; silent (but still keeping volumes) when no audio device exists.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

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
    // A file to load ahead of its first play: music (opened) or an effect (decoded whole).
    using Preload = std::pair<bool, std::string>;  // music?, path

    // The loaded file, waiting for its preload if that is still queued or under way; loaded now
    // when it was never preloaded. Main thread.
    Mix_Music* music(const std::string& path);
    Mix_Chunk* effect(const std::string& path);
    void preload(Preload file);
    void loaderLoop();

    bool open_ = false;
    // Preloads run on a thread of their own, in the order asked, so that the first frame does not
    // wait for a few dozen decoded effects.
    std::mutex mutex_;  // guards the maps and everything below
    std::condition_variable work_, loaded_;
    std::map<std::string, Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> effects_;
    std::deque<Preload> queue_;
    std::set<Preload> awaited_;  // queued or loading
    bool stopping_ = false;
    std::thread loader_;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned nextEffectId_ = 1;
};

}  // namespace engine
