// Music and sound effects by file name, through whichever audio backend the program installed.
#pragma once

#include <memory>
#include <string>

namespace engine {

// What a backend does with sounds. Main thread only. Paths are full paths to resource files.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preloadMusic(const std::string& path) = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    // Starts `path` as the music, replacing any; loops until stopped when `loop`.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    // Plays an effect over whatever plays; returns an id (0 when it could not be played).
    virtual unsigned playEffect(const std::string& path, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
    // Volumes from 0 to 1.
    virtual void setMusicVolume(float volume) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getMusicVolume() const = 0;
    virtual float getEffectsVolume() const = 0;
};

// The program-wide audio: forwards to the installed backend (a silent one until one is installed).
class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Installs the backend; the engine keeps it until another replaces it.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend();

private:
    AudioEngine();
    std::unique_ptr<AudioBackend> backend_;
};

}  // namespace engine
