// The scene flow: the loading scene goes on to the menu by itself, the menu opens on the main page at first
// and on the gun shop after a level, and a page opened hides the others and the gun display.
#include "MenuWorld.h"

#include "menu/GameInit.h"
#include "menu/LoadingPageA.h"
#include "menu/Menu.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "state/AddCoins.h"
#include "state/GameEnum.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using namespace zeph;
using namespace zeph::test;

namespace {

// The order matters: `shown` reports in this order and the tests compare whole lists, so the gun
// shop must be expected before the gun display, which stands outside the menu canvas.
const char* const pages[] = {"MenuCanvas/MenuPage", "MenuCanvas/LevelSelectionPage",
                             "MenuCanvas/UpgradeGunsPage", "MenuCanvas/SettingsPage", "GunsUpgradeSet"};

// Which of the pages above are shown.
std::vector<std::string> shown(const MenuWorld& w) {
    // Comparing the returned list for equality also proves that the other pages are hidden, which
    // a check of single pages would not.
    std::vector<std::string> out;
    for (const char* p : pages)
        if (w.visible(p)) out.push_back(p);
    return out;
}

TEST(MenuFlow, FirstLaunchOpensOnTheMainPageAndAfterALevelOnTheGunShop) {
    struct Case {
        bool afterLevel;
        std::vector<std::string> pages;
    };
    for (const Case& c : {Case{false, {"MenuCanvas/MenuPage"}},
                          Case{true, {"MenuCanvas/UpgradeGunsPage", "GunsUpgradeSet"}}}) {
        SCOPED_TRACE(c.afterLevel);
        // The function passed in runs while the world is being set up. The flag has to be there by
        // then, because the page the menu opens on depends on it.
        MenuWorld w(shippedCatalog(), [&] { PageHandler::isGameManager = c.afterLevel; });
        EXPECT_EQ(shown(w), c.pages);
        EXPECT_TRUE(playercontroller::cameFromMenu);
        EXPECT_TRUE(Log::contains(std::string("CameFromIngame__") + (c.afterLevel ? "True" : "False")));
        // A count of one shows that the start ran once for this world, not merely that it ran.
        EXPECT_EQ(Log::count("PageHandlerStart"), 1);
        // The first-run values.
        EXPECT_EQ(w.store().getInt(GameEnum::totalCoins, -1), 0);
        EXPECT_EQ(w.store().getString(GameEnum::gunPurchased), "1000000000");
        EXPECT_FALSE(Log::contains("exception"));
    }
}

TEST(MenuFlow, SavedValuesAreLeftAloneByTheFirstRunDefaults) {
    // The saved values are written before the menu starts, so the code that fills in defaults
    // finds both keys present and must leave them as they are.
    MenuWorld w(shippedCatalog(), [] {
        PreferenceStore::global().setInt(GameEnum::totalCoins, 700);
        PreferenceStore::global().setString(GameEnum::gunPurchased, "1100000000");
    });
    EXPECT_EQ(w.store().getInt(GameEnum::totalCoins), 700);
    EXPECT_EQ(w.store().getString(GameEnum::gunPurchased), "1100000000");
    EXPECT_EQ(w.text("MenuPage/CoinsPanel/TotalCoinsText"), "700");
}

TEST(MenuFlow, EachButtonOpensItsPageAloneWithTheDisplayOnlyBesideTheShop) {
    struct Case {
        const char* button;
        std::vector<std::string> pages;
    };
    // The rows form one walk through a single world: each button lies on the page the row before
    // it opened. Play leads to the level page, whose back button returns to the main page, from
    // which the shop is opened, and so on. A row moved or removed breaks the ones after it.
    const Case cases[] = {
        {"MenuPage/PlayButton", {"MenuCanvas/LevelSelectionPage"}},
        {"LevelSelectionPage/LevelBackButton", {"MenuCanvas/MenuPage"}},
        {"MenuPage/ShopButton", {"MenuCanvas/UpgradeGunsPage", "GunsUpgradeSet"}},
        {"UpgradeGunsPage/SelectButton", {"MenuCanvas/LevelSelectionPage"}},
        {"LevelSelectionPage/LevelBackButton", {"MenuCanvas/MenuPage"}},
        {"MenuPage/SettingsButton", {"MenuCanvas/SettingsPage"}},
        {"SettingsPage/SettingsPanel/CloseSettingsButton", {"MenuCanvas/MenuPage"}},
        {"MenuPage/ShopButton", {"MenuCanvas/UpgradeGunsPage", "GunsUpgradeSet"}},
        {"UpgradeGunsPage/ShopBackButton", {"MenuCanvas/MenuPage"}},
    };
    MenuWorld w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        w.tap(c.button);
        EXPECT_EQ(shown(w), c.pages);
    }
    ASSERT_TRUE(PageHandler::instance);
    // Closing takes the gun display along with the pages, so the list comes back empty.
    PageHandler::instance->CloseAllPages();
    w.engine.runFrames(1);
    EXPECT_TRUE(shown(w).empty());
}

