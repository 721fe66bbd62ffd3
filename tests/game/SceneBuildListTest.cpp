// The game's scene build list: its order, the two scenes kept for the menus, and that the scenes are built
// from the catalogue the list was made with.
#include "ShippedCatalog.h"
#include "TestWorld.h"

#include "level/LevelsController.h"
#include "scenes/SceneCatalog.h"

#include <gmock/gmock.h>

namespace zeph::test {
namespace {

using ::testing::ElementsAre;

// Checks the order of the scene build list and runs engines on it to see what its scenes become.
// Tests that run an engine call quiet() first, since the log, the random seed, the preference
// store and the map objects are global and would carry over from earlier tests. startLevel() then
// sets the menu's static choices, installs the build list and loads the scene of the level's
// theme.
void quiet() {
    Log::setEcho(false);
    Log::clear();
    Random::seed(5u);
    PreferenceStore::installGlobal(std::make_unique<PreferenceStore>(":memory:"));
    MiniMapController::mapObjects.clear();
}

// Level `n` started as the menu starts it, in the scene of its theme, from `catalog`.
void startLevel(Engine& engine, const GameCatalog& catalog, int n) {
    // These statics stand in for the menu and have to be set before the scene loads, so that its
    // objects find them when they start.
    playercontroller::cameFromMenu = true;
    LevelSelection::levelNumber = n;
    UpgradeGuns::gunIndex = 0;
    engine.setBuildList(sceneBuildList(catalog, SceneSettings{}));
    engine.loadScene(catalog.theme(catalog.level(n)->theme)->scene);
    engine.runFrames(3);
}

// As a destructor this also runs when an ASSERT leaves the test early, so the chosen level does
// not reach later tests.
struct LeaveTheMenuValues {
    ~LeaveTheMenuValues() {
        playercontroller::cameFromMenu = false;
        LevelSelection::levelNumber = 0;
    }
};

TEST(SceneBuildList, TheLoadingSceneAndTheMenuComeFirstAndTheDemoLevelLast) {
    std::vector<std::string> names;
    for (const auto& entry : sceneBuildList(shippedCatalog(), SceneSettings{}))
        names.push_back(entry.name);
    EXPECT_THAT(names, ElementsAre("loading", "MainMenu", "Ingame_Forest", "Ingame_Snow", "Ingame_Desert",
                                   "TestLevel"));
}

TEST(SceneBuildList, TheScenesKeptForTheMenusLoadAsACameraAndSaySo) {
    for (const char* name : {"loading", "MainMenu"}) {
        SCOPED_TRACE(name);
        quiet();
        Engine engine;
        engine.setBuildList(sceneBuildList(shippedCatalog(), SceneSettings{}));
        engine.loadScene(name);
        engine.runFrames(2);
        EXPECT_EQ(engine.sceneName(), name);
        ASSERT_EQ(engine.roots().size(), 1u);
        EXPECT_EQ(engine.roots().front()->tag, "MainCamera");
        EXPECT_TRUE(engine.roots().front()->get<Camera>());
        // Two frames have run, and the message must still appear just once.
        EXPECT_EQ(Log::count(std::string("scene ") + name + ": not built yet"), 1);
        EXPECT_FALSE(Log::contains("exception"));
    }
}

TEST(SceneBuildList, HomeInALevelLeavesItForTheMenuScene) {
    quiet();
    // Declared before the engine and so destroyed after it: the values are put back only once the
    // scene is gone.
    LeaveTheMenuValues restore;
    Engine engine;
    startLevel(engine, shippedCatalog(), 1);
    // Both instances must exist here, or finding them null after the change of scene would prove
    // nothing.
    ASSERT_TRUE(UIcontrol::Obj && LevelsController::_instance);
    UIcontrol::Obj->Gotohomenow();
    engine.runFrames(3);
    EXPECT_EQ(engine.sceneName(), "MainMenu");
    EXPECT_EQ(UIcontrol::Obj, nullptr);
    EXPECT_EQ(LevelsController::_instance, nullptr);
    EXPECT_FALSE(Log::contains("Gotohomenow: the build list has no"));
}

TEST(SceneBuildList, ALevelSceneIsBuiltFromTheCatalogueTheListWasMadeWith) {
    quiet();
    LeaveTheMenuValues restore;
    // An edited copy: a scene that took its data from the shipped catalogue would show neither the
    // new description nor the damage of 7.
    GameCatalog edited = shippedCatalog();
    edited.levels.at(1).levelDescription = "A description only this catalogue has.";
    edited.guns.at(0).damage = 7;
    Engine engine;
    startLevel(engine, edited, 1);
    ASSERT_TRUE(LevelsController::_instance && playercontroller::Obj);
    EXPECT_EQ(LevelsController::_instance->levelDescription, "A description only this catalogue has.");
    ASSERT_FALSE(playercontroller::Obj->WeaponDamagevalues.empty());
    EXPECT_EQ(playercontroller::Obj->WeaponDamagevalues.front(), 7);
}

} // namespace
} // namespace zeph::test
