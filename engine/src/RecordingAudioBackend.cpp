// The recording audio backend: every call appended to a list, with the music state and volumes kept.
#include "engine/RecordingAudioBackend.h"

#include <algorithm>

namespace engine {
namespace {

// Fields other than kind and path keep their AudioCall defaults; the callers fill in those their
// kind uses.
AudioCall callOf(AudioCall::Kind kind, const std::string& path = std::string()) {
    AudioCall call;
    call.kind = kind;
    call.path = path;
    return call;
}

}  // namespace

RecordingAudioBackend* RecordingAudioBackend::install() {
    auto recorder = std::make_unique<RecordingAudioBackend>();
    // Taken before the move, which leaves `recorder` null. The caller gets a borrowed pointer: it
    // must not delete it, nor use it once the backend has been destroyed.
    RecordingAudioBackend* raw = recorder.get();
    AudioEngine::getInstance()->setBackend(std::move(recorder));
    return raw;
}

// Paths come in call order, with repeats kept.
std::vector<std::string> RecordingAudioBackend::effectsPlayed() const {
    std::vector<std::string> paths;
    for (const AudioCall& c : calls_)
        if (c.kind == AudioCall::Kind::PlayEffect) paths.push_back(c.path);
    return paths;
}

void RecordingAudioBackend::preloadMusic(const std::string& path) {
    calls_.push_back(callOf(AudioCall::Kind::PreloadMusic, path));
}

void RecordingAudioBackend::preloadEffect(const std::string& path) {
    calls_.push_back(callOf(AudioCall::Kind::PreloadEffect, path));
}

void RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
    // Holds the path of the music last started until stopMusic clears it.
    music_ = path;
    AudioCall call = callOf(AudioCall::Kind::PlayMusic, path);
    call.loop = loop;
    calls_.push_back(call);
}

void RecordingAudioBackend::stopMusic() {
    music_.clear();
    calls_.push_back(callOf(AudioCall::Kind::StopMusic));
}

unsigned RecordingAudioBackend::playEffect(const std::string& path, float pitch, float pan, float gain) {
    AudioCall call = callOf(AudioCall::Kind::PlayEffect, path);
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    // The recorded id is the one returned, so a caller can match an effect to its entry in the
    // list.
    call.id = nextId_++;
    calls_.push_back(call);
    return call.id;
}

void RecordingAudioBackend::stopAllEffects() { calls_.push_back(callOf(AudioCall::Kind::StopAllEffects)); }

void RecordingAudioBackend::setMusicVolume(float volume) {
    // The clamped volume is both kept and recorded, not the argument: 1.5 is logged as 1 and -0.2
    // as 0.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioCall call = callOf(AudioCall::Kind::MusicVolume);
    call.volume = musicVolume_;
    calls_.push_back(call);
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    // Clamped as in setMusicVolume, and kept apart from the music volume.
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioCall call = callOf(AudioCall::Kind::EffectsVolume);
    call.volume = effectsVolume_;
    calls_.push_back(call);
}

}  // namespace engine
