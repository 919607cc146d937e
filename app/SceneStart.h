// `kelo --scene NAME`: the screens the program can open directly, one table entry each.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Scene.h"

struct CommandLine;

struct SceneEntry {
    const char* name;
    // The scene to open, once the account is there.
    std::function<engine::Scene*(const CommandLine&)> open;
};

// Every screen --scene takes. Adding a screen is adding one entry.
const std::vector<SceneEntry>& sceneTable();
// The entry named `name`; null when there is none.
const SceneEntry* findScene(const std::string& name);
// The names, each after a space, as messages list them.
std::string sceneNames();
