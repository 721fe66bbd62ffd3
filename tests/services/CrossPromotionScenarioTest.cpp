// The promotions as a player meets them on the menu, played as a scenario through the input path, with a
// recording opener in place of the desktop's browser.
#include "RecordingOpener.h"
#include "StartupWorld.h"

#include "app/ScenarioError.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"

#include <sstream>

namespace zeph {
namespace {

using namespace test;

// The script is one string made of adjacent literals, one step to a line. It first answers the
// notification question and claims the first day's reward, and only then expects the icons to be
// active.
TEST(CrossPromotionScenario, TheMenusIconsOpenTheServedLinksAndTheInHousePanelOpensAndCloses) {
    StartupWorld w({});
    TempDir data;
    Device::setDataDir(data.path().string());
    // The opener is in place before the script runs, so the icon taps are recorded instead of
    // reaching a browser.
    RecordingOpener opener;
    std::ostringstream out, err;
    ScenarioRunner runner(w.engine, "promotion.scenario", out, err);
    const int code =
        runner.run(ScenarioScript::parse("wait 2\n"
                                         "expect scene == MainMenu\n"
                                         "tap DontAskButton\n" // the first visit's notification question
                                         "tap MenuCanvas/DailyRewardPopup/DailyRewardPanel/DayList/Day1/"
                                         "ClaimButton\n"
                                         "tap ContinueButton\n"
                                         "expect active MenuCanvas/MenuPage/MoreGamesIcons == true\n"
                                         "tap MoreGamesIcon1\n"
                                         "expect log ~ \"BtnClickEvent_MoreGamesIcon1_MainMenu\"\n"
                                         "tap MoreGamesIcon2\n"
                                         "expect log ~ \"BtnClickEvent_MoreGamesIcon2_MainMenu\"\n"
                                         "tap InternalAdButton\n"
                                         "wait 2.6\n"
                                         "expect active MenuCanvas/InternalAdPanel == true\n"
                                         "expect text MotivationalText ~ \"ZEPHRALLO \"\n"
                                         "tap InternalAdClose\n"
                                         "expect active MenuCanvas/InternalAdPanel == false\n"));
    // On a failure the runner's error text is printed, which tells more than the exit code alone.
    EXPECT_EQ(code, ScenarioRunner::passed) << err.str();
    // The figure before the bar is the number of arguments the opener received. Tapping the
    // in-house panel open and shut adds no line, so exactly the two icon links remain.
    EXPECT_EQ(opener.lines(2),
              (std::vector<std::string>{"1|https://store.example.com/app/zephrallo-arctic",
                                        "1|https://store.example.com/app/zephrallo-safari"}));
    Device::setDataDir("");
}

} // namespace
} // namespace zeph
