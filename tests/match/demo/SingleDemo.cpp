// kelo-single-demo: pictures of single play on the real match screen, headless, in one language:
// the game running with its HUD, the pause menu, and the end of a game with its menu without resume.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "HeadlessShots.h"
#include "board/hBoard.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/TextureCache.h"
#include "screens/MainScene.h"
#include "shell/hGame.h"
#include "widgets/hMsgbox.h"
#include "widgets/hSingle.h"

namespace {

void run(double seconds) {
    const int frames = int(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
        engine::TextureCache::getInstance()->waitUntilIdle();
        engine::Director::getInstance()->stepFrame();
    }
}

void press(MainScene* screen, engine::Node* button) {
    screen->touchUpInsideSingle(button, engine::ControlEvent::TouchUpInside);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "single-shots";
    const int language = argc > 2 ? std::atoi(argv[2]) : 0;  // 0 English, 1 Korean, 2 Japanese
    const std::string resources = argc > 3 ? argv[3] : KELO_RESOURCES_DIR;
    kelo_test::HeadlessShots shots;
    if (!shots.open(out, resources)) return 1;
    hGame* game = hGame::get();
    game->LoadSetting();
    game->language = language;
    game->gameMode = SinglePlay;
    srand48(3);

    engine::Director::getInstance()->runWithScene(MainScene::createScene());
    run(0.1);
    MainScene* screen = MainScene::running();
    // The computer steers the board, as a player would, through a few turns.
    screen->SetAutoplay(11, 0);
    run(2.4);
    shots.shoot("single-ready");
    run(30);
    shots.shoot("single-play");
    press(screen, screen->getChildByTag(hSingle::kTagPause));
    run(0.5);
    shots.shoot("single-menu");
    press(screen, screen->getChildByTag<hMsgbox>(hMsgbox::kTagMenu)->panel()->getChildByTag(hSingle::kTagResume));
    run(0.5);
    // The end of a game as the board's top-out calls it, and the menu that follows.
    screen->Judge(*screen->playerBoard());
    run(1.0);
    shots.shoot("single-lose");
    run(3.5);
    shots.shoot("single-end-menu");
    return shots.failures == 0 ? 0 : 1;
}
