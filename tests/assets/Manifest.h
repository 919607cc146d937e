// The names of the files and message keys the game loads, as its screens name them.
#pragma once

#include <string>
#include <vector>

namespace manifest {

// Plain file names: sheets, images, sounds, fonts, string tables.
std::vector<std::string> files();
// Base names of text images, each of which exists as base ".png", "_ja.png" and "_en.png".
std::vector<std::string> localizedBases();
// Message keys looked up in the string tables.
std::vector<std::string> messageKeys();

}  // namespace manifest
