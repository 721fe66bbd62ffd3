#include "scenes/SceneCatalog.h"

namespace zeph {

std::vector<SceneEntry> sceneCatalog(const SceneSettings& settings) {
    TestLevelOptions demo = settings.testLevel;
    demo.bakeNavMesh = false; // the scene load bakes
    return {
        {"TestLevel", [demo](Engine& e) { buildTestLevel(e, demo); }},
    };
}

} // namespace zeph
