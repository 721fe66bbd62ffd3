// Settings: the sound switch over the listener volume and the sensitivity slider's stored step.
#include "MenuWorld.h"

#include "menu/Checkslidervalue.h"
#include "menu/LevelComplete.h"
#include "menu/LevelFail.h"
#include "menu/SettingsHCT.h"
#include "platform/audio/AudioListener.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "state/AddCoins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zeph;
using namespace zeph::test;

namespace {

// The trailing slash lets a test append a child's name directly.
const std::string panel = "SettingsPage/SettingsPanel/";

std::string soundPicture(MenuWorld& w) {
    return w.find(panel + "SoundButton")->get<Image>()->sprite;
}

TEST(SettingsPage, OpeningSwitchesSoundOnAndEachPressFlipsIt) {
    MenuWorld w;
    AudioListener::setVolume(0.0f); // switched off earlier in this process
    w.tap("MenuPage/SettingsButton");
    // Opening the page sets the volume to 1 whatever it was before; the presses after that
    // alternate between 1 and 0.
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(soundPicture(w), "SoundOn");
    w.tap(panel + "SoundButton");
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(soundPicture(w), "SoundOff");
    EXPECT_EQ(w.text(panel + "SoundButton/SoundButtonLabel"), "OFF");
    w.tap(panel + "SoundButton");
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(soundPicture(w), "SoundOn");
}

TEST(SettingsPage, SoundSwitchedOffStaysOffAcrossScenesUntilSettingsOpenAgain) {
    MenuWorld w;
    w.tap("MenuPage/SettingsButton");
    w.tap(panel + "SoundButton");
    ASSERT_EQ(AudioListener::volume(), 0.0f);
    // The volume belongs to the listener, not to a scene, so loading the menu again must not bring
    // the sound back. The frames that follow give the new scene's start-up code its chance to run.
    w.engine.loadScene("MainMenu");
    w.engine.runFrames(3);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    w.tap("MenuPage/SettingsButton");
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST(SensitivitySlider, StoresTheValueRoundedUpAndKeptToTheTable) {
    struct Case {
        float value;
        int stored;
    };
    Engine engine;
    // Values are rounded up first and then kept within 0 to 10: 3.2 gives 4, 10.4 becomes 11 and
    // is cut to 10, -2.5 ends at 0. Infinity stops at the upper end. NaN fails ordinary
    // comparisons, so it needs a defined result too, which is 0.
    for (const Case& c :
         {Case{3.2f, 4}, Case{4.0f, 4}, Case{0.0f, 0}, Case{-2.5f, 0}, Case{9.01f, 10}, Case{10.4f, 10},
          Case{25.0f, 10}, Case{std::numeric_limits<float>::infinity(), 10}, Case{std::nanf(""), 0}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Checkslidervalue::stepOf(c.value), c.stored);
    }
}

TEST(SensitivitySlider, MovingItStoresTheStepAndTheLookCameraFollows) {
    MenuWorld w;
    w.tap("MenuPage/SettingsButton");
    auto* slider = w.find(panel + "SensitivitySlider")->get<Slider>();
    ASSERT_TRUE(slider);
    // Setting the value in code sets off the slider's own change handling. The saved step, the
    // static copy and the label carry the rounded 4, while the log keeps the raw 3.2.
    slider->setValue(3.2f);
    EXPECT_EQ(w.store().getInt(UpgradeGuns::Sensitivityvalue), 4);
    EXPECT_EQ(Checkslidervalue::Sensitivityvalue, 4);
    EXPECT_EQ(w.text(panel + "SensitivityValueText"), "4");
    EXPECT_TRUE(Log::contains("_SLider value 3.2"));
}

TEST(SensitivitySlider, ASavedStepOutsideTheTableIsReadWithinIt) {
    struct Case {
        int saved;
        int read;
    };
    for (const Case& c : {Case{14, 10}, Case{-3, 0}, Case{6, 6}}) {
        SCOPED_TRACE(c.saved);
        // The step is saved before the menu is built, as if left by an earlier session. Opening
        // the settings must bring 14 down to 10 and -3 up to 0, in the static value, the slider
        // and `storedStep` alike.
        MenuWorld w(shippedCatalog(),
                    [&] { PreferenceStore::global().setInt(UpgradeGuns::Sensitivityvalue, c.saved); });
        w.tap("MenuPage/SettingsButton");
        EXPECT_EQ(Checkslidervalue::Sensitivityvalue, c.read);
        EXPECT_EQ(w.find(panel + "SensitivitySlider")->get<Slider>()->value(), static_cast<float>(c.read));
        EXPECT_EQ(Checkslidervalue::storedStep(), c.read);
    }
}

// The level outcome panels' coin labels follow every credit.
TEST(OutcomeCoinLabels, ShowTheBalanceAfterEachCredit) {
    Log::setEcho(false);
    Engine engine;
    // Both panels get their label within the build block, so it is in place before they run. They
    // share one label, which has to read the balance before and after the credit.
    engine.beginBuild();
    SceneObject& page = engine.createObject("Outcome");
    auto& label = engine.createObject("Coins", &page).add<Text>();
    page.add<LevelComplete>().totalCoinsText = &label;
    page.add<LevelFail>().totalCoinsText = &label;
    engine.endBuild();
    engine.runFrames(1);
    EXPECT_EQ(label.text, "0");
    AddCoins(120);
    EXPECT_EQ(label.text, "120");
    EXPECT_EQ(LevelComplete::instance, page.get<LevelComplete>());
    EXPECT_EQ(LevelFail::instance, page.get<LevelFail>());
}

} // namespace
