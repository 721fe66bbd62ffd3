#include "app/HeadlessRunner.h"

#include "app/DemoHunter.h"
#include "app/PlayReporter.h"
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

namespace zeph {

namespace {
constexpr float frameTime = 1.0f / 60.0f;
// Play goes on this long after the outcome, so late events (the body going, a second request) show.
constexpr float afterOutcome = 2.0f;
} // namespace

int HeadlessRunner::run() {
    Log::setEcho(!options_.quiet);
    if (!options_.dataDir.empty()) Device::setDataDir(options_.dataDir);
    const std::string& dir = Device::dataDir();
    if (dir.empty()) {
        std::fprintf(stderr, "no data folder could be made\n");
        return 1;
    }
    PreferenceStore::installGlobal(
        std::make_unique<PreferenceStore>((std::filesystem::path(dir) / "preferences.sqlite3").string()));
    Random::seed(options_.seed);

    Engine engine;
    SceneSettings settings;
    settings.testLevel.seed = options_.seed;
    engine.setBuildList(sceneCatalog(settings));
    if (engine.sceneIndexOf(options_.scene) < 0) {
        std::fprintf(stderr, "no scene named \"%s\"\n", options_.scene.c_str());
        return 1;
    }
    std::printf("Zephrallo headless: scene %s, seed %u, data in %s\n", options_.scene.c_str(), options_.seed,
                dir.c_str());
    engine.loadScene(options_.scene);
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

} // namespace zeph
