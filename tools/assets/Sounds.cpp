// Every effect and piece of music of the preload lists, made from shaped tones and noise.
#include "Sounds.h"

#include <cmath>
#include <string>
#include <vector>

#include "Synth.h"

namespace assets {
namespace {

// Builds sound files from two tables: effects() pairs a file name and a length with a function
// that mixes layers into a Track, and music() pairs a name with a Tune that playTune turns into
// chords, bass, melody and drums. For each row writeSounds makes a Track, fills it, normalises it
// and writes it as MP3; looping music is folded before it is normalised. One short effect is made
// outside the tables and saved as WAV. soundFiles reads the same tables, so a new row shows up in
// both.
struct Recipe {
    std::string file;
    double seconds;
    void (*make)(Track&);
};

// A chain step rings higher and fuller the longer the chain: a rising pentatonic run.
void combo(Track& t, int n) {
    // Semitones above note 72, one entry per chain step, so n must stay within 1 to 7: n = 3 gives
    // 72 + 4 = 76, and n = 6 gives 84, an octave above n = 1.
    const int steps[] = {0, 2, 4, 7, 9, 12, 14};
    double root = midi(72 + steps[n - 1]);
    t.bell(0, 0.5, root, 0.6);
    t.bell(0.04, 0.45, root * 1.5, 0.35);
    if (n >= 3) t.bell(0.08, 0.4, root * 2, 0.3);
    if (n >= 5) t.noise(0, 0.3, 6000, 9000, 1.2, 0.15);
    t.tone(0, 0.12, root / 2, root, Wave::Triangle, 0.25, 0.002, 0.08);
}

// A voice calling the chain: more syllables, higher, for longer chains.
void voiceCombo(Track& t, int n) {
    // The cap keeps i inside the three vowels below; from n = 3 on, chains differ only in pitch.
    int syllables = std::min(n, 3);
    double base = 60 + n * 1.5;
    const char vowels[] = {'a', 'i', 'a'};
    // The last syllable is longer, slides up four semitones and closes on 'e'. With n = 3 the
    // starts are 0, 0.13 and 0.26 s, so the end at 0.54 s fits the 0.7 s track.
    for (int i = 0; i < syllables; ++i)
        t.vowel(i * 0.13, i == syllables - 1 ? 0.28 : 0.12, midi(base + i * 3), midi(base + i * 3 + (i == syllables - 1 ? 4 : 0)),
                vowels[i], i == syllables - 1 ? 'e' : vowels[i], 0.5);
}

// Built on the first call and then shared. A row's seconds sets the Track length, and samples past
// it are dropped, so layers should end before it. Volumes matter only relative to the other layers
// of a row, because writeSounds scales the mix to a fixed peak.
const std::vector<Recipe>& effects() {
    static const std::vector<Recipe> list = {
        {"sfx_attack1.mp3", 0.45, [](Track& t) {
             t.noise(0, 0.3, 600, 3000, 1.5, 0.5);
             t.tone(0.22, 0.2, 180, 60, Wave::Sine, 0.8, 0.002, 0.12);
         }},
        {"sfx_attack2.mp3", 0.8, [](Track& t) {
             t.noise(0, 0.4, 400, 4000, 1.2, 0.6);
             t.tone(0.3, 0.35, 140, 40, Wave::Sine, 0.9, 0.002, 0.25);
             t.noise(0.3, 0.45, 3000, 1200, 0.7, 0.5, 0.002, 0.35);
         }},
        {"sfx_block1.mp3", 0.3, [](Track& t) {
             t.tone(0, 0.18, 130, 60, Wave::Sine, 0.8, 0.002, 0.1);
             t.noise(0, 0.06, 1500, 800, 1, 0.4);
         }},
        {"sfx_block2.mp3", 0.5, [](Track& t) {
             t.tone(0, 0.25, 110, 45, Wave::Sine, 0.9, 0.002, 0.15);
             t.noise(0, 0.15, 1200, 500, 0.9, 0.5);
             t.tone(0.12, 0.2, 90, 45, Wave::Sine, 0.6, 0.002, 0.15);
         }},
        {"sfx_block3.mp3", 0.9, [](Track& t) {
             // Four overlapping thumps start at 100, 92, 84 and 76 Hz and all sink to 40; the last
             // ends at 0.36 + 0.3 = 0.66 s.
             for (int i = 0; i < 4; ++i) t.tone(i * 0.12, 0.3, 100 - i * 8, 40, Wave::Sine, 0.8, 0.002, 0.2);
             t.noise(0, 0.8, 900, 200, 0.8, 0.55, 0.01, 0.5);
         }},
        {"sfx_bubble.mp3", 0.25, [](Track& t) { t.tone(0, 0.2, 320, 980, Wave::Sine, 0.7, 0.005, 0.08, 0.03); }},
        {"sfx_bubbleoff.mp3", 0.2, [](Track& t) {
             t.tone(0, 0.1, 900, 300, Wave::Sine, 0.6, 0.002, 0.06);
             t.noise(0, 0.05, 3000, 2000, 1.5, 0.3);
         }},
        {"sfx_click.mp3", 0.08, [](Track& t) { t.tone(0, 0.04, 1800, 1500, Wave::Sine, 0.6, 0.001, 0.03); }},
        {"sfx_clear.mp3", 1.4, [](Track& t) {
             const int notes[] = {72, 76, 79, 84, 88};
             for (int i = 0; i < 5; ++i) t.bell(i * 0.09, 1.0, midi(notes[i]), 0.5);
             t.noise(0.3, 0.9, 7000, 10000, 1.5, 0.12, 0.05, 0.6);
         }},
        {"sfx_cash.mp3", 0.6, [](Track& t) {
             t.bell(0, 0.5, midi(88), 0.5);
             t.bell(0.08, 0.5, midi(93), 0.5);
             t.noise(0, 0.1, 6000, 8000, 2, 0.2);
         }},
        {"sfx_cashoff.mp3", 0.4, [](Track& t) {
             t.bell(0, 0.3, midi(86), 0.45);
             t.bell(0.1, 0.3, midi(79), 0.45);
         }},
        {"sfx_cloud.mp3", 0.9, [](Track& t) {
             t.noise(0, 0.85, 300, 1200, 0.7, 0.6, 0.2, 0.4);
             t.tone(0.05, 0.7, 220, 180, Wave::Triangle, 0.2, 0.1, 0.3, 0.02);
         }},
        {"sfx_combo1.mp3", 0.6, [](Track& t) { combo(t, 1); }},
        {"sfx_combo2.mp3", 0.6, [](Track& t) { combo(t, 2); }},
        {"sfx_combo3.mp3", 0.6, [](Track& t) { combo(t, 3); }},
        {"sfx_combo4.mp3", 0.6, [](Track& t) { combo(t, 4); }},
        {"sfx_combo5.mp3", 0.6, [](Track& t) { combo(t, 5); }},
        {"sfx_combo6.mp3", 0.6, [](Track& t) { combo(t, 6); }},
        {"sfx_combo7.mp3", 0.6, [](Track& t) { combo(t, 7); }},
        {"sfx_count.mp3", 0.06, [](Track& t) { t.tone(0, 0.035, 1400, 1400, Wave::Triangle, 0.5, 0.001, 0.025); }},
        {"sfx_drop.mp3", 0.12, [](Track& t) {
             t.tone(0, 0.08, 260, 120, Wave::Sine, 0.7, 0.001, 0.05);
             t.noise(0, 0.02, 2500, 2000, 1, 0.25);
         }},
        {"sfx_gamein.mp3", 0.5, [](Track& t) {
             t.bell(0, 0.4, midi(76), 0.5);
             t.bell(0.12, 0.4, midi(83), 0.5);
         }},
        {"sfx_gameout.mp3", 0.5, [](Track& t) {
             t.bell(0, 0.4, midi(83), 0.5);
             t.bell(0.12, 0.4, midi(76), 0.5);
         }},
        {"sfx_magoff.mp3", 0.6, [](Track& t) { t.tone(0, 0.55, 600, 150, Wave::Triangle, 0.5, 0.01, 0.2, 0.04); }},
        {"sfx_magon.mp3", 0.7, [](Track& t) {
             t.tone(0, 0.65, 150, 600, Wave::Triangle, 0.5, 0.02, 0.2, 0.04);
             // Both layers rise by a factor of four in the same time, so apart from the vibrato
             // this one stays an octave above the first.
             t.tone(0, 0.65, 300, 1200, Wave::Sine, 0.15, 0.02, 0.2);
         }},
        {"sfx_select.mp3", 0.25, [](Track& t) {
             t.tone(0, 0.09, 660, 660, Wave::Triangle, 0.5, 0.002, 0.04);
             t.tone(0.08, 0.14, 990, 990, Wave::Triangle, 0.5, 0.002, 0.08);
         }},
        {"sfx_spin.mp3", 0.15, [](Track& t) {
             t.noise(0, 0.12, 1500, 5000, 2, 0.4);
             t.tone(0, 0.08, 500, 800, Wave::Sine, 0.25, 0.002, 0.05);
         }},
        {"sfx_upgrade.mp3", 1.0, [](Track& t) {
             const int notes[] = {67, 71, 74, 79, 83, 86};
             for (int i = 0; i < 6; ++i) t.pluck(i * 0.06, 0.6, midi(notes[i]), 0.45);
             t.noise(0.3, 0.6, 8000, 11000, 2, 0.12, 0.05, 0.4);
         }},
        {"vo_clear.mp3", 0.7, [](Track& t) {
             t.vowel(0, 0.18, midi(67), midi(71), 'a', 'a', 0.5);
             t.vowel(0.2, 0.45, midi(74), midi(79), 'a', 'e', 0.55);
         }},
        {"vo_combo1.mp3", 0.5, [](Track& t) { voiceCombo(t, 1); }},
        {"vo_combo2.mp3", 0.55, [](Track& t) { voiceCombo(t, 2); }},
        {"vo_combo3.mp3", 0.7, [](Track& t) { voiceCombo(t, 3); }},
        {"vo_combo4.mp3", 0.7, [](Track& t) { voiceCombo(t, 4); }},
        {"vo_combo5.mp3", 0.7, [](Track& t) { voiceCombo(t, 5); }},
        {"vo_combo6.mp3", 0.7, [](Track& t) { voiceCombo(t, 6); }},
        {"vo_combo7.mp3", 0.7, [](Track& t) { voiceCombo(t, 7); }},
        {"vo_draw.mp3", 0.8, [](Track& t) { t.vowel(0, 0.7, midi(64), midi(57), 'o', 'u', 0.55); }},
        {"vo_item1.mp3", 0.6, [](Track& t) {
             t.vowel(0, 0.2, midi(64), midi(62), 'u', 'o', 0.5);
             t.vowel(0.24, 0.3, midi(60), midi(55), 'o', 'o', 0.5);
         }},
        {"vo_item1a.mp3", 0.5, [](Track& t) {
             t.vowel(0, 0.14, midi(72), midi(72), 'e', 'e', 0.45);
             t.vowel(0.18, 0.22, midi(74), midi(76), 'e', 'i', 0.45);
         }},
        {"vo_item2.mp3", 0.6, [](Track& t) {
             t.vowel(0, 0.22, midi(69), midi(69), 'u', 'u', 0.5);
             t.vowel(0.26, 0.26, midi(69), midi(72), 'i', 'i', 0.5);
         }},
        {"vo_item3.mp3", 0.5, [](Track& t) { t.vowel(0, 0.42, midi(65), midi(60), 'a', 'u', 0.5); }},
        {"vo_levelup.mp3", 0.9, [](Track& t) {
             t.vowel(0, 0.16, midi(67), midi(67), 'a', 'a', 0.5);
             t.vowel(0.18, 0.16, midi(71), midi(71), 'a', 'a', 0.5);
             t.vowel(0.36, 0.45, midi(74), midi(79), 'a', 'e', 0.55);
         }},
        {"vo_lose.mp3", 1.0, [](Track& t) { t.vowel(0, 0.95, midi(62), midi(50), 'o', 'u', 0.55); }},
        {"vo_readygo.mp3", 1.4, [](Track& t) {
             t.vowel(0, 0.2, midi(64), midi(64), 'e', 'e', 0.5);
             t.vowel(0.22, 0.3, midi(62), midi(60), 'e', 'i', 0.5);
             // The second syllable ends at 0.52 s, so a pause of 0.38 s sets this one apart.
             t.vowel(0.9, 0.42, midi(72), midi(76), 'o', 'o', 0.65);
         }},
        {"vo_win.mp3", 0.8, [](Track& t) { t.vowel(0, 0.7, midi(69), midi(78), 'e', 'a', 0.6); }},
    };
    return list;
}

// A short tune: chords of four bars, a bass, a melody drawn from the chords, and drums.
struct Tune {
    double bpm;
    int root;                   // midi note of the key's root
    std::vector<std::vector<int>> chords;  // per bar, intervals above the root
    int drums;                  // 0 none, 1 light, 2 driving
    unsigned seed;
    bool loop;
};

// Mixes the tune bar by bar from time 0, four beats to a bar. It does not lengthen the Track:
// notes that ring past the last bar need spare room at the end, which writeSounds provides.
void playTune(Track& t, const Tune& tune) {
    double beat = 60.0 / tune.bpm;
    unsigned s = tune.seed;
    // The generator relies on unsigned overflow wrapping. The upper bits are returned because the
    // low bits of such a sequence repeat quickly, which the small remainders taken below would
    // expose.
    auto rnd = [&s]() { s = s * 1664525u + 1013904223u; return s >> 16; };
    int bars = int(tune.chords.size());
    for (int bar = 0; bar < bars; ++bar) {
        const auto& ch = tune.chords[bar];
        double t0 = bar * 4 * beat;
        for (int note : ch) t.tone(t0, 4 * beat, midi(tune.root + note), midi(tune.root + note), Wave::Triangle, 0.09, 0.08, 0.3);
        for (int b = 0; b < 4; ++b) {
            // The bass plays the chord's first note an octave down and, on the second and fourth
            // beats, a fifth above that. With root 60 and chord {7, 11, 14} it alternates 55 and
            // 62. A chord must not be empty.
            int bass = tune.root - 12 + ch[0] + (b % 2 ? 7 : 0);
            t.tone(t0 + b * beat, beat * 0.9, midi(bass), midi(bass), Wave::Triangle, 0.28, 0.005, 0.1);
        }
        for (int e = 0; e < 8; ++e) {
            // About one eighth in four is a rest, but the first of a bar always sounds. The random
            // number is drawn even there, so swapping the two tests would change the melody that
            // follows.
            if (rnd() % 4 == 0 && e != 0) continue;
            // Takes a random chord note one octave up, and about a third of the time two octaves
            // up: root 60 with interval 11 gives 83 or 95.
            int note = tune.root + 12 + ch[rnd() % ch.size()] + (rnd() % 3 == 0 ? 12 : 0);
            double len = (rnd() % 3 == 0 ? 2 : 1) * beat / 2;
            if (tune.drums == 2) t.pluck(t0 + e * beat / 2, len * 1.5, midi(note), 0.3);
            else t.bell(t0 + e * beat / 2, len * 2.2, midi(note), 0.28);
        }
        for (int b = 0; b < 4 && tune.drums > 0; ++b) {
            double tb = t0 + b * beat;
            if (b % 2 == 0 || tune.drums == 2) t.kick(tb, 0.45);
            if (b % 2 == 1) t.snare(tb, 0.25);
            t.hat(tb + beat / 2, 0.12);
            if (tune.drums == 2) t.hat(tb, 0.08);
        }
    }
}

struct Piece {
    std::string file;
    Tune tune;
};

// The values after the name are bpm, root, chords, drums, seed and loop. Intervals may be negative
// or exceed an octave: in bgm_lose.mp3, {-4, 0, 3} on root 57 sounds 53, 57 and 60.
const std::vector<Piece>& music() {
    static const std::vector<Piece> list = {
        {"bgm_title.mp3", {112, 60, {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}}, 1, 11, true}},
        {"bgm_lobby.mp3", {100, 65, {{5, 9, 12}, {7, 11, 14}, {4, 7, 11}, {9, 12, 16}}, 1, 23, true}},
        {"bgm_wait.mp3", {92, 57, {{0, 3, 7}, {8, 12, 15}, {3, 7, 10}, {10, 14, 17}}, 0, 37, true}},
        {"bgm_game.mp3", {140, 62, {{0, 3, 7}, {10, 14, 17}, {8, 12, 15}, {7, 11, 14}, {0, 3, 7}, {10, 14, 17}, {8, 12, 15}, {7, 10, 14}}, 2, 51, true}},
        {"bgm_win.mp3", {150, 60, {{0, 4, 7}, {5, 9, 12}, {7, 11, 14}, {12, 16, 19}}, 1, 61, false}},
        {"bgm_lose.mp3", {84, 57, {{0, 3, 7}, {-4, 0, 3}}, 0, 71, false}},
        {"bgm_levelup.mp3", {160, 62, {{0, 4, 7}, {5, 9, 12}, {7, 11, 14}, {0, 4, 7, 12}}, 1, 83, false}},
    };
    return list;
}

}  // namespace

