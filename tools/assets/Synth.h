// Sound synthesis for the effects and music: shaped tones, filtered noise, sung vowels, encoding.
#pragma once

#include <string>
#include <vector>

namespace assets {

constexpr int sampleRate = 44100;

enum class Wave { Sine, Triangle, Square, Saw };

// A mono buffer of samples in -1..1 that sounds are mixed into.
class Track {
public:
    explicit Track(double seconds);

    double seconds() const { return double(samples_.size()) / sampleRate; }
    std::vector<float>& samples() { return samples_; }

    // A tone gliding from f0 to f1 Hz, with a quick attack and an exponential-ish release.
    void tone(double start, double length, double f0, double f1, Wave wave, double volume, double attack = 0.005,
              double release = 0.05, double vibrato = 0);
    // A bell: a sine with a few inharmonic partials decaying at their own pace.
    void bell(double start, double length, double freq, double volume);
    // A plucked note: bright at once, darkening and fading.
    void pluck(double start, double length, double freq, double volume);
    // Noise shaped by a band-pass that moves from centre c0 to c1 Hz.
    void noise(double start, double length, double c0, double c1, double q, double volume, double attack = 0.005,
               double release = 0.05);
    // A sung vowel: a buzzing source at pitch f0..f1 through two formants moving from vowel a to vowel b
    // (vowels as "a", "e", "i", "o", "u").
    void vowel(double start, double length, double f0, double f1, char a, char b, double volume);
    // Drum voices for the music.
    void kick(double start, double volume);
    void snare(double start, double volume);
    void hat(double start, double volume);

    // Scales the whole track so its peak is `peak`.
    void normalise(double peak = 0.89);
    // Folds everything past `loopSeconds` back onto the start and cuts there, so the track loops.
    void foldLoop(double loopSeconds);

private:
    std::vector<float> samples_;
    unsigned noiseState_ = 22222;
    float nextNoise();
};

// Note number to frequency (69 = A4 = 440 Hz).
double midi(double note);

// Writes the track as a mono MP3 (constant bit rate, with its Info frame); throws on failure.
void writeMp3(Track& track, const std::string& path);
// Writes the track as 16-bit mono PCM WAV.
void writeWav(Track& track, const std::string& path);

}  // namespace assets
