// The cost of one frame of the demo level with many animals roaming and fleeing: behaviours, physics
// steps and navigation together, at the headless frame time of 1/60 s. Also counts heap allocations per
// frame once the level has warmed up. The level's endless spawner is off, so that the figures are those
// of a steady state.
#include "BenchCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "scenes/TestLevelScene.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counting replacements of the global allocation functions; they pair with free().
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr float frameTime = 1.0f / 60.0f;

void BM_DemoLevelFrame(benchmark::State& state) {
    zeph::Log::setEcho(false);
    zeph::Random::seed(1);
    zeph::Engine engine;
    zeph::TestLevelOptions options;
    options.extraAnimals = static_cast<int>(state.range(0));
    // The spawner makes a new boar every 5 s without end: a level that grows, not a steady state.
    options.spawner = false;
    zeph::buildTestLevel(engine, benchCatalog(), options);
    // Warm up: presets act, roaming and flight begin, pools and queues reach their size.
    engine.runFor(10.0f, frameTime);
    zeph::Log::clear();

    long frames = 0;
    long before = allocations.load();
    for (auto _ : state) {
        engine.frame(frameTime);
        ++frames;
    }
    long allocated = allocations.load() - before;
    state.counters["extraAnimals"] = static_cast<double>(options.extraAnimals);
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(allocated) / static_cast<double>(frames) : 0.0;
    state.counters["objects"] = static_cast<double>(engine.objectCount());
    state.counters["pendingCalls"] = static_cast<double>(engine.delayedCalls().pendingCount());
}

} // namespace

BENCHMARK(BM_DemoLevelFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
