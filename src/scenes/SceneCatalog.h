#pragma once
// The scenes of the game in build order, as the engine loads them.
#include "platform/core/Engine.h"
#include "scenes/TestLevelScene.h"

#include <vector>

namespace zeph {

struct SceneSettings {
    TestLevelOptions testLevel;
    // The gun number (one-based, as the player body's currentGun scene value) of a level scene started on
    // its own; the command line's --gun. The player rig reads it when it builds the body.
    static inline int gun = 1;
};

std::vector<SceneEntry> sceneCatalog(const SceneSettings& settings);

} // namespace zeph
