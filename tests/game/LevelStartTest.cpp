// Starting a level as level selection does, and what the outcome page's NEXT / RETRY and home lead to: the
// next level of the data with the gun in hand, the same level again, the menu after the last level, and a
// menu that is never left with the clock stopped.
#include "ShippedCatalog.h"

#include "level/LevelManager.h"
#include "level/UIcontrol.h"
#include "menu/LevelSelection.h"
#include "menu/UpgradeGuns.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "player/playercontroller.h"
#include "scenes/LevelStart.h"
#include "scenes/SceneCatalog.h"
#include "state/GameEnum.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zeph::test {
namespace {

// An engine over the game's build list and a fresh store, with the menu's process-wide choices reset.
class LevelStart : public ::testing::Test {
protected:
    explicit LevelStart(const GameCatalog& catalog = shippedCatalog()) : catalog_(catalog) {
        Log::setEcho(false);
        Log::clear();
        Random::seed(5u);
        PreferenceStore::installGlobal(std::make_unique<PreferenceStore>(":memory:"));
        resetChoices();
        engine.setBuildList(sceneBuildList(catalog_, settings));
    }
    ~LevelStart() override { resetChoices(); }

    static void resetChoices() {
        playercontroller::cameFromMenu = false;
        LevelSelection::levelNumber = 0;
        UpgradeGuns::gunIndex = 0;
        SceneSettings::gun = 1;
    }

    // The level object of level `n` and the gun object of slot `slot` are the ones switched on.
    void expectPlaying(int n, int slot) {
        EXPECT_EQ(engine.sceneName(), levelScene(catalog_, n));
        EXPECT_EQ(LevelSelection::levelNumber, n);
        ASSERT_TRUE(LevelManager::_instance && playercontroller::Obj && UIcontrol::Obj);
        const auto& levels = LevelManager::_instance->allLevels;
        ASSERT_GE(static_cast<int>(levels.size()), n);
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (levels[i]) {
                EXPECT_EQ(levels[i]->activeSelf(), static_cast<int>(i) == n - 1) << "level " << i + 1;
            }
        }
        const auto& guns = playercontroller::Obj->Allguns;
        ASSERT_GT(static_cast<int>(guns.size()), slot);
        for (std::size_t i = 0; i < guns.size(); ++i) {
            if (guns[i]) {
                EXPECT_EQ(guns[i]->activeSelf(), static_cast<int>(i) == slot) << "gun slot " << i;
            }
        }
        EXPECT_FALSE(UIcontrol::Obj->isLevelComplete || UIcontrol::Obj->isLevelFail);
    }

    // Pressed inside a frame, as the pointer events press it.
    void pressNext() {
        SceneObject* next = engine.find("NextButton");
        ASSERT_TRUE(next && next->get<Button>());
        Button* button = next->get<Button>();
        engine.post(*button, [button] { button->press(); });
        engine.runFrames(3);
    }

    const GameCatalog& catalog_;
    SceneSettings settings;
    Engine engine;
};

