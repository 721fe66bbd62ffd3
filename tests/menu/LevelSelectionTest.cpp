// Level selection: one button per level of the data with its theme, the open levels, the scroll to the
// newest open level's page, the refused locked level, the 4 s load and the clicks while it is pending.
#include "MenuWorld.h"

#include "level/LevelManager.h"
#include "menu/SelectLevelType.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "state/GameEnum.h"

#include <gtest/gtest.h>

using namespace zeph;
using namespace zeph::test;

namespace {

// Relative to MenuCanvas, as MenuWorld's find and tap expect; visible needs the canvas name in
// front.
const std::string strip = "LevelSelectionPage/LevelStrip";

std::string button(int n) {
    return strip + "/Level" + std::to_string(n);
}

// A button counts as open only if its first child is active and it shows the LevelOpen sprite.
// Numbers without a button are skipped, so a count above the number of levels does no harm.
int openButtons(const MenuWorld& w, int count) {
    int open = 0;
    for (int n = 1; n <= count; ++n) {
        SceneObject* b = w.find(button(n));
        if (b && b->child(0)->activeSelf() && b->get<Image>()->sprite == "LevelOpen") ++open;
    }
    return open;
}

TEST(LevelSelectionPage, HasOneButtonPerLevelOfTheDataWithItsLevelsTheme) {
    // The catalogue is a named local declared before the world, because MenuWorld keeps a
    // reference to it and would be left with a dangling one if given a temporary.
    const GameCatalog catalog = catalogWithLevels(23);
    MenuWorld w(catalog);
    for (const auto& [n, level] : catalog.levels) {
        SCOPED_TRACE(n);
        SceneObject* b = w.find(button(n));
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->get<SelectLevelType>());
        // The button holds a theme value and the level names its theme in the catalogue, so the
        // two are compared through the scene each leads to.
        EXPECT_EQ(SelectLevelType::sceneOf(b->get<SelectLevelType>()->theme),
                  catalog.theme(level.theme)->scene);
    }
    EXPECT_FALSE(w.find(button(24)));
    ASSERT_TRUE(w.find("LevelSelectionPage")->get<LevelSelection>());
    EXPECT_EQ(w.find("LevelSelectionPage")->get<LevelSelection>()->levels.size(), 23u);
}

TEST(LevelSelectionPage, OpensTheLevelsUpToTheProgressAndScrollsToItsPage) {
    const GameCatalog catalog = catalogWithLevels(30);
    // A page holds ten levels and is 1300 units wide. The strip stands at -1300 times (level - 1)
    // / 10 in whole numbers, with the progress capped at the last level: 10 gives page 0, 11 gives
    // page 1, and 45 of 30 counts as 30 and gives page 2, at -2600.
    struct Case {
        int currentlevel;
        int open;
        float stripX;
    };
    for (const Case& c : {Case{1, 1, 0.0f}, Case{10, 10, 0.0f}, Case{11, 11, -1300.0f},
                          Case{20, 20, -1300.0f}, Case{21, 21, -2600.0f}, Case{45, 30, -2600.0f}}) {
        SCOPED_TRACE(c.currentlevel);
        // Set in the callback, because the progress has to be there before the scene is built.
        MenuWorld w(catalog, [&] { GameEnum::currentLevel = c.currentlevel; });
        w.tap("MenuPage/PlayButton");
        // The strip slides to its page, so its position is read only after 0.7 s.
        w.play(0.7f);
        EXPECT_EQ(openButtons(w, 30), c.open);
        EXPECT_NEAR(w.find(strip)->transform().localPosition().x, c.stripX, 0.01f);
        EXPECT_FALSE(Log::contains("exception"));
    }
}

TEST(LevelSelectionPage, WithFewerPagesTheScrollStopsAtTheLastPageThereIs) {
    // With 15 levels there are two pages, so progress 21, which would ask for a third, stays at
    // -1300. With 8 levels there is a single page and progress 9 moves nothing.
    struct Case {
        int levels;
        int currentlevel;
        float stripX;
        bool arrows;
    };
    for (const Case& c : {Case{15, 16, -1300.0f, true}, Case{15, 21, -1300.0f, true}, Case{8, 9, 0.0f, false},
                          Case{25, 26, -2600.0f, true}}) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels, currentlevel " + std::to_string(c.currentlevel));
        const GameCatalog catalog = catalogWithLevels(c.levels);
        MenuWorld w(catalog, [&] { GameEnum::currentLevel = c.currentlevel; });
        w.tap("MenuPage/PlayButton");
        w.play(0.7f);
        EXPECT_NEAR(w.find(strip)->transform().localPosition().x, c.stripX, 0.01f);
        // With one page the arrow is not merely hidden: the object does not exist.
        EXPECT_EQ(w.find("LevelSelectionPage/NextPageButton") != nullptr, c.arrows);
    }
}