TEST(MenuFlow, CoinCreditsRefreshTheLabelsOfThePagesOnScreen) {
    MenuWorld w;
    w.tap("MenuPage/SettingsButton");
    // The label is read with no frame run in between, so the credit itself has to refresh it.
    AddCoins(250);
    EXPECT_EQ(w.text("SettingsPage/SettingsPanel/SettingsCoinsText"), "250");
    w.tap("SettingsPage/SettingsPanel/CloseSettingsButton");
    w.tap("MenuPage/PlayButton");
    // The earlier 250 and these 50 make 300. The main page was hidden during both credits and must
    // still show the sum once it is back.
    AddCoins(50);
    EXPECT_EQ(w.text("LevelSelectionPage/LevelCoinsPanel/LevelCoinsText"), "300");
    w.tap("LevelSelectionPage/LevelBackButton");
    EXPECT_EQ(w.text("MenuPage/CoinsPanel/TotalCoinsText"), "300");
}

TEST(MenuFlow, TheDailyRewardCallbackAddsItsCoinsAndShowsThem) {
    MenuWorld w(shippedCatalog(), [] { PreferenceStore::global().setInt(GameEnum::totalCoins, 40); });
    ASSERT_TRUE(Menu::instance);
    // The callback is given the reward alone and adds it to the saved balance: 40 + 60 = 100.
    Menu::instance->DailyRewardClaimed(60);
    EXPECT_EQ(w.store().getInt(GameEnum::totalCoins), 100);
    EXPECT_EQ(w.text("MenuPage/CoinsPanel/TotalCoinsText"), "100");
    EXPECT_TRUE(Log::contains("Ad and Update Score"));
}

// ---- the loading scene ----

class LoadingScene : public ::testing::Test {
protected:
    LoadingScene() {
        Log::setEcho(false);
        Log::clear();
        // The menu's state is shared by the whole process, so it is cleared before the scene
        // loads, which makes this a first launch, and again in the destructor so that nothing
        // reaches the next test.
        resetMenuState();
        engine.setBuildList(sceneBuildList(shippedCatalog(), SceneSettings{}));
        engine.loadScene(0);
    }
    ~LoadingScene() override { resetMenuState(); }
    std::string loadingText() const {
        SceneObject* o = engine.find("LoadingCanvas/LoadingPanel/LoadingText");
        // A text that can't be found gives a readable mismatch instead of a null access.
        return o && o->get<Text>() ? o->get<Text>()->text : "<none>";
    }
    Engine engine;
};

TEST_F(LoadingScene, ComesFirstAndGoesOnToTheMenuOnceThePrivacyNoticeIsAccepted) {
    EXPECT_EQ(engine.sceneIndex(), 0);
    EXPECT_EQ(engine.sceneName(), "loading");
    // The scene would go on by itself, so still being here after 1.5 s shows that the notice holds
    // it.
    engine.runFor(1.5f);
    EXPECT_EQ(engine.sceneName(), "loading");
    SceneObject* accept = engine.find("ServicesCanvas/PrivacyPopup/Card/AcceptButton");
    ASSERT_TRUE(accept && accept->activeInHierarchy());
    accept->get<Button>()->press();
    // The change of scene is not immediate: the test allows two frames after the press before it
    // looks for the menu.
    engine.runFrames(2);
    EXPECT_EQ(engine.sceneName(), "MainMenu");
    EXPECT_EQ(engine.sceneIndex(), 1);
    EXPECT_TRUE(engine.find("MenuCanvas/MenuPage"));
}

TEST_F(LoadingScene, TheTextCyclesWithItsLastStepHeldTwiceAsLong) {
    // The privacy notice holds the loading scene on a first launch.
    // The middle of each 0.2 s step of the 1 s cycle, twice round.
    const char* expected[] = {"Loading", "Loading.", "Loading..", "Loading...", "Loading..."};
    // One frame is run first so that the clock is read with the text's cycle already begun.
    engine.runFrames(1);
    double begun = engine.time();
    for (int round = 0; round < 2; ++round)
        for (int step = 0; step < 5; ++step) {
            // Each sample lies 0.1 s from the nearest change of text, a margin of several frames.
            // The fourth step of the second round, for example, is read 1.0 + 0.6 + 0.1 = 1.7 s
            // after the start.
            const double due = begun + round * 1.0 + step * 0.2 + 0.1;
            // Stepping up to an absolute time keeps the rounding to whole frames from adding up
            // over the ten samples.
            while (engine.time() < due)
                engine.frame(1.0f / 60.0f);
            EXPECT_EQ(loadingText(), expected[step]) << "round " << round << " step " << step;
        }
}

TEST_F(LoadingScene, TheSpinnerTurnsBackwardsAboutZ) {
    SceneObject* spinner = engine.find("LoadingCanvas/LoadingPanel/Spinner");
    ASSERT_TRUE(spinner);
    engine.runFrames(1);
    const Quat before = spinner->transform().rotation();
    engine.runFor(0.1f);
    // Multiplying by the inverse of the earlier rotation leaves just the turn made in between,
    // whatever angle the spinner started from.
    const Quat turn = spinner->transform().rotation() * glm::inverse(before);
    const Vec3 euler = glm::degrees(glm::eulerAngles(turn));
    // -50 degrees in 0.1 s is a speed of 500 degrees a second. The short run keeps the turn well
    // under 180 degrees, beyond which the angle would wrap and hide the direction.
    EXPECT_NEAR(euler.z, -50.0f, 3.0f);
    EXPECT_NEAR(euler.x, 0.0f, 0.01f);
    EXPECT_NEAR(euler.y, 0.0f, 0.01f);
}

} // namespace
