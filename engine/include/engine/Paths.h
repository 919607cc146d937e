// Where the game finds its resources and keeps its settings on this machine.
#pragma once

#include <string>

namespace engine {

// The settings folder: $KELO_CONFIG_DIR, else $XDG_CONFIG_HOME/kelo-kelo, else ~/.config/kelo-kelo.
// Created on first use; the result never ends with a slash.
std::string configDirectory();

// The resources folder: $KELO_RESOURCES, else the folder the build generated.
std::string resourcesDirectory();

}  // namespace engine
