// Sound synthesis primitives, loop folding, and MP3 / WAV writing through LAME.
#include "Synth.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace assets {
namespace {

// Mixes synthetic sounds into a Track and writes it as MP3 or WAV. Tone, bell, pluck, noise and
// vowel turn seconds into sample positions, add their envelope-shaped output to what is already
// there, and drop what falls past the Track's end; kick, snare and hat are presets built from tone
// and noise. Sums may pass 1 while mixing, so normalise belongs after the last layer, and after
// foldLoop, which adds samples together.
double wave(Wave w, double phase) {
    double p = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine: return std::sin(2 * M_PI * p);
    case Wave::Triangle: return 4 * std::fabs(p - 0.5) - 1;
    case Wave::Square: return std::tanh(4 * std::sin(2 * M_PI * p)) * 0.7;  // softened edges
    default: return (2 * p - 1) * 0.7;
    }
}

// Linear attack, squared release: with length 0.5 and release 0.2, t = 0.4 gives 0.5 * 0.5 = 0.25.
// A zero attack or release skips its ramp and so avoids a division by zero.
double envelope(double t, double length, double attack, double release) {
    if (t < 0 || t > length) return 0;
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    double r = release > 0 ? std::min(1.0, (length - t) / release) : 1.0;
    return a * r * r;
}

// A state-variable band-pass, enough for noise colours and vowel formants.
struct BandPass {
    // State carried from sample to sample, so a new sound needs a fresh BandPass.
    double low = 0, band = 0;
    double step(double in, double centre, double q) {
        // The cap keeps f at 2 * sin(pi / 6) = 1 or less, since this kind of filter can run away
        // at higher values; a centre above a sixth of the sample rate stays at that limit.
        double f = 2 * std::sin(M_PI * std::min(centre, sampleRate / 6.0) / sampleRate);
        double high = in - low - band / q;
        band += f * high;
        low += f * band;
        return band;
    }
};

void formants(char v, double& f1, double& f2) {
    switch (v) {
    case 'a': f1 = 800, f2 = 1250; break;
    case 'e': f1 = 450, f2 = 1950; break;
    case 'i': f1 = 300, f2 = 2300; break;
    case 'o': f1 = 520, f2 = 900; break;
    default: f1 = 340, f2 = 750; break;
    }
}

}  // namespace

double midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

Track::Track(double seconds) : samples_(size_t(std::ceil(seconds * sampleRate)), 0.0f) {}

// The state carries over between calls, so two noises in one Track differ. Results run from -1 to
// just under 1.
float Track::nextNoise() {
    noiseState_ = noiseState_ * 1103515245u + 12345u;
    return float(int((noiseState_ >> 9) & 0xffff) - 32768) / 32768.0f;
}

void Track::tone(double start, double length, double f0, double f1, Wave w, double volume, double attack,
                 double release, double vibrato) {
    size_t a = size_t(start * sampleRate), n = size_t(length * sampleRate);
    double phase = 0;
    for (size_t i = 0; i < n && a + i < samples_.size(); ++i) {
        double t = double(i) / sampleRate, k = t / length;
        // The glide is even in pitch, not in Hz: from 200 to 800 Hz it passes 400 halfway. Both
        // frequencies must be above zero.
        double f = f0 * std::pow(f1 / f0, k) * (1 + vibrato * std::sin(2 * M_PI * 6 * t));
        // Adding up phase instead of using f * t keeps the wave free of jumps while f changes.
        phase += f / sampleRate;
        samples_[a + i] += float(volume * envelope(t, length, attack, release) * wave(w, phase));
    }
}

void Track::bell(double start, double length, double freq, double volume) {
    const double ratio[] = {1, 2.0, 3.01, 4.2}, level[] = {1, 0.4, 0.2, 0.1}, decay[] = {3, 5, 8, 12};
    size_t a = size_t(start * sampleRate), n = size_t(length * sampleRate);
    for (size_t i = 0; i < n && a + i < samples_.size(); ++i) {
        double t = double(i) / sampleRate, v = 0;
        // Higher partials die sooner, and the decay scales with length: the fundamental falls to
        // exp(-6), about 0.0025, by the end of the bell.
        for (int p = 0; p < 4; ++p) v += level[p] * std::exp(-decay[p] * t / length * 2) * std::sin(2 * M_PI * freq * ratio[p] * t);
        samples_[a + i] += float(volume * envelope(t, length, 0.002, 0.02) * v * 0.6);
    }
}

void Track::pluck(double start, double length, double freq, double volume) {
    size_t a = size_t(start * sampleRate), n = size_t(length * sampleRate);
    double phase = 0;
    for (size_t i = 0; i < n && a + i < samples_.size(); ++i) {
        double t = double(i) / sampleRate;
        phase += freq / sampleRate;
        // The overtones fade on top of the general decay, so the note starts bright and ends
        // nearly as a pure sine; after 0.25 s this is about 0.1.
        double bright = std::exp(-t * 9);
        double v = std::sin(2 * M_PI * phase) + bright * 0.5 * std::sin(4 * M_PI * phase) + bright * 0.25 * std::sin(6 * M_PI * phase);
        samples_[a + i] += float(volume * std::exp(-t * 4.5) * envelope(t, length, 0.003, 0.03) * v * 0.6);
    }
}

