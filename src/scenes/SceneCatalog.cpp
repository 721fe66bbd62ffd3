#include "scenes/SceneCatalog.h"

#include "scenes/IngameScene.h"

namespace zeph {

std::vector<SceneEntry> sceneCatalog(const SceneSettings& settings) {
    TestLevelOptions demo = settings.testLevel;
    demo.bakeNavMesh = false; // the scene load bakes
    return {
        {"TestLevel", [demo](Engine& e) { buildTestLevel(e, demo); }},
        // The level scenes read the designers' data when they are loaded.
        {"Ingame_Forest", [](Engine& e) { buildIngameScene(e, "forest"); }},
        {"Ingame_Snow", [](Engine& e) { buildIngameScene(e, "snow"); }},
        {"Ingame_Desert", [](Engine& e) { buildIngameScene(e, "desert"); }},
    };
}

} // namespace zeph
