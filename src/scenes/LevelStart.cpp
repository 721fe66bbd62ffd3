/*
 * Finds the scene a level plays in and starts it, handing the choices over in static fields that
 * outlive the scene change. After an outcome the next number comes from the outcome flags and the
 * level just played, then goes through startLevel, which checks the data and the build list before
 * it writes anything.
 */
#include "scenes/LevelStart.h"

#include "level/UIcontrol.h"
#include "menu/LevelSelection.h"
#include "menu/UpgradeGuns.h"
#include "platform/core/Log.h"
#include "player/playercontroller.h"
#include "scenes/LevelData.h"

namespace zeph {

std::string levelScene(const GameCatalog& catalog, int number) {
    const LevelData* level = catalog.level(number);
    if (!level) return {};
    const ThemeData* theme = catalog.theme(level->theme);
    return theme ? theme->scene : std::string();
}

int levelAfter(const GameCatalog& catalog, int number) {
    // Works with gaps and with numbers the data lacks: with levels 1, 2 and 5, 2 gives 5 and 5
    // gives 0.
    auto next = catalog.levels.upper_bound(number);
    return next == catalog.levels.end() ? 0 : next->first;
}

bool startLevel(Engine& engine, const GameCatalog& catalog, int number) {
    const std::string scene = levelScene(catalog, number);
    if (scene.empty()) {
        Log::warning("startLevel: no level " + std::to_string(number) + " in the data");
        return false;
    }
    if (engine.sceneIndexOf(scene) < 0) {
        Log::warning("startLevel: level " + std::to_string(number) + " plays in \"" + scene +
                     "\", which the build list does not have");
        return false;
    }
    // Set before the load, which may run at once, so that the new scene finds them.
    LevelSelection::levelNumber = number;
    playercontroller::cameFromMenu = true;
    Log::info("level " + std::to_string(number) + " starts in " + scene + " with gun slot " +
              std::to_string(UpgradeGuns::gunIndex));
    engine.loadScene(scene);
    return true;
}

namespace {

// The slot of the gun the player holds: the shop's slot when the level came from the menu, else the
// scene's own (one-based) gun.
int gunInHand() {
    playercontroller* body = playercontroller::Obj;
    if (!body || playercontroller::cameFromMenu) return UpgradeGuns::gunIndex;
    return body->currentGun - 1;
}

} // namespace

void playOnAfterOutcome(Engine& engine, const GameCatalog& catalog) {
    UIcontrol* hud = UIcontrol::Obj;
    if (!hud || (!hud->isLevelComplete && !hud->isLevelFail)) return;
    const int played = UIcontrol::playedLevelIndex() + 1;
    const int next = hud->isLevelComplete ? levelAfter(catalog, played) : played;
    if (next == 0) { // the last level of the data is behind the player
        hud->Gotohomenow();
        return;
    }
    // Must come before startLevel, which sets cameFromMenu: gunInHand would then return the old
    // shop slot instead of currentGun - 1.
    UpgradeGuns::gunIndex = gunInHand();
    startLevel(engine, catalog, next);
}

} // namespace zeph
