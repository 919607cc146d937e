// The screens --scene opens: the title, the lobby (alone or with a panel open), the layout editor,
// and the tutorial at the step --step names.
#include "DirectScenes.h"

#include "engine/ControlButton.h"
#include "engine/Scene.h"
#include "screens/HelpScene.h"
#include "screens/LobbyScene.h"
#include "screens/PadScene.h"
#include "screens/TitleScene.h"
#include "widgets/hTop.h"

namespace {

int tutorialStep = 0;

// The lobby with the top bar's button `button` pressed as soon as the screen runs.
engine::Scene* lobbyWithPanel(int button) {
    engine::Scene* scene = LobbyScene::createScene();
    auto* lobby = static_cast<LobbyScene*>(scene->getChildren().front().get());
    lobby->scheduleOnce(
        [lobby, button](float) {
            engine::Node* sender = button == hTop::kUpgradeButton
                                       ? static_cast<engine::Node*>(lobby->top()->upgradeButton())
                                       : lobby->top()->menu()->getChildByTag(button);
            lobby->touchUpInsideAction(sender, engine::ControlEvent::TouchUpInside);
        },
        0, "kelo --scene");
    return scene;
}

engine::Scene* tutorialAt(int step) {
    engine::Scene* scene = HelpScene::createScene();
    auto* help = static_cast<HelpScene*>(scene->getChildren().front().get());
    help->StartAt(step);
    return scene;
}

}  // namespace

const std::vector<DirectScene>& DirectScenes() {
    static const std::vector<DirectScene> scenes = {
        {"title", false, [] { return TitleScene::createScene(); }},
        {"lobby", true, [] { return LobbyScene::createScene(); }},
        {"upgrade", true, [] { return lobbyWithPanel(hTop::kUpgradeButton); }},
        {"controls", true, [] { return lobbyWithPanel(hTop::kControlsButton); }},
        {"pad", true, [] { return PadScene::createScene(); }},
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
