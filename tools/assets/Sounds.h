// The music and effect files of the preload lists.
#pragma once

#include <string>
#include <vector>

namespace assets {

// Writes every music loop and jingle, every effect (MP3) and "sfx_move.wav" into `outDir`.
void writeSounds(const std::string& outDir);

// The names of the files writeSounds makes.
std::vector<std::string> soundFiles();

}  // namespace assets
