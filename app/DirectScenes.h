// The screens `kelo --scene NAME` opens directly, for pictures and for trying one screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

struct DirectScene {
    std::string name;
    // The screen shows the player's profile: an account is had first, as for --match.
    bool needsAccount;
    std::function<engine::Scene*()> create;
};

// Every screen --scene knows, in the order help lists them.
const std::vector<DirectScene>& DirectScenes();
// The screen called `name`, or null.
const DirectScene* FindDirectScene(const std::string& name);
// --step N: the tutorial opens at step position N (0-10) instead of its introduction.
void SetTutorialStep(int step);
