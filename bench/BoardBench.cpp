// The computer's move selection on a typical and a crowded well, one clearing step on a full well, and
// one tick of the falling state with the computer steering; allocations counted per call.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchWells.h"
#include "SimMatch.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "board/hMini.h"

namespace {
// A started headless match whose boards the benchmark drives by hand; the clock never runs.
struct Bench {
    SimMatch match;
    hBoard* board;
    explicit Bench(int stage = 6) {
        SimMatch::PrepareHeadless();
        match.Start(1, stage, stage);
        board = match.board(1);
    }
    ~Bench() { engine::Director::getInstance()->reset(); }
};

void reportAllocations(benchmark::State& state, uint64_t before) {
    state.counters["allocs/op"] =
        benchmark::Counter(double(bench::allocations() - before), benchmark::Counter::kAvgIterations);
}

void selection(benchmark::State& state, const bench::Well& well) {
    Bench b;
    bench::lay(b.board, well);
    b.board->aiStrategy = int(state.range(0));
    b.board->hasCloud = b.board->hasBubble = b.board->hasMagnet = false;  // selection alone
    int kinds = 0;
    const uint64_t before = bench::allocations();
    for (auto _ : state) {
        // Every pair of kinds in turn, so no single layout of scores is favoured.
        b.board->firstType = 1 + kinds % 4;
        b.board->secondType = 1 + (kinds / 4) % 4;
        ++kinds;
        b.board->AiChoose();
        benchmark::DoNotOptimize(b.board->aiTargetColumn);
    }
    reportAllocations(state, before);
}

void BM_AiSelectionTypical(benchmark::State& state) { selection(state, bench::kTypical); }
void BM_AiSelectionCrowded(benchmark::State& state) { selection(state, bench::kCrowded); }
BENCHMARK(BM_AiSelectionTypical)->DenseRange(1, 4)->ArgName("strategy");
BENCHMARK(BM_AiSelectionCrowded)->DenseRange(1, 4)->ArgName("strategy");

// Takes the well back to `well` after a clearing step: animations stopped, particles gone.
void restore(hBoard* board, const bench::Well& well) {
    engine::Node* clip = board->getChildByTag(hBoard::kClipTag);
    std::vector<engine::Node*> particles;
    for (const auto& child : clip->getChildren())
        if (child->getLocalZOrder() == hBoard::kParticleZ) particles.push_back(child.get());
    for (engine::Node* p : particles) p->removeFromParent();
    bench::lay(board, well);
    board->chain = board->chainAtDrop = 0;
    board->pendingGarbage = board->incomingGarbage = 0;
    engine::Director::getInstance()->getActionManager().clear();
}

void clearing(benchmark::State& state, const bench::Well& well) {
    Bench b;
    bench::lay(b.board, well);
    uint64_t allocs = 0;
    for (auto _ : state) {
        const uint64_t before = bench::allocations();
        b.board->DelMini();
        allocs += bench::allocations() - before;
        state.PauseTiming();
        restore(b.board, well);
        state.ResumeTiming();
    }
    state.counters["allocs/op"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
    state.counters["cleared"] = b.board->clearedTotal;
}

void BM_ClearingStepFullWellNothingClears(benchmark::State& state) { clearing(state, bench::fullWellNoGroups()); }
void BM_ClearingStepFullWellEverythingClears(benchmark::State& state) { clearing(state, bench::fullWellAllGroups()); }
BENCHMARK(BM_ClearingStepFullWellNothingClears);
BENCHMARK(BM_ClearingStepFullWellEverythingClears);

// The falling state with the computer steering: the board's own tick, called as its schedule would,
// and the frame's actions (the pair's turns and the pieces' idle animations).
// Whenever the pair has arrived (and been dropped) or fallen far, it starts again at the top with a new
// target, so the ticks keep their mix of waiting, turning, stepping and deciding.
void BM_CycleTickFalling(benchmark::State& state) {
    Bench b(11);
    bench::lay(b.board, bench::kTypical);
    b.board->hasCloud = b.board->hasBubble = b.board->hasMagnet = false;
    b.board->Start();
    b.board->step(1 / 60.0f);  // releases a pair
    engine::ActionManager& actions = engine::Director::getInstance()->getActionManager();
    int restarts = 0;
    const uint64_t before = bench::allocations();
    for (auto _ : state) {
        if (b.board->state != hBoard::Falling || b.board->pivot.y < 400) {
            ++restarts;
            b.board->state = hBoard::Falling;
            b.board->hardDrop = false;
            b.board->pivot = engine::Vec2(124, 726);
            b.board->aiTargetColumn = restarts % 2 ? 0 : 5;
            b.board->aiTargetOrientation = restarts % 4;
            b.board->aiDropTried = false;
        }
        actions.beginFrame();
        b.board->step(1 / 60.0f);
        actions.update(1 / 60.0);
    }
    reportAllocations(state, before);
    state.counters["pairs"] = restarts;
}
BENCHMARK(BM_CycleTickFalling);
}  // namespace
