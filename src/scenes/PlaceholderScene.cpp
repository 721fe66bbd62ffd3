/*
 * Builds small working scenes between beginBuild and endBuild, sharing one helper for the tagged
 * camera. The menu page first settles on a level through standInMenuLevel, then uses that one
 * number both for its text and for what PLAY starts, so the two agree.
 */
#include "scenes/PlaceholderScene.h"

#include "menu/LevelSelection.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "scenes/LevelData.h"
#include "scenes/LevelStart.h"
#include "scenes/UiLayout.h"
#include "state/GameEnum.h"

namespace zeph {

namespace {

SceneObject& mainCamera(Engine& engine) {
    SceneObject& camera = engine.createObject("MainCamera");
    camera.tag = "MainCamera";
    camera.transform().setPosition({0.0f, 1.7f, 0.0f});
    camera.add<Camera>();
    return camera;
}

} // namespace

void buildPlaceholderScene(Engine& engine, const std::string& name) {
    engine.beginBuild();
    mainCamera(engine);
    engine.endBuild();
    Log::info("scene " + name + ": not built yet, an empty scene with a camera stands in");
}

// With levels 1, 2, 3 and 5 in the data, a wanted 4 finds 5 as the first one past it and steps
// back to 3. A wanted 0 finds level 1 at the very beginning, where there is nothing to step back
// to, so 1 is returned.
int standInMenuLevel(const GameCatalog& catalog) {
    if (catalog.levels.empty()) return 0;
    int wanted = LevelSelection::levelNumber > 0 ? LevelSelection::levelNumber : GameEnum::currentLevel.get();
    if (catalog.level(wanted)) return wanted;
    // The highest level of the data that is not past the wanted one, else the first.
    auto past = catalog.levels.upper_bound(wanted);
    return past == catalog.levels.begin() ? catalog.levels.begin()->first : std::prev(past)->first;
}

void buildMenuStandIn(Engine& engine, const GameCatalog& catalog) {
    engine.beginBuild();
    mainCamera(engine);
    SceneObject& canvas = engine.createObject("MenuCanvas");
    canvas.add<Canvas>();
    UiLayout ui(engine);
    SceneObject& page = ui.panel(
        "MainPage", canvas, UiPlace::anchored(Vec2(0.5f), Vec2(0.0f), {720.0f, 420.0f}), true, "Panel", true);
    ui.text("Title", page, UiPlace::anchored(Vec2(0.5f), {0.0f, 120.0f}, {640.0f, 80.0f}), "ZEPHRALLO", 56);
    const int level = standInMenuLevel(catalog);
    ui.text("LevelText", page, UiPlace::anchored(Vec2(0.5f), {0.0f, 20.0f}, {640.0f, 50.0f}),
            "Level No : " + std::to_string(level), 32);
    // The level is copied when the page is built, but the catalogue is held by address and must
    // outlive the button.
    ui.button(
        "PlayButton", page, UiPlace::anchored(Vec2(0.5f), {0.0f, -110.0f}, {240.0f, 80.0f}),
        [level, data = &catalog] { startLevel(Engine::get(), *data, level); }, "PLAY");
    engine.endBuild();
    Log::info("scene MainMenu: not built yet, a page with PLAY stands in");
}

} // namespace zeph
