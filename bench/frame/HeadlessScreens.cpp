// The intro, the title of a first start with its nickname box, every gallery page, and the match
// screen in a running computer match.
#include "HeadlessScreens.h"

#include <cmath>

#include <cstdlib>

#include "board/hBoard.h"
#include "screens/GalleryScene.h"
#include "screens/MainScene.h"
#include "shell/hGame.h"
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
        // A computer match at stage 11 with the computer on both boards, twelve seconds in: both
        // wells busy, a comet in flight and a chain counter up.
        list.push_back({"match", [](engine::Director& d) {
                            launchGame();
                            hGame* game = hGame::get();
                            game->gameMode = ComputerMatch;
                            game->stageOpen = 11;  // in memory only
                            srand48(1);
                            d.runWithScene(MainScene::createScene());
                            runFrames(d, 1);
                            MainScene* screen = MainScene::running();
                            screen->SetAutoplay(11, 11);
                            runFrames(d, framesOf(12));
                            hBoard* player = screen->playerBoard();
                            screen->AttackEffect(*player, engine::Vec2(120, 200), 12, Color1);
                            player->chain = 12;
                            screen->ShowCombo(*player, engine::Vec2(120, 260));
                            runFrames(d, framesOf(0.2));
                        }});
        return list;
    }();
    return screens;
}

}  // namespace framebench
