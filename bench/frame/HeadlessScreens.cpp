// The intro, the title of a first start with its nickname box, and every gallery page.
#include "HeadlessScreens.h"

#include <cmath>

#include "screens/GalleryScene.h"
#include "shell/GameApp.h"
#include "engine/TextureCache.h"

namespace framebench {

void launchGame() {
    GameApp app;
    app.applicationDidFinishLaunching();
}

void runFrames(engine::Director& director, int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::TextureCache::getInstance()->waitUntilIdle();
        director.stepFrame();
    }
}

int framesOf(double seconds) { return int(std::lround(seconds / engine::Director::kFrameSeconds)); }

const std::vector<HeadlessScreen>& headlessScreens() {
    static const std::vector<HeadlessScreen> screens = [] {
        std::vector<HeadlessScreen> list;
        // The logo on white while the sheets load.
        list.push_back({"intro", [](engine::Director& d) {
                            launchGame();
                            runFrames(d, framesOf(0.5));
                        }});
        // A first start: no nickname stored, so the title asks for one over its piece parade.
        list.push_back({"title", [](engine::Director& d) {
                            launchGame();
                            runFrames(d, framesOf(4.5));
                        }});
        // Each box over the gallery's plain background, its show animation over.
        for (const std::string& page : GalleryScene::Pages())
            list.push_back({"gallery-" + page, [page](engine::Director& d) {
                                launchGame();
                                d.runWithScene(GalleryScene::createScene(page));
                                runFrames(d, 40);
                            }});
        return list;
    }();
    return screens;
}

}  // namespace framebench
