// kelo: the desktop program. Parses the command line, opens the SDL backend (a window, or headless
// pictures), launches GameApp and runs frames until the window closes or the frame count is reached.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "DirectScenes.h"
#include "MatchStart.h"
#include "board/hBoardTrace.h"
#include "screens/GalleryScene.h"
#include "screens/MainScene.h"
#include "shell/GameApp.h"
#include "shell/LocalizedString.h"
#include "shell/hGame.h"
#include "Screenshots.h"
#include "engine/Director.h"
#include "engine/Language.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/RandomSeed.h"
#include "engine/TextureCache.h"
#include "engine_sdl/SdlBackend.h"

namespace {

// The resources folder holds the generated files, the English string table among them. Without it
// every picture, sound and text would be missing and a window would stay black.
bool resourcesFound() {
    const std::string folder = engine::resourcesDirectory();
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder + "/" + LocalizedString::TableFile(0), ec)) return true;
    engine::logLine(engine::LogLevel::Error, "kelo",
                    "no game resources in %s (%s): build the game (scripts/play does) or point KELO_RESOURCES at "
                    "a generated resources folder",
                    folder.c_str(), std::getenv("KELO_RESOURCES") ? "from KELO_RESOURCES" : "the build's folder");
    return false;
}

// Longest step a slow frame may take in a window: a stall (a dragged window, a debugger) must not
// make the game jump seconds ahead.
constexpr double kLongestStep = 0.25;
// How long a directly opened match screen waits for the web service's account reply.
constexpr double kAccountSeconds = 20;

class Run {
public:
    Run(const CommandLine& cl, engine::SdlBackend& backend) : cl_(cl), backend_(backend), shots_(cl) {}

    int loop(GameApp& app) {
        engine::Director* director = engine::Director::getInstance();
        bool running = true;
        long frame = 0;
        Uint64 last = SDL_GetPerformanceCounter();
        const double tick = 1.0 / double(SDL_GetPerformanceFrequency());
        while (running && (cl_.frames < 0 || frame < cl_.frames) && !director->hasEnded()) {
            backend_.pollEvents([&](engine::SdlInput::Signal s) {
                switch (s) {
                    case engine::SdlInput::Signal::Quit: running = false; break;
                    case engine::SdlInput::Signal::EnterBackground: app.applicationDidEnterBackground(); break;
                    case engine::SdlInput::Signal::EnterForeground: app.applicationWillEnterForeground(); break;
                    case engine::SdlInput::Signal::None: break;
                }
            });
            if (!running) break;
            double dt = engine::Director::kFrameSeconds;
            if (!cl_.headless) {
                if (!director->isAnimating()) {
                    // In the background: nothing runs, so wait for the window to come back.
                    backend_.waitForEvent(100);
                    last = SDL_GetPerformanceCounter();
                    continue;
                }
                const double interval = director->getAnimationInterval();
                double elapsed = double(SDL_GetPerformanceCounter() - last) * tick;
                if (elapsed < interval) {
                    SDL_Delay(Uint32((interval - elapsed) * 1000));
                    while ((elapsed = double(SDL_GetPerformanceCounter() - last) * tick) < interval) {
                    }
                }
                last = SDL_GetPerformanceCounter();
                dt = std::min(elapsed, kLongestStep);
            } else if (!director->isAnimating()) {
                break;  // headless with the loop stopped: no frame would ever come
            } else {
                // Pictures asked for in one frame arrive at the start of the next, however far the
                // decoding has come (their pixels are waited for when first drawn): a headless run
                // shows the same frames every time.
                engine::TextureCache::getInstance()->handOverAsked();
                // The web service answers on real time: while a match report is out, frames keep
                // to it, or the screen's wait for the reply would be over before the reply came.
                // An online match keeps to it too: the game server and the other player keep real time.
                if (MainScene* screen = MainScene::running(); screen && (screen->ReportPending() || screen->PlaysOnline()))
                    SDL_Delay(Uint32(engine::Director::kFrameSeconds * 1000));
            }
            ++frame;
            const std::vector<std::string> due = shots_.forFrame(frame, director->getTotalTime() + dt);
            for (const std::string& path : due) capture(path);
            if (!cl_.headless) {
                director->mainLoop(dt);
            } else if (due.empty()) {
                // Nobody sees a headless frame without a picture: the game runs it the same without
                // drawing, and a long run takes a fraction of the time.
                director->setRenderer(nullptr);
                director->stepFrame();
                director->setRenderer(&backend_.renderer());
            } else {
                director->stepFrame();
            }
        }
        if (!shots_.atEnd().empty()) {
            // The state after the last frame, drawn once more and written.
            engine::DrawList list;
            director->buildDrawList(list);
            capture(shots_.atEnd());
            backend_.renderer().render(list);
        }
        return failed_ || MatchStart::failed() ? 1 : 0;
    }

private:
    void capture(const std::string& path) {
        backend_.renderer().captureNextFrame([this, path](const engine::Image& frame) {
            std::string error;
            if (engine::savePng(frame, path, error)) {
                engine::logLine(engine::LogLevel::Info, "screenshot", "%s", path.c_str());
            } else {
                engine::logLine(engine::LogLevel::Error, "kelo", "%s", error.c_str());
                failed_ = true;
            }
        });
    }

