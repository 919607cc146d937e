// A plain screen showing one message box, the button kinds or one widget, for reviewers' screenshots.
#pragma once

#include <string>
#include <vector>

#include "engine/Scene.h"

class GalleryScene : public engine::Layer {
public:
    // The pages: the boxes "ok", "savefail", "cancel", "loading", "done", "toast", "nickname", "levelup",
    // "menu"; "buttons"; and the widgets of WidgetPages().
    static const std::vector<std::string>& Pages();
    // A scene showing `page`; null for a name that is not a page.
    static engine::Scene* createScene(const std::string& page);
    // The widget pages: "result" (counting from the start), "panels" and "panels-korean" (both
    // panels and plates, streaks 0, 9 and 10), "hud" and "hud-over" (the single-play HUD with its
    // menu, during play and after a top-out), "top" and "top-match" (the bar with profile and
    // options open, in the lobby's and the match screen's form), "sky".
    static const std::vector<std::string>& WidgetPages();

protected:
    GalleryScene() = default;
    bool init(const std::string& page);

private:
    // Builds widget page `page` on this layer.
    void addWidgetPage(const std::string& page);
};
