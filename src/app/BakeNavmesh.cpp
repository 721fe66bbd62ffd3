/*
 * Loads every playable level's scene and then the demo scene, each in a fresh engine, with the
 * navigation cache pointed at the given folder, and counts the scenes that end up without a mesh.
 * The scenes take their setup from static fields of the menu and player classes, so these are set
 * before each load. The cache folders are static as well, and are put back once the last scene is
 * done.
 */
#include "app/BakeNavmesh.h"

#include "app/Options.h"
#include "menu/LevelSelection.h"
#include "menu/UpgradeGuns.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavMesh.h"
#include "player/playercontroller.h"
#include "scenes/LevelData.h"
#include "scenes/SceneCatalog.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace zeph {

namespace fs = std::filesystem;

namespace {

// The paths are gathered before the first removal, because deleting entries while iterating a
// folder leaves it unspecified what the iterator still returns.
void removeEarlierFiles(const fs::path& dir) {
    std::error_code ec;
    std::vector<fs::path> earlier;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("navmesh-") && name.ends_with(".bin")) earlier.push_back(entry.path());
    }
    for (const fs::path& p : earlier)
        fs::remove(p, ec);
}

// Loads `scene` in a fresh engine as a default run does (the seed and settings of a plain command line)
// and reports its bake.
bool bakeScene(const GameCatalog& catalog, const SceneSettings& settings, const std::string& scene,
               const std::string& label, std::FILE* out) {
    // Seeded anew for each scene, so its random draws don't depend on how many scenes were loaded
    // before it.
    Random::seed(Options{}.seed);
    Engine engine;
    engine.setBuildList(sceneBuildList(catalog, settings));
    engine.loadScene(scene);
    const NavMesh* nav = engine.findSystem<NavMesh>();
    const bool baked = nav && nav->isBaked();
    if (baked)
        std::fprintf(out, "%s (%s): %d polygons\n", label.c_str(), scene.c_str(), nav->polygonCount());
    else
        std::fprintf(out, "%s (%s): no navigation mesh\n", label.c_str(), scene.c_str());
    Log::clear();
    return baked;
}

} // namespace

int bakeNavmeshCommand(const GameCatalog& catalog, const std::string& dir, std::FILE* out) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // ec is the test here, since create_directories also returns false when the folder already
    // exists.
    if (ec) {
        std::fprintf(out, "cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    removeEarlierFiles(dir);
    // Copies of the process-wide settings, needed to restore them at the end.
    const std::string keptShipped = NavMesh::shippedCacheFolder, keptFolder = NavMesh::cacheFolder;
    NavMesh::shippedCacheFolder.clear();
    NavMesh::cacheFolder = dir;
    // Must come before the first load, or bakes kept in memory could stand in for ones made under
    // the new folder.
    NavMesh::forgetKeptBakes();

    int failed = 0, scenes = 0;
    const Options defaults;
    SceneSettings settings;
    settings.testLevel.seed = defaults.seed;
    settings.testLevel.level = defaults.level;
    for (const auto& [number, level] : catalog.levels) {
        const ThemeData* theme = catalog.theme(level.theme);
        if (!theme) continue; // the catalogue refuses such a level
        // What the menu leaves behind when the player starts this level.
        playercontroller::cameFromMenu = true;
        LevelSelection::levelNumber = number;
        // Options count guns from 1 and gunIndex from 0, so gun 1 becomes index 0.
        UpgradeGuns::gunIndex = defaults.gun - 1;
        ++scenes;
        if (!bakeScene(catalog, settings, theme->scene, "level " + std::to_string(number), out)) ++failed;
    }
    // The demo scene is loaded as if started directly, without a menu choice before it.
    playercontroller::cameFromMenu = false;
    ++scenes;
    if (!bakeScene(catalog, settings, demoScene, "demo level", out)) ++failed;

    NavMesh::shippedCacheFolder = keptShipped;
    NavMesh::cacheFolder = keptFolder;
    // The count covers successes only: 9 scenes with 1 failed print 8, followed by ", 1 without a
    // mesh".
    std::fprintf(out, "navigation tiles of %d scenes saved in %s%s\n", scenes - failed, dir.c_str(),
                 failed ? (", " + std::to_string(failed) + " without a mesh").c_str() : "");
    return failed ? 1 : 0;
}

} // namespace zeph
