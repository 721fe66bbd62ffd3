#include "scenes/SceneCatalog.h"

#include "scenes/IngameScene.h"
#include "scenes/MenuScene.h"
#include "scenes/ShowcaseScene.h"

namespace zeph {

std::vector<SceneEntry> sceneBuildList(const GameCatalog& catalog, const SceneSettings& settings) {
    TestLevelOptions demo = settings.testLevel;
    demo.bakeNavMesh = false; // the scene load bakes
    const GameCatalog* data = &catalog;
    auto level = [data](const char* theme) {
        return [data, theme](Engine& e) { buildIngameScene(e, *data, theme); };
    };
    std::vector<SceneEntry> list = {
        {"loading", [data](Engine& e) { buildLoadingScene(e, *data); }},
        // The menu always runs at full speed: home from a level's pause page leaves the clock stopped, and
        // the menu's delayed work (the level load after a choice) would never come.
        {"MainMenu",
         [data](Engine& e) {
             e.setTimeScale(1.0f);
             buildMenuScene(e, *data);
         }},
        {"Ingame_Forest", level("forest")},
        {"Ingame_Snow", level("snow")},
        {"Ingame_Desert", level("desert")},
        {"TestLevel", [data, demo](Engine& e) { buildTestLevel(e, *data, demo); }},
    };
    for (const ShowcaseEntry& entry : showcaseScenes(catalog))
        list.push_back(
            {entry.scene, [data, kind = entry.kind](Engine& e) { buildShowcaseScene(e, *data, kind); }});
    return list;
}

} // namespace zeph
