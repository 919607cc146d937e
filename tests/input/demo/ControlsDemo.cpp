// A headless run that writes pictures of the match screen's on-screen controls over two boards:
// the d-pad at rest and with an arrow held, the stick layout at its defaults, pushed right, and at
// the smallest size step.
#include <string>

#include "HeadlessShots.h"
#include "InputDriver.h"
#include "TwoBoardHost.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "screens/hMatchInput.h"
#include "shell/hGame.h"
#include "widgets/hPad.h"

namespace {

engine::Director* director() { return engine::Director::getInstance(); }

// The part of the match screen the controls need: the background, two boards, the control layers.
class DemoScreen : public engine::Layer, public hPadListener {
public:
    static DemoScreen* create() {
        auto* s = new DemoScreen();
        s->autorelease();
        return s;
    }
    void padTouchEvent(int direction) override { input.padTouchEvent(direction); }
    hMatchInput input{this};
};

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "controls-shots";
    const std::string resources = argc > 2 ? argv[2] : KELO_RESOURCES_DIR;
    kelo_test::HeadlessShots shots;
    if (!shots.open(out, resources)) return 1;
    hGame* game = hGame::get();
    game->LoadSetting();  // a fresh installation's layout
    game->gameMode = ComputerMatch;

    TestHost host;
    // A new screen for each control type, as the lobby opens a new match screen.
    auto open = [&](int padType) {
        game->padType = padType;
        engine::Scene* scene = engine::Scene::create();
        DemoScreen* screen = DemoScreen::create();
        scene->addChild(screen);
        engine::Sprite* background = engine::Sprite::create("game_bgr.png");
        background->setPosition(640, 400);
        screen->addChild(background, 1, 1);
        hBoard* player = hBoard::createBoard();
        hBoard* opponent = hBoard::createBoard();
        for (hBoard* b : {player, opponent}) {
            b->setScale(0.95f);
            b->setHost(&host);
        }
        player->setPosition(120, 50);
        opponent->setPosition(1280 - 372 * 0.95f - 120, 50);
        screen->addChild(player, 1001, 1001);
        screen->addChild(opponent, 1002, 1002);
        host.a = player;
        host.b = opponent;
        player->Create(false, false);
        opponent->Create(true, false);
        screen->addChild(engine::Layer::create(), hMatchInput::kTagDPadLayer, hMatchInput::kTagDPadLayer);
        screen->addChild(engine::Layer::create(), hMatchInput::kTagStickLayer, hMatchInput::kTagStickLayer);
        if (padType == 3) screen->input.initDPadLayer();
        if (padType == 4) screen->input.initPadLayer();
        director()->runWithScene(scene);
        director()->advanceFrames(2);
        return screen;
    };

    open(3);
    shots.shoot("dpad");
    const engine::Vec2 left(game->padLeftX, game->padLeftY);
    controls_test::touchDown(left);
    shots.shoot("dpad-left-held");
    controls_test::touchUp(left);

    DemoScreen* screen = open(4);
    shots.shoot("stick");
    const engine::Rect box = screen->getChildByTag(hMatchInput::kTagStickLayer)->getChildByTag(hMatchInput::kTagStick)->getBoundingBox();
    const engine::Vec2 centre(box.getMidX(), box.getMidY());
    controls_test::touchDown(centre + engine::Vec2(100, 10));
    shots.shoot("stick-right");
    controls_test::touchMove(centre + engine::Vec2(-20, -100));
    shots.shoot("stick-down");
    controls_test::touchUp(centre);

    game->stickSize = 0;
    game->stickAlpha = 9;
    open(4);
    shots.shoot("stick-small-opaque");

    director()->reset();
    return shots.failures == 0 && shots.shots == 6 ? 0 : 1;
}