std::vector<std::string> soundFiles() {
    std::vector<std::string> names;
    for (const Piece& p : music()) names.push_back(p.file);
    for (const Recipe& r : effects()) names.push_back(r.file);
    // This name is in neither table, so it must be kept in step by hand with the one in
    // writeSounds.
    names.push_back("sfx_move.wav");
    return names;
}

// The directory must already exist, since opening a file does not create it. Files are written one
// after another, and a failure throws with the earlier ones left in place.
void writeSounds(const std::string& out) {
    for (const Recipe& r : effects()) {
        Track t(r.seconds);
        r.make(t);
        t.normalise(0.8);
        writeMp3(t, out + "/" + r.file);
    }
    Track move(0.05);
    move.tone(0, 0.035, 900, 700, Wave::Triangle, 0.5, 0.001, 0.025);
    move.normalise(0.7);
    writeWav(move, out + "/sfx_move.wav");
    for (const Piece& p : music()) {
        double beat = 60.0 / p.tune.bpm, length = p.tune.chords.size() * 4 * beat;
        // The extra 1.5 s catches notes that ring past the last bar. At 84 bpm the longest bell
        // starts 0.36 s before the end and lasts 1.57 s, leaving 1.21 s over.
        Track t(length + 1.5);
        playTune(t, p.tune);
        // Folding comes before normalise because the added tail can raise the peak at the start.
        if (p.tune.loop) t.foldLoop(length);
        t.normalise(0.85);
        writeMp3(t, out + "/" + p.file);
    }
}

}  // namespace assets
