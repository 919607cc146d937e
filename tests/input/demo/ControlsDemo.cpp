// A headless run that writes pictures of the match screen's on-screen controls over two boards:
// the d-pad at rest and with an arrow held, the stick layout at its defaults, pushed right, and at
// the smallest size step.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TwoBoardHost.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "engine_sdl/SdlBackend.h"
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

void touch(engine::InputEvent::Type type, engine::Vec2 at) {
    engine::InputEvent e;
    e.type = type;
    e.touches.push_back({1, at});
    director()->queueInput(std::move(e));
    director()->stepFrame();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "controls-shots";
    const std::string resources = argc > 2 ? argv[2] : KELO_RESOURCES_DIR;
    std::filesystem::create_directories(out);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::string error;
    engine::SdlBackendOptions options;
    options.headless = true;
    auto backend = engine::SdlBackend::open(options, error);
    if (!backend) {
        std::fprintf(stderr, "no headless backend: %s\n", error.c_str());
        return 1;
    }
    engine::FileUtils::getInstance()->setSearchPaths({resources});
    engine::SettingsStore::getInstance()->setDirectory((std::filesystem::path(out) / "settings").string());
    hGame* game = hGame::get();
    game->LoadSetting();  // a fresh installation's layout
    game->gameMode = ComputerMatch;

    int shots = 0, failures = 0;
    auto shoot = [&](const char* name) {
        engine::Image frame;
        backend->renderer().captureNextFrame([&frame](const engine::Image& img) { frame = img; });
        director()->stepFrame();
        char file[96];
        std::snprintf(file, sizeof(file), "/%02d-%s.png", ++shots, name);
        const std::string path = out + file;
        if (frame.width == 0 || !engine::savePng(frame, path, error)) {
            std::fprintf(stderr, "could not write %s: %s\n", path.c_str(), error.c_str());
            ++failures;
            return;
        }
        std::printf("%s\n", path.c_str());
    };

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
    shoot("dpad");
    const engine::Vec2 left(game->padLeftX, game->padLeftY);
    touch(engine::InputEvent::Type::TouchesBegan, left);
    shoot("dpad-left-held");
    touch(engine::InputEvent::Type::TouchesEnded, left);

    DemoScreen* screen = open(4);
    shoot("stick");
    const engine::Rect box = screen->getChildByTag(hMatchInput::kTagStickLayer)->getChildByTag(hMatchInput::kTagStick)->getBoundingBox();
    const engine::Vec2 centre(box.getMidX(), box.getMidY());
    touch(engine::InputEvent::Type::TouchesBegan, centre + engine::Vec2(100, 10));
    shoot("stick-right");
    touch(engine::InputEvent::Type::TouchesMoved, centre + engine::Vec2(-20, -100));
    shoot("stick-down");
    touch(engine::InputEvent::Type::TouchesEnded, centre);

    game->stickSize = 0;
    game->stickAlpha = 9;
    open(4);
    shoot("stick-small-opaque");

    director()->reset();
    return failures == 0 && shots == 6 ? 0 : 1;
}
