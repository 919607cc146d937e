// The screens --scene opens: the title, the lobby (alone or with a panel open) and the layout editor.
#include "DirectScenes.h"

#include "engine/ControlButton.h"
#include "engine/Scene.h"
#include "screens/LobbyScene.h"
#include "screens/PadScene.h"
#include "screens/TitleScene.h"
#include "widgets/hTop.h"

namespace {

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

}  // namespace

const std::vector<DirectScene>& DirectScenes() {
    static const std::vector<DirectScene> scenes = {
        {"title", false, [] { return TitleScene::createScene(); }},
        {"lobby", true, [] { return LobbyScene::createScene(); }},
        {"upgrade", true, [] { return lobbyWithPanel(hTop::kUpgradeButton); }},
        {"controls", true, [] { return lobbyWithPanel(hTop::kControlsButton); }},
        {"pad", true, [] { return PadScene::createScene(); }},
    };
    return scenes;
}

const DirectScene* FindDirectScene(const std::string& name) {
    for (const DirectScene& s : DirectScenes())
        if (s.name == name) return &s;
    return nullptr;
}
