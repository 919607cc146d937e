// One whole frame of the match screen in a computer match at stage 11: both boards steered by the
// computer, comets in flight and a chain counter up, updated and drawn by the software renderer
// at 1280 x 800; with the allocations of each frame once the match has warmed up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "AllocationCounter.h"
#include "board/hBoard.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/DrawList.h"
#include "engine/SpriteBatchNode.h"
#include "engine/TextureCache.h"
#include "engine_sdl/SdlBackend.h"
#include "screens/MainScene.h"
#include "shell/GameApp.h"
#include "shell/hGame.h"

namespace {

using engine::Director;

constexpr int kStage = 11;

// Keeps a comet flying and a chain counter up on the screen: a new pair of them whenever the last
// has landed or faded. Made outside the timed part, as the boards' own clearing steps would make them.
void keepEffectsUp(MainScene* screen) {
    auto* batch = screen->getChildByTag<engine::SpriteBatchNode>(MainScene::kEffects);
    if (batch->getChildrenCount() > 0) return;
    hBoard* player = screen->playerBoard();
    screen->AttackEffect(*player, engine::Vec2(120, 200), 12, Color1);
    player->chain = 12;
    screen->ShowCombo(*player, engine::Vec2(120, 260));
}

void BM_MatchScreenFrame(benchmark::State& state) {
    std::string error;
    engine::SdlBackendOptions options;
    options.headless = true;
    options.frameSize = engine::Size(1280, 800);
    auto backend = engine::SdlBackend::open(options, error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    GameApp app;
    app.applicationDidFinishLaunching();
    hGame* game = hGame::get();
    game->sfxOff = game->bgmOff = 1;
    game->gameMode = ComputerMatch;
    game->stageOpen = kStage;  // in memory only
    srand48(1);
    Director* director = Director::getInstance();
    director->replaceScene(MainScene::createScene());
    director->stepFrame();
    MainScene* screen = MainScene::running();
    screen->SetAutoplay(kStage, kStage);
    // Past the cards and the banners, and a few seconds of play so that both wells fill.
    for (int i = 0; i < 60 * 12; ++i) {
        engine::TextureCache::getInstance()->waitUntilIdle();
        director->stepFrame();
    }
    if (screen->playerBoard()->state == hBoard::Idle || screen->opponentBoard()->state == hBoard::Idle) {
        state.SkipWithError("the boards are not running");
        return;
    }
    // 1: updated and drawn; 0: updated only; 2: updated and its draw list built, not rendered.
    const int64_t drawn = state.range(0);
    engine::Renderer* renderer = director->getRenderer();
    if (drawn != 1) director->setRenderer(nullptr);
    engine::DrawList list;
    uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        keepEffectsUp(screen);
        const uint64_t before = bench::allocations();
        state.ResumeTiming();
        director->stepFrame();
        if (drawn == 2) director->buildDrawList(list);
        state.PauseTiming();
        allocations += bench::allocations() - before;
        ++frames;
        if (screen->playerBoard()->gameOver != 0) state.SkipWithError("the match ended inside the measurement");
        state.ResumeTiming();
    }
    state.counters["allocs/frame"] = double(allocations) / double(frames);
    director->setRenderer(renderer);
    director->reset();
}
BENCHMARK(BM_MatchScreenFrame)->Arg(1)->Arg(0)->Arg(2)->ArgName("drawn")->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace
