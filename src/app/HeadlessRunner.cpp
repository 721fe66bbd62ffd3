#include "app/HeadlessRunner.h"

#include "app/ScriptRecorder.h"

#include "app/DemoHunter.h"
#include "app/GameFiles.h"
#include "app/PlayReporter.h"
#include "app/ScenarioError.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "app/ScriptRecorder.h"
#include "level/LevelManager.h"
#include "level/LevelsController.h"
#include "menu/UpgradeGuns.h"
#include "platform/ads/AdNetwork.h"
#include "platform/cloud/CloudClient.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceClock.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMesh.h"
#include "platform/net/Web.h"
#include "platform/storage/PreferenceStore.h"
#include "player/playercontroller.h"
#include "scenes/LevelData.h"
#include "scenes/LevelStart.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ServicesBuilder.h"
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
        if (int fault = setUp(engine, catalog_, options_, "headless")) return fault;
        int code = runDemo(engine);
        saveAtExit();
        return code;
    }
    ScenarioScript script;
    if (int fault = loadScript(options_, script)) return fault;
    Engine engine;
    if (int fault = setUp(engine, catalog_, options_, "headless", &script)) return fault;
    int code = playScenario(engine, options_, script);
    saveAtExit();
    return code;
}

std::string HeadlessRunner::saveAtExit() {
    PreferenceStore& store = PreferenceStore::global();
    if (store.flush()) return {};
    std::string line = "could not save your progress to " + store.path() + ": " + store.saveTrouble();
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
    return line;
}

int HeadlessRunner::loadScript(const Options& options, ScenarioScript& script) {
    // The whole script is checked before anything loads, so a typo costs no play.
    try {
        script = ScenarioScript::load(options.script);
    } catch (const ScenarioError& e) {
        return ScenarioRunner::report(std::cerr, options.script, e);
    }
    return 0;
}

int HeadlessRunner::chooseScene(const GameCatalog& catalog, const Options& options, std::string& scene) {
    scene = options.scene;
    // The slot is checked whatever plays: a direct scene start plays with the gun too.
    const auto guns = static_cast<int>(catalog.guns.size());
    if (options.gun < 1 || (guns > 0 && options.gun > guns)) {
        std::fprintf(stderr, "--gun %d: no gun slot %d (slots 1 to %d)\n", options.gun, options.gun, guns);
        return usageFault;
    }
    // Neither a scene nor a level: the game starts where a player's launch does, at build index 0.
    if (!scene.empty() || !options.levelChosen) return 0;
    const LevelData* level = catalog.level(options.level);
    if (!level) {
        std::string known;
        if (!catalog.levels.empty())
            known = " (levels " + std::to_string(catalog.levels.begin()->first) + " to " +
                    std::to_string(catalog.levels.rbegin()->first) + ")";
        std::fprintf(stderr, "no level %d%s\n", options.level, known.c_str());
        return usageFault;
    }
    scene = levelScene(catalog, options.level);
    if (scene.empty()) { // the catalogue checks this when it loads
        std::fprintf(stderr, "level %d has no theme \"%s\"\n", options.level, level->theme.c_str());
        return usageFault;
    }
    return 0;
}

int HeadlessRunner::setUp(Engine& engine, const GameCatalog& catalog, const Options& options,
                          const char* mode, const ScenarioScript* script, ScriptRecorder* recorder,
                          bool announce) {
    std::string scene;
    if (int fault = chooseScene(catalog, options, scene)) return fault;
    // Every refusal comes before the data folder and the store are touched.
    SceneSettings settings;
    settings.testLevel.seed = options.seed;
    settings.testLevel.level = options.level;
    SceneSettings::gun = options.gun;
    engine.setBuildList(sceneBuildList(catalog, settings));
    if (scene.empty() && !engine.buildList().empty()) scene = engine.buildList().front().name;
    if (engine.sceneIndexOf(scene) < 0) {
        std::fprintf(stderr, "no scene named \"%s\"\n", scene.c_str());
        return usageFault;
    }
    if (!options.dataDir.empty()) Device::setDataDir(options.dataDir);
    Device::setSdkLevel(options.sdkLevel);
    if (!options.date.empty()) DeviceClock::setToday(options.date);
    engine.system<Web>().setOffline(options.offline);
    const std::string& dir = Device::dataDir();
    if (dir.empty()) {
        std::fprintf(stderr, "no data folder could be made\n");
        return usageFault;
    }
    PreferenceStore::installGlobal(
        std::make_unique<PreferenceStore>((std::filesystem::path(dir) / "preferences.sqlite3").string()));
    // The cloud client, on the backend the command line names (the embedded store in the data folder by
    // default); what it has not sent yet gets a bounded time at quit.
    CloudClient::installGlobal(
        std::make_unique<CloudClient>(CloudClient::Config{options.cloud, dir, Device::installationId()}))
        .addQuitFlush(engine);
    // Baked navigation tiles: those that came with the game first, then the ones this player's earlier
    // loads saved.
    NavMesh::shippedCacheFolder = GameFiles::findNavmeshCache(GameFiles::binaryDir()).found;
    NavMesh::cacheFolder = (std::filesystem::path(dir) / "navmesh-cache").string();
    Random::seed(options.seed);
    if (options.ads) AdNetwork::get().configure(*options.ads);
    AdNetwork::get().seed(options.seed);
    // What an earlier launch would have saved, before the first scene reads it.
    if (script) ScenarioRunner::setLeadingPrefs(*script);
    if (recorder) {
        std::string error;
        if (!recorder->open(options.record, options, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return usageFault;
        }
        Input::get().setRecorder(recorder);
        std::printf("recording the input to %s\n", options.record.c_str());
    }

    if (announce)
        std::printf("Zephrallo %s: scene %s, level %d, seed %u, data in %s\n", mode, scene.c_str(),
                    options.level, options.seed, dir.c_str());
    // A start past the loading scene still has the services it would have left behind.
    if (engine.sceneIndexOf(scene) != 0) startServicesOnTheirOwn(engine, catalog);
    if (options.scene.empty() && options.levelChosen) {
        // As the menu starts it, with the gun the shop would have on display.
        UpgradeGuns::gunIndex = options.gun - 1;
        if (!startLevel(engine, catalog, options.level)) return usageFault;
    } else {
        engine.loadScene(scene);
    }
    // A level scene holds one level object per level number of its theme (the other entries are empty); a
    // number without one is no level to play here.
    if (auto* levels = LevelManager::_instance) {
        auto count = static_cast<int>(levels->allLevels.size());
        if (options.level < 1 || options.level > count ||
            !levels->allLevels[static_cast<std::size_t>(options.level - 1)]) {
            std::fprintf(stderr, "scene \"%s\" has no level %d (it has %d)\n", scene.c_str(), options.level,
                         count);
            return usageFault;
        }
    }
    return 0;
}

void HeadlessRunner::printSummary(std::FILE* out) {
    std::string outcome = PlayReporter::outcome();
    std::fprintf(out, "  outcome %s, coins %d, currentlevel %d\n",
                 outcome.empty() ? "playing" : outcome.c_str(),
                 PreferenceStore::global().getInt(GameEnum::totalCoins, 0), GameEnum::currentLevel.get());
    std::fflush(out);
}

int HeadlessRunner::runDemo(Engine& engine) {
    auto& watcher = engine.createObject("PlayReporter").add<PlayReporter>();
    auto& hunter = engine.createObject("DemoHunter").add<DemoHunter>();

    double endedAt = -1.0;
    while (engine.realTime() < options_.seconds) {
        engine.frame(frameTime);
        if (engine.hasQuit()) break;
        if (endedAt < 0.0 && !PlayReporter::outcome().empty()) endedAt = engine.realTime();
        if (endedAt >= 0.0 && engine.realTime() - endedAt >= afterOutcome) break;
    }

    std::string outcome = PlayReporter::outcome();
    std::printf("\nsummary: %s after %.1f s of play\n", outcome.empty() ? "playing" : outcome.c_str(),
                engine.time());
    if (auto* level = LevelsController::_instance)
        std::printf("  targets: %d of %d killed\n", level->totalTaregts - level->remainingTargets,
                    level->totalTaregts);
    std::printf("  alarms %d, flights %d, bites %d, kills %d, waves released %d, shots %d (%d hits)\n",
                watcher.alarms, watcher.flights, watcher.bites, watcher.kills, watcher.waves, hunter.shots,
                hunter.hits);
    if (auto* p = playercontroller::Obj) std::printf("  player health %.0f\n", p->hitpoints);
    printSummary(stdout);
    return 0;
}

int HeadlessRunner::playScenario(Engine& engine, const Options& options, const ScenarioScript& script) {
    std::fflush(stdout); // the header above, before the scenario's own lines
    // What happens in each level is printed as the script plays it, as in the demo run.
    PlayReporter::reportEveryScene(engine);
    ScenarioRunner runner(engine, options.script, std::cout, std::cerr);
    // The prefs at its top were set before the first scene loaded.
    int code = runner.run(script, script.leadingPrefs());
    std::cout.flush();
    const char* result = code == ScenarioRunner::passed   ? "passed"
                         : code == ScenarioRunner::failed ? "failed"
                                                          : "stopped";
    std::printf("\nsummary: script %s after %.1f s of play\n", result, engine.time());
    printSummary(stdout);
    return code;
}

} // namespace zeph
