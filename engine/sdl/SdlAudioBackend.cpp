// SDL2_mixer behind the engine's audio: cached music and effect files, volumes, and the silent fallback.
#include "engine_sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {
namespace {

// Playing goes through music() or effect(), which return a cached handle for the path or load the
// file on the calling thread. Preloading hands the same work to one loader thread, started by the
// first file queued. The mutex guards both caches, the queue, the awaited set and the stop flag,
// and is released while a file loads. A path stays awaited from queueing until its result is
// cached, so a play of it waits instead of loading it again. Without an open device, playing and
// preloading do nothing, while volumes are still stored.
int mixerVolume(float volume) { return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// ALSA writes a line to standard error for each step of its search for a sound card that is not
// there; our own "playing silently" line says all a player needs.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

SdlAudioBackend::SdlAudioBackend() {
    // Installed before SDL's audio starts, because the search for a card happens during that
    // start.
    snd_lib_error_set_handler(quietAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logLine(LogLevel::Warning, "audio", "no audio device (%s); playing silently", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logLine(LogLevel::Warning, "audio", "cannot open the audio device (%s); playing silently", Mix_GetError());
        // The destructor returns at once when open_ is not set, so this path has to undo its own
        // start-up.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // At most 32 effects sound together; with all channels busy, Mix_PlayChannel gives -1 and
    // playEffect returns 0.
    Mix_AllocateChannels(32);
    open_ = true;
    Mix_VolumeMusic(mixerVolume(musicVolume_));
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!open_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so the loader cannot miss it between testing its condition and going
        // to sleep.
        stopping_ = true;
        queue_.clear();
    }
    work_.notify_all();
    // A load in progress is finished first; the caches may be freed only once the loader can no
    // longer write to them.
    if (loader_.joinable()) loader_.join();
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& m : music_)
        if (m.second) Mix_FreeMusic(m.second);
    for (auto& e : effects_)
        if (e.second) Mix_FreeChunk(e.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A file that cannot be read is remembered as such (null) and not retried at every play.
Mix_Music* SdlAudioBackend::music(const std::string& path) {
    if (!open_) return nullptr;
    std::unique_lock<std::mutex> lock(mutex_);
    loaded_.wait(lock, [&] { return awaited_.count({true, path}) == 0; });
    if (auto it = music_.find(path); it != music_.end()) return it->second;
    lock.unlock();
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    lock.lock();
    return music_[path] = m;
}

Mix_Chunk* SdlAudioBackend::effect(const std::string& path) {
    if (!open_) return nullptr;
    std::unique_lock<std::mutex> lock(mutex_);
    loaded_.wait(lock, [&] { return awaited_.count({false, path}) == 0; });
    if (auto it = effects_.find(path); it != effects_.end()) return it->second;
    lock.unlock();
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    lock.lock();
    return effects_[path] = c;
}

void SdlAudioBackend::preloadMusic(const std::string& path) { preload({true, path}); }

void SdlAudioBackend::preloadEffect(const std::string& path) { preload({false, path}); }

void SdlAudioBackend::preload(Preload file) {
    if (!open_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const bool loaded = file.first ? music_.count(file.second) != 0 : effects_.count(file.second) != 0;
        // A null entry counts as loaded, so a failed file is not queued again; the insert fails
        // when the path is already awaited.
        if (loaded || !awaited_.insert(file).second) return;
        queue_.push_back(std::move(file));
        if (!loader_.joinable()) loader_ = std::thread(&SdlAudioBackend::loaderLoop, this);
    }
    work_.notify_one();
}

void SdlAudioBackend::loaderLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) break;
        Preload file = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        Mix_Music* m = file.first ? Mix_LoadMUS(file.second.c_str()) : nullptr;
        Mix_Chunk* c = file.first ? nullptr : Mix_LoadWAV(file.second.c_str());
        lock.lock();
        // The result is cached before the path leaves the awaited set, both under one lock, so a
        // woken caller finds the entry, null or not.
        if (file.first) music_[file.second] = m;
        else effects_[file.second] = c;
        awaited_.erase(file);
        loaded_.notify_all();
    }
    lock.unlock();
    // SDL keeps a per-thread error text that it frees only for threads it started itself.
    SDL_TLSCleanup();
}

void SdlAudioBackend::playMusic(const std::string& path, bool loop) {
    Mix_Music* m = music(path);
    // Returning before the halt leaves the current music playing when the new file cannot be
    // loaded.
    if (!m) return;
    Mix_HaltMusic();
    Mix_PlayMusic(m, loop ? -1 : 1);
}

void SdlAudioBackend::stopMusic() {
    if (open_) Mix_HaltMusic();
}

bool SdlAudioBackend::isMusicPlaying() const { return open_ && Mix_PlayingMusic() != 0; }

unsigned SdlAudioBackend::playEffect(const std::string& path, float pitch, float pan, float gain) {
    Mix_Chunk* c = effect(path);
    if (!c) return 0;
    const int channel = Mix_PlayChannel(-1, c, 0);
    if (channel < 0) return 0;
    // Set at every play, since a channel keeps the volume of its last effect. Volume 0.5 with gain
    // 0.5 gives 0.25, or 32 of 128.
    Mix_Volume(channel, mixerVolume(effectsVolume_ * std::max(0.0f, gain)));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: 0 gives 255 and 255, 0.5 gives 128 left and 255 right.
    Mix_SetPanning(channel, uint8_t(std::lround(255 * std::min(1.0f, 1 - p))),
                   uint8_t(std::lround(255 * std::min(1.0f, 1 + p))));
    const unsigned id = nextEffectId_++;
    if (nextEffectId_ == 0) nextEffectId_ = 1;  // 0 means "not played"
    return id;
}

void SdlAudioBackend::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) Mix_Volume(-1, mixerVolume(effectsVolume_));
}

}  // namespace engine
