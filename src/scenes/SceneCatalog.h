#pragma once
// The scenes of the game in build order, as the engine loads them:
//   0 "loading", 1 "MainMenu", 2 "Ingame_Forest", 3 "Ingame_Snow",
//   4 "Ingame_Desert", 5 "TestLevel" (the demo level), then a close look at each species of animal
//   ("Showcase_Deer", "Showcase_Moose"..., see ShowcaseScene.h).
// Scenes are loaded by name; the indices are only the order.
#include "platform/core/Engine.h"
#include "scenes/LevelData.h"
#include "scenes/TestLevelScene.h"

#include <vector>

namespace zeph {

struct SceneSettings {
    TestLevelOptions testLevel;
    // The gun number (one-based, as the player body's currentGun scene value) of a level scene started on
    // its own; the command line's --gun. The player rig reads it when it builds the body.
    static inline int gun = 1;
};

// The build list over a loaded catalogue. The scenes read `catalog` whenever they are built, so it must
// outlive every engine the list is given to.
std::vector<SceneEntry> sceneBuildList(const GameCatalog& catalog, const SceneSettings& settings);

} // namespace zeph
