// Pictures of the menu pages in an off-screen window, checked for what a player must see on each: the
// title and buttons of the main page, open and locked level buttons on both pages of level selection, the
// gun on its stand with its details in the shop, and the settings panel with its slider. The pictures stay
// in the build folder (tests/desktop/artifacts).
#include "desktop/ScreenshotImage.h"
#include "desktop/WindowGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zeph {
namespace {

namespace fs = std::filesystem;

float brightness(glm::vec3 c) {
    return (c.r + c.g + c.b) / 3.0f;
}

// How many pixels of the box (from the top-left, every other one) pass the test.
template <class F> int count(const ScreenshotImage& img, int x0, int y0, int x1, int y1, F&& test) {
    int n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2)
            n += test(img.at(x, y)) ? 1 : 0;
    return n;
}

bool grey(glm::vec3 c) {
    // The locked buttons' slate grey, a little blue.
    return c.b >= c.r && c.b - c.r < 0.15f && std::abs(c.r - c.g) < 0.08f;
}

class MenuScreenshot : public ::testing::Test {
protected:
    ScreenshotImage shoot(const std::string& name, const std::string& script, float after,
                          std::vector<std::string> extra = {},
                          const std::vector<std::string>& environment = {}) {
        fs::path png = WindowGame::artifacts() / (name + ".png");
        fs::remove(png);
        // On a fixed date, which the scripts that show pages other than the daily reward have claimed.
        std::vector<std::string> args = {"--scene", "MainMenu",           "--seed",       "1",
                                         "--date",  "2027-01-01",         "--screenshot", png.string(),
                                         "--after", std::to_string(after)};
        if (!script.empty()) args.insert(args.end(), {"--script", WindowGame::script(script)});
        args.insert(args.end(), extra.begin(), extra.end());
        WindowGameRun run = window.run(args, "offscreen", environment);
        EXPECT_EQ(run.code, 0) << run.out << run.err;
        ScreenshotImage img = ScreenshotImage::load(png.string());
        EXPECT_TRUE(img.ok()) << img.error;
        EXPECT_EQ(img.width, 1280);
        EXPECT_EQ(img.height, 720);
        return img;
    }

    WindowGame window;
};

TEST_F(MenuScreenshot, TheMainPageShowsTheTitleThePlayButtonAndTheCoins) {
    ScreenshotImage img = shoot("menu_main", "menu_main.scenario", 1.0f);
    if (!img.ok()) return;
    // Light letters of the title over the scenery.
    EXPECT_GT(count(img, 380, 70, 900, 150, [](glm::vec3 c) { return brightness(c) > 0.85f; }), 200);
    // PLAY: a button, not the scenery, in the middle; its label light on it.
    EXPECT_GT(count(img, 560, 330, 720, 370, [](glm::vec3 c) { return brightness(c) > 0.8f; }), 40);
    // The gold coin and balance at the top right.
    EXPECT_GT(
        count(img, 1050, 25, 1250, 75, [](glm::vec3 c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.4f; }),
        50);
    // The sky over the trees.
    EXPECT_GT(img.at(300, 40).b, img.at(300, 40).r);
}

TEST_F(MenuScreenshot, TheDailyRewardPopupShowsTheWeekWithTheFirstDayToClaim) {
    // The leak checker's own thread crashes at this run's exit on some builds ("Tracer caught signal 11",
    // before any leak is looked at); the run is checked without it. The popup's code is leak-checked by the
    // headless tests.
    ScreenshotImage img = shoot("menu_daily_rewards", "menu_daily_rewards.scenario", 1.5f, {},
                                {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    if (!img.ok()) return;
    // The red ribbon of the title, its letters light.
    const glm::vec3 ribbon = img.mean(360, 50, 400, 70);
    EXPECT_GT(ribbon.r, ribbon.g + 0.3f);
    EXPECT_GT(count(img, 450, 60, 830, 105, [](glm::vec3 c) { return brightness(c) > 0.85f; }), 150);
    // Day 1's button green, day 2's a quiet grey.
    const glm::vec3 claim = img.mean(110, 500, 130, 516);
    EXPECT_GT(claim.g, claim.r + 0.2f);
    EXPECT_GT(claim.g, claim.b + 0.2f);
    EXPECT_TRUE(grey(img.mean(272, 500, 292, 516)));
    // Gold coins on every one of the seven cards.
    for (int day = 0; day < 7; ++day) {
        const int x = 85 + 160 * day;
        EXPECT_GT(count(img, x, 330, x + 150, 430,
                        [](glm::vec3 c) { return c.r > 0.8f && c.g > 0.55f && c.b < 0.4f; }),
                  20)
            << "day " << day + 1;
    }
}

TEST_F(MenuScreenshot, LevelSelectionShowsTheOpenFirstLevelAndLocksTheOthersOnBothPages) {
    ScreenshotImage first = shoot("menu_levels_page1", "menu_levels.scenario", 1.6f);
    ScreenshotImage second = shoot("menu_levels_page2", "menu_levels_page2.scenario", 2.2f);
    if (!first.ok() || !second.ok()) return;
    // Level 1 (top left) open, in blue; level 2 beside it locked, in grey.
    const glm::vec3 one = first.mean(130, 230, 160, 250);
    EXPECT_GT(one.b, one.r + 0.2f);
    EXPECT_TRUE(grey(first.mean(350, 230, 380, 250)));
    EXPECT_GT(count(first, 100, 190, 1180, 580, [](glm::vec3 c) { return grey(c) && brightness(c) > 0.45f; }),
              2000);
    // The second page holds levels 11 to 20, all locked: its first and last cells of the top row are grey.
    EXPECT_TRUE(grey(second.mean(130, 230, 160, 250)));
    EXPECT_TRUE(grey(second.mean(1100, 230, 1130, 250)));
}

TEST_F(MenuScreenshot, TheGunShopShowsTheGunOnItsStandWithItsDetails) {
    ScreenshotImage img = shoot("menu_shop", "menu_shop.scenario", 2.0f);
    if (!img.ok()) return;
    // The gun: dark metal across the middle of the picture, between the arrows.
    EXPECT_GT(count(img, 420, 270, 940, 460, [](glm::vec3 c) { return brightness(c) < 0.15f; }), 800);
    // The details panel: light figures on the dark strip.
    EXPECT_GT(count(img, 160, 520, 1120, 570, [](glm::vec3 c) { return brightness(c) > 0.85f; }), 300);
    // The white arrows either side.
    EXPECT_GT(brightness(img.mean(120, 310, 160, 330)), 0.9f);
    EXPECT_GT(brightness(img.mean(1120, 310, 1160, 330)), 0.9f);
}

TEST_F(MenuScreenshot, TheSettingsPanelShowsItsControls) {
    ScreenshotImage img = shoot("menu_settings", "menu_settings.scenario", 1.6f);
    if (!img.ok()) return;
    EXPECT_LT(brightness(img.mean(300, 400, 330, 420)), 0.25f) << "no dark panel";
    // Title, labels and the slider's white handle.
    EXPECT_GT(count(img, 500, 130, 780, 190, [](glm::vec3 c) { return brightness(c) > 0.85f; }), 100);
    EXPECT_GT(count(img, 620, 330, 940, 390, [](glm::vec3 c) { return brightness(c) > 0.9f; }), 60);
}

} // namespace
} // namespace zeph
