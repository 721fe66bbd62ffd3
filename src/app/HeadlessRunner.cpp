#include "app/HeadlessRunner.h"

#include "app/DemoHunter.h"
#include "app/PlayReporter.h"
#include "app/ScenarioError.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "level/LevelManager.h"
#include "level/LevelsController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/storage/PreferenceStore.h"
#include "player/playercontroller.h"
#include "scenes/SceneCatalog.h"
#include "state/GameEnum.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace zeph {

namespace {
constexpr float frameTime = 1.0f / 60.0f;
// Play goes on this long after the outcome, so late events (the body going, a second request) show.
constexpr float afterOutcome = 2.0f;
} // namespace

int HeadlessRunner::run() {
    Log::setEcho(!options_.quiet);
    if (options_.script.empty()) {
        Engine engine;
        if (!setUp(engine)) return 1;
        return runDemo(engine);
    }
    // The whole script is checked before anything loads, so a typo costs no play.
    ScenarioScript script;
    try {
        script = ScenarioScript::load(options_.script);
    } catch (const ScenarioError& e) {
        return ScenarioRunner::report(std::cerr, options_.script, e);
    }
    Engine engine;
    if (!setUp(engine)) return ScenarioRunner::error;
    return runScenario(engine, script);
}

bool HeadlessRunner::setUp(Engine& engine) {
    if (!options_.dataDir.empty()) Device::setDataDir(options_.dataDir);
    const std::string& dir = Device::dataDir();
    if (dir.empty()) {
        std::fprintf(stderr, "no data folder could be made\n");
        return false;
    }
    PreferenceStore::installGlobal(
        std::make_unique<PreferenceStore>((std::filesystem::path(dir) / "preferences.sqlite3").string()));
    Random::seed(options_.seed);

    SceneSettings settings;
    settings.testLevel.seed = options_.seed;
    settings.testLevel.level = options_.level;
    SceneSettings::gun = options_.gun;
    engine.setBuildList(sceneCatalog(settings));
    if (engine.sceneIndexOf(options_.scene) < 0) {
        std::fprintf(stderr, "no scene named \"%s\"\n", options_.scene.c_str());
        return false;
    }
    std::printf("Zephrallo headless: scene %s, seed %u, data in %s\n", options_.scene.c_str(), options_.seed,
                dir.c_str());
    engine.loadScene(options_.scene);
    // A level scene holds one level object per level number; a number beyond them is no level to play.
    if (auto* levels = LevelManager::_instance) {
        auto count = static_cast<int>(levels->allLevels.size());
        if (options_.level > count) {
            std::fprintf(stderr, "scene \"%s\" has no level %d (it has %d)\n", options_.scene.c_str(),
                         options_.level, count);
            return false;
        }
    }
    return true;
}

int HeadlessRunner::runDemo(Engine& engine) {
    auto& watcher = engine.createObject("PlayReporter").add<PlayReporter>();
    auto& hunter = engine.createObject("DemoHunter").add<DemoHunter>();

    double endedAt = -1.0;
    while (engine.realTime() < options_.seconds) {
        engine.frame(frameTime);
        if (endedAt < 0.0 && !PlayReporter::outcome().empty()) endedAt = engine.realTime();
        if (endedAt >= 0.0 && engine.realTime() - endedAt >= afterOutcome) break;
    }

    std::string outcome = PlayReporter::outcome();
    std::printf("\nsummary: %s after %.1f s of play\n", outcome.empty() ? "still playing" : outcome.c_str(),
                engine.time());
    if (auto* level = LevelsController::_instance)
        std::printf("  targets: %d of %d killed\n", level->totalTaregts - level->remainingTargets,
                    level->totalTaregts);
    std::printf("  alarms %d, flights %d, bites %d, kills %d, waves released %d, shots %d (%d hits)\n",
                watcher.alarms, watcher.flights, watcher.bites, watcher.kills, watcher.waves, hunter.shots,
                hunter.hits);
    if (auto* p = playercontroller::Obj) std::printf("  player health %.0f\n", p->hitpoints);
    std::printf("  currentlevel %d\n", GameEnum::currentLevel.get());
    return 0;
}

int HeadlessRunner::runScenario(Engine& engine, const ScenarioScript& script) {
    std::fflush(stdout); // the header above, before the scenario's own lines
    ScenarioRunner runner(engine, options_.script, std::cout, std::cerr);
    int code = runner.run(script);
    std::cout.flush();
    return code;
}

} // namespace zeph
