// The screens --scene opens: the tutorial, at the step --step names.
#include "DirectScenes.h"

#include "engine/Scene.h"
#include "screens/HelpScene.h"

namespace {

int tutorialStep = 0;

engine::Scene* tutorialAt(int step) {
    engine::Scene* scene = HelpScene::createScene();
    auto* help = static_cast<HelpScene*>(scene->getChildren().front().get());
    help->StartAt(step);
    return scene;
}

}  // namespace

const std::vector<DirectScene>& DirectScenes() {
    static const std::vector<DirectScene> scenes = {
        {"tutorial", true, [] { return tutorialAt(tutorialStep); }},
    };
    return scenes;
}

const DirectScene* FindDirectScene(const std::string& name) {
    for (const DirectScene& s : DirectScenes())
        if (s.name == name) return &s;
    return nullptr;
}

void SetTutorialStep(int step) { tutorialStep = step; }