void Track::noise(double start, double length, double c0, double c1, double q, double volume, double attack,
                  double release) {
    size_t a = size_t(start * sampleRate), n = size_t(length * sampleRate);
    BandPass bp;
    for (size_t i = 0; i < n && a + i < samples_.size(); ++i) {
        double t = double(i) / sampleRate, k = t / length;
        double c = c0 * std::pow(c1 / c0, k);
        samples_[a + i] += float(volume * envelope(t, length, attack, release) * bp.step(nextNoise(), c, q));
    }
}

void Track::vowel(double start, double length, double f0, double f1, char va, char vb, double volume) {
    double a1, a2, b1, b2;
    formants(va, a1, a2);
    formants(vb, b1, b2);
    size_t a = size_t(start * sampleRate), n = size_t(length * sampleRate);
    BandPass p1, p2;
    double phase = 0;
    for (size_t i = 0; i < n && a + i < samples_.size(); ++i) {
        // s eases the vowel change at both ends: k = 0.25 gives 0.16, k = 0.5 gives 0.5. Halfway
        // from 'a' to 'e' the first formant is at 625 Hz.
        double t = double(i) / sampleRate, k = t / length, s = k * k * (3 - 2 * k);
        double f = f0 * std::pow(f1 / f0, k) * (1 + 0.012 * std::sin(2 * M_PI * 5.5 * t));
        phase += f / sampleRate;
        double src = wave(Wave::Saw, phase) + 0.05 * nextNoise();
        double v = p1.step(src, a1 + (b1 - a1) * s, 6) * 1.0 + p2.step(src, a2 + (b2 - a2) * s, 8) * 0.6;
        samples_[a + i] += float(volume * envelope(t, length, 0.02, 0.08) * v * 1.6);
    }
}

void Track::kick(double start, double volume) { tone(start, 0.22, 150, 45, Wave::Sine, volume, 0.002, 0.12); }

void Track::snare(double start, double volume) {
    noise(start, 0.16, 2500, 1800, 0.8, volume, 0.001, 0.12);
    tone(start, 0.08, 220, 160, Wave::Triangle, volume * 0.4, 0.001, 0.05);
}

void Track::hat(double start, double volume) { noise(start, 0.05, 8000, 9000, 1.5, volume, 0.001, 0.04); }

void Track::normalise(double peak) {
    float m = 0;
    for (float s : samples_) m = std::max(m, std::fabs(s));
    if (m <= 0) return;
    float k = float(peak / m);
    for (float& s : samples_) s *= k;
}

void Track::foldLoop(double loopSeconds) {
    size_t n = size_t(std::llround(loopSeconds * sampleRate));
    // Adds the ringing tail to the start, where it would sound when the loop repeats; % n wraps a
    // tail longer than the loop. n must not be zero.
    for (size_t i = n; i < samples_.size(); ++i) samples_[i % n] += samples_[i];
    samples_.resize(n);
}

void writeMp3(Track& track, const std::string& path) {
    lame_global_flags* gf = lame_init();
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, sampleRate);
    lame_set_out_samplerate(gf, sampleRate);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, 96);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 1);  // the Info frame tells decoders the encoder delay, so loops close without a gap
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        throw std::runtime_error("cannot start the MP3 encoder");
    }
    auto& s = track.samples();
    // LAME's worst case for one encode call is 1.25 bytes per sample plus 7200; the rest leaves
    // room for the flush.
    std::vector<unsigned char> out(s.size() * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer_ieee_float(gf, s.data(), s.data(), int(s.size()), out.data(), int(out.size()));
    if (n < 0) {
        lame_close(gf);
        throw std::runtime_error("cannot encode " + path);
    }
    // Writes the frames LAME still holds, right behind the first n bytes; without it the end of
    // the sound would be missing.
    int m = lame_encode_flush(gf, out.data() + n, int(out.size()) - n);
    if (m < 0) {
        lame_close(gf);
        throw std::runtime_error("cannot encode " + path);
    }
    // The stream begins with a placeholder for the Info frame; the finished one replaces it.
    unsigned char tag[2880];
    // Must come after the flush, when the totals are known, and before lame_close frees the
    // encoder.
    size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof(tag));
    lame_close(gf);
    if (tagSize > 0 && tagSize <= size_t(n + m)) std::copy(tag, tag + tagSize, out.begin());
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), n + m);
    if (!f) throw std::runtime_error("cannot write " + path);
}

void writeWav(Track& track, const std::string& path) {
    auto& s = track.samples();
    // Bytes go out lowest first whatever the machine's own order, as WAV requires.
    auto u32 = [](std::ofstream& f, uint32_t v) { for (int i = 0; i < 4; ++i) f.put(char((v >> (8 * i)) & 0xff)); };
    auto u16 = [](std::ofstream& f, uint16_t v) { f.put(char(v & 0xff)); f.put(char(v >> 8)); };
    std::ofstream f(path, std::ios::binary);
    uint32_t bytes = uint32_t(s.size() * 2);
    f.write("RIFF", 4);
    // 36 counts the header bytes after this field: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data chunk's header.
    u32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(f, 16);
    u16(f, 1);
    u16(f, 1);
    u32(f, sampleRate);
    u32(f, sampleRate * 2);
    u16(f, 2);
    u16(f, 16);
    f.write("data", 4);
    u32(f, bytes);
    // Without the clamp, a sample beyond 1 could wrap to the opposite sign in 16 bits; 1 becomes
    // 32767 and -1 becomes -32767.
    for (float v : s) u16(f, uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
    if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace assets
