// The program-wide audio and its silent default backend.
#include "engine/AudioEngine.h"

#include <algorithm>

namespace engine {
namespace {

// Plays nothing; keeps the volumes so settings read back as they were set.
class SilentAudioBackend : public AudioBackend {
public:
    void preloadMusic(const std::string&) override {}
    void preloadEffect(const std::string&) override {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    bool isMusicPlaying() const override { return false; }
    unsigned playEffect(const std::string&, float, float, float) override { return 0; }
    void stopAllEffects() override {}
    // Values outside 0 to 1 are clamped, so 1.5 reads back as 1.
    void setMusicVolume(float volume) override { music_ = std::clamp(volume, 0.0f, 1.0f); }
    void setEffectsVolume(float volume) override { effects_ = std::clamp(volume, 0.0f, 1.0f); }
    float getMusicVolume() const override { return music_; }
    float getEffectsVolume() const override { return effects_; }

private:
    float music_ = 1;
    float effects_ = 1;
};

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    // Created on the first call and never deleted, so it can still be used while other statics are
    // destroyed at exit.
    static AudioEngine* instance = new AudioEngine();
    return instance;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Null brings back silence, so backend_ is never left empty and backend() can dereference it.
    // The old backend is destroyed here, which ends any reference taken from backend(), and its
    // volumes are not carried over to the new one.
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

AudioBackend& AudioEngine::backend() { return *backend_; }

}  // namespace engine
