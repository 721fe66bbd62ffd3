// What a script needs to play the game the way a player goes through it: saved keys set as an earlier
// launch left them, the N-th object of a name, lookups that follow each scene load, the look camera's angles,
// the toasts on screen and the gun in hand whichever kind it is.
#include "scenario/ScenarioWorld.h"

#include "menu/ToastManager.h"
#include "menu/ToastMessageItem.h"
#include "platform/storage/PreferenceStore.h"
#include "player/CameraControllesAssaults.h"
#include "player/GenericShooter_Assault.h"
#include "player/genericShooter.h"

#include <string>

namespace zeph::test {
namespace {

bool has(const std::ostringstream& s, const std::string& part) {
    return s.str().find(part) != std::string::npos;
}

// ---- pref ----

// Keys the game keeps as text stay text whatever they hold (a gun string is all digits); the rest are
// numbers when the value is a whole number.
TEST_F(ScenarioWorld, PrefSavesTextKeysAsTextAndWholeNumbersAsNumbers) {
    auto& store = PreferenceStore::global();
    ASSERT_EQ(play("pref gunPurchased 1100000000\n"
                   "pref currentlevel 4\n"
                   "pref CURRENT_DAY 20240501\n"
                   "pref Sensitivityvalue -2\n"
                   "pref userCountryCode 49\n"
                   "pref note \"two words\"\n"
                   "pref half 2.5\n"
                   "pref huge 99999999999\n"
                   "expect pref gunPurchased == 1100000000"),
              ScenarioRunner::passed)
        << err.str();
    EXPECT_EQ(store.getString("gunPurchased"), "1100000000");
    EXPECT_EQ(store.getString("CURRENT_DAY"), "20240501");
    EXPECT_EQ(store.getString("userCountryCode"), "49");
    EXPECT_EQ(store.getInt("currentlevel"), 4);
    EXPECT_EQ(store.getInt("Sensitivityvalue"), -2);
    EXPECT_EQ(store.getString("note"), "two words");
    EXPECT_EQ(store.getString("half"), "2.5");
    EXPECT_EQ(store.getString("huge"), "99999999999") << "too big for the store's numbers";
    // A later line replaces the value, type and all.
    ASSERT_EQ(play("pref currentlevel many"), ScenarioRunner::passed) << err.str();
    EXPECT_EQ(store.getString("currentlevel"), "many");
    EXPECT_EQ(store.getInt("currentlevel", -1), -1);
}

TEST_F(ScenarioWorld, PrefLinesAtTheTopCanBeSavedBeforeTheScriptPlays) {
    ScenarioScript script =
        ScenarioScript::parse("pref totalCoins 500\npref currentlevel 3\n"
                              "expect coins == 500\npref totalCoins 7\nexpect coins == 7\n");
    ScenarioRunner::setLeadingPrefs(script);
    EXPECT_EQ(PreferenceStore::global().getInt("totalCoins"), 500);
    EXPECT_EQ(PreferenceStore::global().getInt("currentlevel"), 3);
    EXPECT_FALSE(PreferenceStore::global().hasKey("x"));
    // The set-up played the top lines: the run starts after them, and the later pref plays at its time.
    ScenarioRunner runner(engine, "top.scenario", out, err);
    EXPECT_EQ(runner.run(script, script.leadingPrefs()), ScenarioRunner::passed) << err.str();
    EXPECT_EQ(runner.expectationsHeld(), 2);
}

// ---- NAME#N ----

// The probe scene has three buttons, each with a child "Label"; the third button is hidden.
TEST_F(ScenarioWorld, NameHashNIsTheNthObjectOfThatNameInTheHierarchyActiveOrNot) {
    EXPECT_EQ(play("expect text Label#1 == Go\n"
                   "expect text Label#2 == Other\n"
                   "expect text Label#3 == Hidden\n"
                   "expect active Label#3 == false\n"
                   "expect text HUD/Other/Label#1 == Other\n"
                   "tap Label#2"),
              ScenarioRunner::passed)
        << err.str();
    EXPECT_EQ(otherClicks, 1);
    EXPECT_EQ(goClicks, 0);

    EXPECT_EQ(play("expect text Label#4 == x"), ScenarioRunner::error);
    EXPECT_TRUE(has(err, "no object at \"Label#4\" (the scene has 3 at \"Label\")")) << err.str();
    EXPECT_EQ(play("expect active Label#0 == true"), ScenarioRunner::error) << "counting starts at 1";
    EXPECT_TRUE(has(err, "no object at \"Label#0\"")) << err.str();
    EXPECT_EQ(play("expect active Nothing#1 == true"), ScenarioRunner::error);
}

// ---- across scene loads ----

// The probe scene's Go loads a second scene that has a Go of its own, somewhere else on the screen.
class ScenarioTwoScenes : public ScenarioWorld {
protected:
    ScenarioTwoScenes() {
        engine.setBuildList({{"Probe",
                              [this](Engine&) {
                                  build();
                                  go->onClick.addListener([] { Engine::get().loadScene("Second"); });
                              }},
                             {"Second", [this](Engine&) { second(); }}});
        engine.loadScene("Probe");
    }
    void second() {
        hud = &engine.createObject("Menu");
        hud->add<Canvas>();
        Text* label = nullptr;
        Button& back = button("Go", {900.0f, 500.0f}, {200.0f, 80.0f}, label);
        label->text = "Back";
        back.onClick.addListener([] {
            Log::info("second scene's Go");
            Engine::get().loadScene("Probe");
        });
    }
};

TEST_F(ScenarioTwoScenes, EachLineLooksUpItsObjectsInTheSceneLoadedThenAndExpectationsCarryOn) {
    EXPECT_EQ(play("expect scene == Probe\n"
                   "tap Go\n"
                   "expect scene == Second\n"
                   "expect text Menu/Go/Label == Back\n"
                   "expect active Other == false\n" // Other is gone: an error, not a stale answer
                   ),
              ScenarioRunner::error);
    EXPECT_TRUE(has(err, ":5: error: no object at \"Other\"")) << err.str();

    EXPECT_EQ(play("expect log ~ \"Go clicked\"\n"
                   "tap Go\n"
                   "expect scene == Probe\n"
                   "expect log ~ \"second scene's Go\"\n"
                   "expect log !~ \"second scene's Go\"\n" // each log line is seen once, across loads too
                   "expect text HUD/Go/Label == Go\n"
                   "tap Other\n"),
              ScenarioRunner::passed)
        << err.str();
    // One runner plays both: three held before the error, five after, over three loads.
    EXPECT_TRUE(has(out, "scenario passed: 8 expectations held")) << out.str();
    EXPECT_EQ(otherClicks, 1) << "the tap found the new scene's Other";
}

// ---- the look camera, the toasts, the gun in hand ----

TEST_F(ScenarioWorld, YawAndPitchAreTheLookCamerasAnglesAndNeedOne) {
    for (const char* line : {"expect yaw == 0", "expect pitch == 0"}) {
        EXPECT_EQ(play(line), ScenarioRunner::error) << line;
        EXPECT_TRUE(has(err, "the scene has no look camera")) << err.str();
    }
    engine.beginBuild();
    camera->tag = "Untagged";
    SceneObject& eye = engine.createObject("Eye");
    eye.tag = "MainCamera";
    eye.add<Camera>();
    auto& look = eye.add<CameraControllesAssaults>();
    engine.endBuild();
    look.rotationX = 725.5f;
    look.rotationY = -12.0f;
    EXPECT_EQ(play("expect yaw == 725.5\nexpect pitch == -12"), ScenarioRunner::passed) << err.str();
    // A look drag turns it; the right half of the screen is free of the stick.
    EXPECT_EQ(play("drag 900 300 700 380 0.3\nexpect yaw != 725.5\nexpect pitch != -12"),
              ScenarioRunner::passed)
        << err.str();
}

TEST_F(ScenarioWorld, ToastsAreTheTextsOfTheToastsOnScreen) {
    EXPECT_EQ(play("expect toasts == \"\""), ScenarioRunner::passed)
        << "no manager, no toasts: " << err.str();
    engine.beginBuild();
    SceneObject& toasts = engine.createObject("Toasts", hud);
    toasts.add<RectTransform>();
    SceneObject& item = engine.createObject("ToastItem", &toasts);
    item.add<RectTransform>();
    auto& toast = item.add<ToastMessageItem>();
    SceneObject& label = engine.createObject("ToastText", &item);
    label.add<RectTransform>();
    toast.toastText = &label.add<Text>("");
    item.setActive(false);
    toasts.add<ToastManager>().toastMessageItem = &item;
    engine.endBuild();

    ToastManager::show("No Coins");
    ToastManager::show("Level Locked.");
    EXPECT_EQ(play("expect toasts ~ \"No Coins\"\nexpect toasts ~ \"Level Locked.\""), ScenarioRunner::passed)
        << err.str();
    EXPECT_EQ(play("expect toasts == \"\""), ScenarioRunner::failed);
    EXPECT_TRUE(has(err, "actual:   No Coins\n            Level Locked.\n")) << "one a line: " << err.str();
    EXPECT_EQ(play("wait 2.5\nexpect toasts !~ Coins\nexpect toasts == \"\""), ScenarioRunner::passed)
        << "gone after two seconds: " << err.str();
}

TEST_F(ScenarioWorld, AmmoAndReserveReadWhicheverGunIsInHand) {
    engine.beginBuild();
    SceneObject& rifleObject = engine.createObject("Rifle");
    auto& rifle = rifleObject.add<genericShooter>();
    SceneObject& assaultObject = engine.createObject("AssaultRifle");
    auto& assault = assaultObject.add<GenericShooter_Assault>();
    assaultObject.setActive(false);
    engine.endBuild();
    rifle.currentammo = 4;
    rifle.ammo = 40;
    assault.currentammo = 27;
    assault.ammo = 90;
    EXPECT_EQ(play("expect ammo == 4\nexpect reserve == 40"), ScenarioRunner::passed) << err.str();

    rifleObject.setActive(false);
    assaultObject.setActive(true);
    EXPECT_EQ(play("expect ammo == 27\nexpect reserve == 90"), ScenarioRunner::passed) << err.str();

    assaultObject.setActive(false);
    EXPECT_EQ(play("expect ammo == 0"), ScenarioRunner::error);
    EXPECT_TRUE(has(err, "the player holds no gun")) << err.str();
}

} // namespace
} // namespace zeph::test