TEST_F(LevelStart, LoadsTheScenesOfTheLevelsThemesWithTheLevelAndTheShopsGun) {
    struct Case {
        int level;
        int slot;
        const char* scene;
    };
    for (const Case& c : {Case{1, 0, "Ingame_Forest"}, Case{3, 3, "Ingame_Snow"}, Case{6, 9, "Ingame_Desert"},
                          Case{7, 5, "Ingame_Forest"}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        UpgradeGuns::gunIndex = c.slot;
        ASSERT_TRUE(startLevel(engine, catalog_, c.level));
        engine.runFrames(2);
        EXPECT_EQ(engine.sceneName(), c.scene);
        EXPECT_TRUE(playercontroller::cameFromMenu);
        expectPlaying(c.level, c.slot);
    }
}

TEST_F(LevelStart, ALevelTheDataDoesNotHaveChangesNothing) {
    engine.loadScene("MainMenu");
    playercontroller::cameFromMenu = false; // the menu sets it; startLevel must not
    LevelSelection::levelNumber = 2;
    const int last = catalog_.levels.rbegin()->first;
    for (int n : {0, -1, last + 1}) {
        EXPECT_FALSE(startLevel(engine, catalog_, n)) << n;
        EXPECT_TRUE(Log::contains("startLevel: no level " + std::to_string(n) + " in the data"));
    }
    engine.runFrames(2);
    EXPECT_EQ(engine.sceneName(), "MainMenu");
    EXPECT_EQ(LevelSelection::levelNumber, 2);
    EXPECT_FALSE(playercontroller::cameFromMenu);
}

// The outcome page is opened the way the referee opens it, at the end of its delay.
TEST_F(LevelStart, NextAfterACompletedLevelPlaysTheNextWithTheGunInHand) {
    UpgradeGuns::gunIndex = 3; // the assault rifle
    ASSERT_TRUE(startLevel(engine, catalog_, 1));
    engine.runFrames(2);
    ASSERT_TRUE(UIcontrol::Obj);
    UIcontrol::Obj->LevelCompleteData();
    pressNext();
    expectPlaying(2, 3);
    EXPECT_EQ(GameEnum::currentLevel.get(), 2);
}

TEST_F(LevelStart, RetryAfterAFailedLevelPlaysTheSameLevelAgain) {
    UpgradeGuns::gunIndex = 2;
    ASSERT_TRUE(startLevel(engine, catalog_, 4));
    engine.runFrames(2);
    UIcontrol::Obj->LevelFailData();
    pressNext();
    expectPlaying(4, 2);
    EXPECT_EQ(GameEnum::currentLevel.get(), 1) << "a failed level opens nothing";
}

TEST_F(LevelStart, NextAfterTheLastLevelGoesToTheMenu) {
    const int last = catalog_.levels.rbegin()->first;
    ASSERT_TRUE(startLevel(engine, catalog_, last));
    engine.runFrames(2);
    UIcontrol::Obj->LevelCompleteData();
    pressNext();
    EXPECT_EQ(engine.sceneName(), "MainMenu");
    EXPECT_EQ(UIcontrol::Obj, nullptr);
}

TEST_F(LevelStart, TheButtonDoesNothingWhileNoOutcomePageIsOpen) {
    ASSERT_TRUE(startLevel(engine, catalog_, 2));
    engine.runFrames(2);
    UIcontrol* hud = UIcontrol::Obj;
    playOnAfterOutcome(engine, catalog_);
    engine.runFrames(2);
    EXPECT_EQ(UIcontrol::Obj, hud) << "the scene was not reloaded";
    EXPECT_EQ(LevelSelection::levelNumber, 2);
}

// A level scene started on its own plays its first level with the command line's gun; NEXT goes on from
// those, as the menu would.
TEST_F(LevelStart, NextFromASceneStartedOnItsOwnGoesOnFromItsLevelAndGun) {
    SceneSettings::gun = 6; // slot 5, one-based as the scene holds it
    engine.loadScene("Ingame_Snow");
    engine.runFrames(2);
    ASSERT_TRUE(UIcontrol::Obj);
    const int first = catalog_.levelsOf("snow").front()->level;
    UIcontrol::Obj->LevelCompleteData();
    pressNext();
    EXPECT_TRUE(playercontroller::cameFromMenu);
    EXPECT_EQ(UpgradeGuns::gunIndex, 5);
    expectPlaying(levelAfter(catalog_, first), 5);
}

// Home from the pause page: the level was paused at time scale 0, and the menu's delayed work (the level
// load after a choice) must run there.
TEST_F(LevelStart, TheMenuRunsAtFullSpeedHoweverItIsReached) {
    ASSERT_TRUE(startLevel(engine, catalog_, 2));
    engine.runFrames(2);
    UIcontrol::Obj->Showpauseset();
    ASSERT_EQ(engine.timeScale(), 0.0f);
    UIcontrol::Obj->Gotohomenow();
    engine.runFrames(3);
    EXPECT_EQ(engine.sceneName(), "MainMenu");
    EXPECT_EQ(engine.timeScale(), 1.0f);

    engine.setTimeScale(0.0f); // a load by name from anywhere else
    engine.loadScene("MainMenu");
    EXPECT_EQ(engine.timeScale(), 1.0f);
}

// Gaps in the level numbers are skipped: NEXT never asks for a level the data does not have.
class LevelStartWithGaps : public LevelStart {
protected:
    LevelStartWithGaps() : LevelStart(gapped()) {}
    static const GameCatalog& gapped() {
        static const GameCatalog c = [] {
            GameCatalog edited = shippedCatalog();
            edited.levels.erase(2);
            edited.levels.erase(3);
            return edited;
        }();
        return c;
    }
};

TEST_F(LevelStartWithGaps, TheLevelAfterIsTheNextNumberOfTheData) {
    const int last = catalog_.levels.rbegin()->first;
    EXPECT_EQ(levelAfter(catalog_, 0), 1);
    EXPECT_EQ(levelAfter(catalog_, 1), 4);
    EXPECT_EQ(levelAfter(catalog_, 2), 4) << "from a number the data does not have";
    EXPECT_EQ(levelAfter(catalog_, last), 0);
    EXPECT_EQ(levelScene(catalog_, 2), "");
    EXPECT_EQ(levelScene(catalog_, 4), "Ingame_Snow");

    ASSERT_TRUE(startLevel(engine, catalog_, 1));
    engine.runFrames(2);
    UIcontrol::Obj->LevelCompleteData();
    pressNext();
    expectPlaying(4, 0);
}

} // namespace
} // namespace zeph::test
