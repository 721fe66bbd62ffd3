// The cost of the two rays of a shot against the demo level: the aim ray the fire point casts every frame
// along the look camera, sweeping the view across the level (ground, trees, rocks, sky, animals), and the
// shot ray cast at an animal's body.
#include "BenchCatalog.h"
#include "animals/AnimalController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "player/playercontroller.h"
#include "scenes/TestLevelScene.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr float shotRange = 1000.0f; // metres, as the fire point's rays

struct Level {
    zeph::Engine engine;
    explicit Level(int extraAnimals) {
        zeph::Log::setEcho(false);
        zeph::Random::seed(1);
        zeph::TestLevelOptions options;
        options.extraAnimals = extraAnimals;
        options.spawner = false;
        zeph::buildTestLevel(engine, benchCatalog(), options);
        engine.runFor(2.0f);
    }
    zeph::Vec3 eye() const {
        return zeph::playercontroller::Obj->transform().position() + zeph::Vec3(0.0f, 1.6f, 0.0f);
    }
};

void BM_AimRay(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    const zeph::Vec3 eye = level.eye();
    // A sweep of the view: yaw all round, pitch from the ground at the feet to the sky.
    std::vector<zeph::Vec3> directions;
    for (int yaw = 0; yaw < 360; yaw += 3)
        for (int pitch = -30; pitch <= 10; pitch += 5)
            directions.push_back(
                zeph::math::fromEuler({static_cast<float>(-pitch), static_cast<float>(yaw), 0.0f}) *
                zeph::math::forward());
    std::size_t i = 0;
    long hits = 0;
    for (auto _ : state) {
        zeph::RayHit hit;
        hits += zeph::Physics::raycast(eye, directions[i], hit, shotRange);
        benchmark::DoNotOptimize(hit);
        i = (i + 1) % directions.size();
    }
    state.counters["hitRate"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}

void BM_ShotRay(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    const zeph::Vec3 eye = level.eye();
    std::vector<zeph::Vec3> bodies;
    for (auto* a : level.engine.findAll<zeph::AnimalController>())
        bodies.push_back(a->transform().position() + zeph::Vec3(0.0f, 0.8f, 0.0f));
    std::size_t i = 0;
    long animalHits = 0;
    for (auto _ : state) {
        zeph::RayHit hit;
        if (zeph::Physics::raycast(eye, bodies[i] - eye, hit, shotRange) && hit.collider)
            animalHits += hit.object && hit.object->getInParent<zeph::AnimalController>() != nullptr;
        benchmark::DoNotOptimize(hit);
        i = (i + 1) % bodies.size();
    }
    state.counters["animalHitRate"] =
        benchmark::Counter(static_cast<double>(animalHits) / static_cast<double>(state.iterations()));
}

} // namespace

BENCHMARK(BM_AimRay)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShotRay)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
