// GameApp: the road from launch to the intro, and the background and foreground calls.
#include "shell/GameApp.h"

#include "screens/IntroScene.h"
#include "engine/ConfigFile.h"
#include "engine/Director.h"
#include "engine/Language.h"
#include "engine/Log.h"
#include "shell/hGame.h"
#include "online/hSocket.h"

using namespace engine;

bool GameApp::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    View* view = director->getOpenGLView();
    // A backend that opened a window has already named it; a bare view gets the game's own.
    if (view->getViewName().empty()) {
        view->setViewName("Kelo Kelo");
        view->setFrameSize(Size(1280, 800));
    }

    hGame* game = hGame::get();
    game->LoadSetting();
    // The web service's address and signature texts come from kelo.conf; without it only KELO_*
    // variables can give them, and the title would otherwise fail with no word on why.
    const std::string confPath = ConfigFile::defaultPath();
    const ConfigFile conf = ConfigFile::load(confPath);
    if (!conf.fileFound())
        logLine(LogLevel::Warning, "config", "cannot read %s (%s): only KELO_* variables set the web service%s",
                confPath.c_str(), conf.readProblem().c_str(),
                conf.has("web.url") ? "" : ", and none gives KELO_WEB_URL (scripts/play writes the file)");
    view->setDesignResolutionSize(1280, 800,
                                  game->screenMode == 1 ? ResolutionPolicy::ShowAll : ResolutionPolicy::ExactFit);

    switch (deviceLanguage()) {
    case Language::Korean:
        game->language = 1;
        logLine(LogLevel::Info, "game", "current language is Korean");
        break;
    case Language::Japanese:
        game->language = 2;
        logLine(LogLevel::Info, "game", "current language is Japanese");
        break;
    default:
        game->language = 0;
        logLine(LogLevel::Info, "game", "current language is English");
        break;
    }

    // The engine draws no frame statistics, so there is nothing to switch off.
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(IntroScene::createScene());
    return true;
}

void GameApp::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    if (hSocket::get()->getState() == hSocket::kConnected) hSocket::get()->close();
}

void GameApp::applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }
