#pragma once
// The scenes of the game in build order, as the engine loads them.
#include "platform/core/Engine.h"
#include "scenes/TestLevelScene.h"

#include <vector>

namespace zeph {

struct SceneSettings {
    TestLevelOptions testLevel;
};

std::vector<SceneEntry> sceneCatalog(const SceneSettings& settings);

} // namespace zeph
