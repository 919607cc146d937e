// The table of screens --scene opens.
#include "SceneStart.h"

#include "CommandLine.h"
#include "screens/HelpScene.h"

// Builds the table once, on the first call; the lookup and the name list both walk it, and entry
// pointers handed out stay valid until static destruction.
const std::vector<SceneEntry>& sceneTable() {
    static const std::vector<SceneEntry> table = {
        {"tutorial",
         [](const CommandLine& cl) {
             engine::Scene* scene = HelpScene::createScene();
             auto* help = dynamic_cast<HelpScene*>(scene->getChildren().front().get());
             // Steps -1 and 0 both skip StartAt, leaving the scene as createScene built it.
             if (help && cl.step > 0) help->StartAt(cl.step);
             return scene;
         }},
    };
    return table;
}

const SceneEntry* findScene(const std::string& name) {
    for (const SceneEntry& e : sceneTable())
        if (name == e.name) return &e;
    return nullptr;
}

std::string sceneNames() {
    std::string list;
    for (const SceneEntry& e : sceneTable()) list += std::string(" ") + e.name;
    return list;
}
