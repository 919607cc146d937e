// The values a settings generation holds, shared by the flushing child and the test that checks it.
#pragma once

#include <string>

#include "engine/SettingsStore.h"

namespace kelo_test {

constexpr int kGenerationKeys = 12;

inline std::string generationKey(int i) { return "key " + std::to_string(i) + " %\n\x01"; }

// Text whose length and bytes change with the generation, so a torn write cannot look whole.
inline std::string generationText(int generation) {
    std::string text = "gen=" + std::to_string(generation) + ";";
    for (int i = 0; i < generation % 97; ++i) text += char((generation + i) % 256);
    return text;
}

inline void writeGeneration(engine::SettingsStore& store, int generation) {
    store.setIntegerForKey("generation", generation);
    for (int i = 0; i < kGenerationKeys; ++i) {
        store.setIntegerForKey(generationKey(i), generation * 31 + i);
        store.setFloatForKey(generationKey(i) + "f", float(generation) + 0.25f);
    }
    store.setStringForKey("text", generationText(generation));
}

// Whether the store holds exactly one whole generation (returned), or -1 when it holds a mixture.
inline int wholeGeneration(engine::SettingsStore& store) {
    const int g = store.getIntegerForKey("generation", -1);
    if (g < 0) return -1;
    for (int i = 0; i < kGenerationKeys; ++i) {
        if (store.getIntegerForKey(generationKey(i), -1) != g * 31 + i) return -1;
        if (store.getFloatForKey(generationKey(i) + "f", -1) != float(g) + 0.25f) return -1;
    }
    if (store.getStringForKey("text") != generationText(g)) return -1;
    return g;
}

}  // namespace kelo_test