TEST(LevelSelectionPage, ThePageArrowsTurnTheStripWithinItsPages) {
    const GameCatalog catalog = catalogWithLevels(15);
    MenuWorld w(catalog);
    w.tap("MenuPage/PlayButton");
    const float expected[] = {-1300.0f, -1300.0f};
    for (float x : expected) {
        // Calls the handler itself, since the arrow is gone on the last page and could not be
        // tapped for the second turn. Fifteen levels make two pages, so that turn must stay at
        // -1300.
        LevelSelection::instance->NextPage();
        w.play(0.7f);
        EXPECT_NEAR(w.find(strip)->transform().localPosition().x, x, 0.01f);
    }
    // Only the arrow back is there on the last page.
    EXPECT_FALSE(w.visible("MenuCanvas/LevelSelectionPage/NextPageButton"));
    w.tap("LevelSelectionPage/PreviousPageButton");
    w.play(0.7f);
    EXPECT_NEAR(w.find(strip)->transform().localPosition().x, 0.0f, 0.01f);
    EXPECT_FALSE(w.visible("MenuCanvas/LevelSelectionPage/PreviousPageButton"));
    // Likewise a direct call on the first page, where the back arrow is hidden; the strip must not
    // pass 0.
    LevelSelection::instance->PreviousPage();
    w.play(0.7f);
    EXPECT_NEAR(w.find(strip)->transform().localPosition().x, 0.0f, 0.01f);
}

TEST(LevelSelectionPage, ALockedLevelIsRefusedWithAToastAndLoadsNothing) {
    // Progress 3 makes level 4 the first locked one, the nearest case to the limit.
    MenuWorld w(shippedCatalog(), [] { GameEnum::currentLevel = 3; });
    w.tap("MenuPage/PlayButton");
    w.tap(button(4));
    SceneObject* toast = w.find("ToastManager");
    ASSERT_TRUE(toast);
    bool shown = false;
    for (SceneObject* item : toast->children())
        if (item->activeSelf() && item->child(0)->get<Text>()->text == "Level Locked.") shown = true;
    EXPECT_TRUE(shown);
    EXPECT_FALSE(w.visible("MenuCanvas/LevelLoadingPanel"));
    // A refused level still leaves its number here, so levelNumber alone does not tell that a
    // level is being loaded.
    EXPECT_EQ(LevelSelection::levelNumber, 4);
    // Longer than the 4 s wait before a load, so a load started by mistake would have changed the
    // scene by now.
    w.play(5.0f);
    EXPECT_EQ(w.engine.sceneName(), "MainMenu");
}

TEST(LevelSelectionPage, AnOpenLevelLoadsItsThemesScene4SecondsLaterAndLaterClicksAreIgnored) {
    const GameCatalog& catalog = shippedCatalog();
    MenuWorld w(catalog, [] { GameEnum::currentLevel = 3; });
    // The shop was left on a gun the player does not own.
    UpgradeGuns::gunIndex = 4;
    w.tap("MenuPage/PlayButton");
    w.tap(button(3));
    EXPECT_TRUE(w.visible("MenuCanvas/LevelLoadingPanel"));
    EXPECT_EQ(LevelSelection::levelNumber, 3);
    w.play(1.0f);
    // While the load waits: another open level and a locked one change nothing, whether they come
    // through the covered page or straight to the handler.
    w.tap(button(2));
    w.tap(button(6));
    ASSERT_TRUE(LevelSelection::instance);
    // Calls past the covered page, so the handler itself has to ignore an open level and a locked
    // one while a load is pending. Unlike an ordinary refusal, this leaves levelNumber alone.
    LevelSelection::instance->SelectLevel(2);
    LevelSelection::instance->SelectLevel(6);
    EXPECT_EQ(LevelSelection::levelNumber, 3);
    // With the second above and the frames of the taps this comes to about 3.6 s after the click,
    // still short of 4 s; the next 0.6 s passes it.
    w.play(2.5f);
    EXPECT_EQ(w.engine.sceneName(), "MainMenu");
    w.play(0.6f);
    EXPECT_EQ(w.engine.sceneName(), catalog.theme(catalog.level(3)->theme)->scene);
    // Logged once for the one accepted click, so none of the four later ones started another load.
    EXPECT_EQ(Log::count("currentlevel::"), 1);
    ASSERT_TRUE(LevelManager::_instance);
    // Levels count from 1 and allLevels from 0, so level 3 is entry 2.
    EXPECT_TRUE(LevelManager::_instance->allLevels[2]->activeSelf());
    EXPECT_EQ(LevelSelection::levelNumber, 3);
    // Slot 4 is not owned here, so loading the level has put the index back to a gun that can be
    // played.
    EXPECT_EQ(UpgradeGuns::gunIndex, 0);
}

TEST(LevelSelectionPage, ALevelPlaysTheShownGunWhenOwnedElseTheLastBoughtElseSlotZero) {
    struct Case {
        // One character per gun slot, with 1 for owned: "1001000000" owns slots 0 and 3. A slot
        // beyond the end of the string, such as 4 in "10", counts as not owned.
        const char* owned;
        int latest;
        int shown;
        int plays;
    };
    Engine engine;
    for (const Case& c : {Case{"1001000000", 3, 3, 3}, Case{"1001000000", 3, 5, 3},
                          Case{"1000000000", 0, 4, 0}, Case{"1000010000", 7, 5, 5},
                          Case{"1000000000", 7, 9, 0}, Case{"10", 4, 4, 0}, Case{"1001000000", -2, 12, 0}}) {
        SCOPED_TRACE(std::string(c.owned) + " shown " + std::to_string(c.shown));
        PreferenceStore::global().setString(GameEnum::gunPurchased, c.owned);
        PreferenceStore::global().setInt(GameEnum::latestGunUnlocked, c.latest);
        // The last bought gun must be owned too: showing 5 with 3 bought last and owned plays 3,
        // while showing 9 with 7 bought last but not owned plays 0. A latest of -2 also ends at
        // slot 0.
        EXPECT_EQ(UpgradeGuns::playableGun(c.shown), c.plays);
    }
}

} // namespace
