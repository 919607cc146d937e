// A plain screen showing one message box or the button kinds, for reviewers' screenshots.
#pragma once

#include <string>
#include <vector>

#include "engine/Scene.h"

class GalleryScene : public engine::Layer {
public:
    // The pages: "ok", "savefail", "cancel", "loading", "done", "toast", "nickname", "levelup", "menu", "buttons".
    static const std::vector<std::string>& Pages();
    // A scene showing `page`; null for a name that is not a page.
    static engine::Scene* createScene(const std::string& page);

protected:
    GalleryScene() = default;
    bool init(const std::string& page);
};