    const CommandLine& cl_;
    engine::SdlBackend& backend_;
    Screenshots shots_;
    bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto cl = parseCommandLine(argc, argv, error);
    if (!cl) {
        engine::logLine(engine::LogLevel::Error, "kelo", "%s", error.c_str());
        std::fputs(usageText().c_str(), stderr);
        return 2;
    }
    if (cl->help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (!resourcesFound()) return 1;
    if (cl->language) engine::overrideDeviceLanguage(cl->language);
    if (cl->seed || cl->headless) engine::fixDrawSeed(cl->seed ? *cl->seed : CommandLine::kHeadlessSeed);

    engine::SdlBackendOptions options;
    options.headless = cl->headless;
    options.frameSize = cl->window;
    auto backend = engine::SdlBackend::open(options, error);
    if (!backend) {
        engine::logLine(engine::LogLevel::Error, "kelo", "%s", error.c_str());
        if (!cl->headless)
            engine::logLine(engine::LogLevel::Error, "kelo",
                            "without a display, try: kelo --headless --frames 300 --screenshot out/");
        return 1;
    }

    if (cl->headless) engine::TextureCache::getInstance()->setHandOver(engine::TextureCache::HandOver::NextFrame);
    GameApp app;
    if (!app.applicationDidFinishLaunching()) {
        engine::logLine(engine::LogLevel::Error, "kelo", "the game did not start");
        return 1;
    }
    // The gallery takes the intro's place once the launch has set the language and the screen fit.
    if (!cl->gallery.empty()) engine::Director::getInstance()->runWithScene(GalleryScene::createScene(cl->gallery));
    if (cl->controls) {
        hGame::get()->padType = cl->controls;
        hGame::StoreInt("JOYPADTYPE", cl->controls);
    }
    SetTutorialStep(cl->step);
    if (const DirectScene* scene = FindDirectScene(cl->scene)) {
        if (!scene->needsAccount) {
            engine::Director::getInstance()->runWithScene(scene->create());
        } else {
            MatchStart::Begin({0, -1, -1, "", scene->create, false, ""});
            MatchStart::WaitForAccount(kAccountSeconds);
            if (MatchStart::failed()) return 1;
        }
    }
    // Opened before the first frame, so a name that cannot be written ends the run at once.
    std::unique_ptr<hBoardTrace> trace;
    if (!cl->trace.empty() && !(trace = hBoardTrace::Open(cl->trace, error))) {
        engine::logLine(engine::LogLevel::Error, "kelo", "%s", error.c_str());
        return 1;
    }
    if (cl->match) {
        MatchStart::Begin(
            {cl->match, cl->stage, cl->autoplay, cl->nickname, {}, cl->makeRoom, cl->join, trace.get(), cl->matches});
        MatchStart::WaitForAccount(kAccountSeconds);
        if (MatchStart::failed()) return 1;
    }
    engine::View* view = engine::Director::getInstance()->getOpenGLView();
    if (cl->fit != CommandLine::Fit::Stored) {
        const engine::Size design = view->getDesignResolutionSize();
        view->setDesignResolutionSize(design.width, design.height,
                                      cl->fit == CommandLine::Fit::ShowAll ? engine::ResolutionPolicy::ShowAll
                                                                           : engine::ResolutionPolicy::ExactFit);
    }
    return Run(*cl, *backend).loop(app);
}
