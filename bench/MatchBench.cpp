// Whole headless computer matches: the real-time factor (game seconds per wall second, one core, no
// drawing), the cost of one frame of a running match, how many frames allocate, and what whole
// matches allocate once a first one has warmed the engine up.
#include <benchmark/benchmark.h>

#include <chrono>

#include "AllocationCounter.h"
#include "SimMatch.h"
#include "engine/Director.h"
#include "board/hBoard.h"

namespace {
void BM_WholeMatch(benchmark::State& state) {
    SimMatch::PrepareHeadless();
    SimMatch match;
    const int left = int(state.range(0)), right = int(state.range(1));
    long seed = 1;
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const SimResult r = match.Play(seed++, left, right);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        gameSeconds += r.gameSeconds;
        benchmark::DoNotOptimize(r.winner);
    }
    state.counters["game_s/match"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    state.counters["realtime_x"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_WholeMatch)
    ->Args({11, 11})
    ->Args({6, 6})
    ->Args({0, 11})
    ->Args({3, 3})
    ->ArgNames({"left", "right"})
    ->Unit(benchmark::kMillisecond);

// One Director frame of a running match (both boards' cycles, the pieces' actions, the computer).
// A match that ends is started again from the next seed outside the timing.
void BM_MatchFrame(benchmark::State& state) {
    SimMatch::PrepareHeadless();
    SimMatch match;
    const int stage = int(state.range(0));
    long seed = 1;
    match.Start(seed, stage, stage);
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < 60 * 5; ++i) director->stepFrame();  // past the first pairs
    uint64_t allocs = 0, frames = 0, quiet = 0, quietFalling = 0, fallingFrames = 0;
    for (auto _ : state) {
        const bool falling = match.board(0)->state == hBoard::Falling && match.board(1)->state == hBoard::Falling;
        const uint64_t before = bench::allocations();
        director->stepFrame();
        const uint64_t made = bench::allocations() - before;
        allocs += made;
        ++frames;
        quiet += made == 0;
        if (falling) {
            ++fallingFrames;
            quietFalling += made == 0;
        }
        if (match.loser() >= 0) {
            state.PauseTiming();
            match.Start(++seed, stage, stage);
            state.ResumeTiming();
        }
    }
    director->reset();
    state.counters["allocs/frame"] = double(allocs) / double(frames);
    state.counters["frames_without_alloc_%"] = 100.0 * double(quiet) / double(frames);
    state.counters["falling_frames_without_alloc_%"] = fallingFrames ? 100.0 * double(quietFalling) / double(fallingFrames) : 0;
}
BENCHMARK(BM_MatchFrame)->Arg(11)->Arg(0)->ArgName("stage");

// Whole matches after one warm-up match: every frame from each board's start to the judge, with the
// allocations they make (the boards' own creation, before the first frame, is not counted).
void BM_MatchAllocationsAfterWarmUp(benchmark::State& state) {
    SimMatch::PrepareHeadless();
    SimMatch match;
    const int stage = int(state.range(0));
    engine::Director* director = engine::Director::getInstance();
    constexpr long kFrameLimit = 60L * 60 * 30;
    long seed = 1;
    auto play = [&](uint64_t& allocs, uint64_t& frames) {
        match.Start(seed++, stage, stage);
        for (long f = 0; f < kFrameLimit && match.loser() < 0; ++f) {
            const uint64_t before = bench::allocations();
            director->stepFrame();
            allocs += bench::allocations() - before;
            ++frames;
        }
    };
    uint64_t warmAllocs = 0, warmFrames = 0, allocs = 0, frames = 0;
    play(warmAllocs, warmFrames);
    for (auto _ : state) play(allocs, frames);
    director->reset();
    state.counters["warm_up_allocs/frame"] = double(warmAllocs) / double(warmFrames);
    state.counters["allocs/frame"] = double(allocs) / double(frames);
    state.counters["allocs"] = double(allocs);
}
BENCHMARK(BM_MatchAllocationsAfterWarmUp)->Arg(11)->Arg(6)->Arg(0)->ArgName("stage")->Iterations(5)->Unit(benchmark::kMillisecond);
}  // namespace
