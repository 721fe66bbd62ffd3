// A fresh install played through the real binary, then the studio's report on what it recorded.
#include "GameProcess.h"
#include "storage/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>

namespace zeph::test {
namespace {

namespace fs = std::filesystem;

// The game's assets with a 20 s clock on level 2: the shipped running loop has no way to be lost.
fs::path assetsWithATimedLevelTwo(const fs::path& into) {
    const fs::path assets = into / "assets";
    fs::copy(fs::path(ZEPHRALLO_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    const fs::path level = assets / "levels/level02.json";
    auto json = nlohmann::json::parse(slurp(level));
    json["isTimeBasedLevel"] = true;
    json["timeToComplete"] = 20;
    std::ofstream(level, std::ios::trunc) << json.dump(2);
    return assets;
}

TEST(FreshInstallReport, LevelOneWonAndLevelTwoLostShowInTheReportWithTheirCounts) {
    TempDir scratch, data;
    const fs::path assets = assetsWithATimedLevelTwo(scratch.path());
    const fs::path script = fs::path(ZEPHRALLO_SOURCE_DIR) /
                            "tests/cloudgame/scripts/fresh_install_level01_won_level02_lost.scenario";
    GameRun play = runGame({ZEPHRALLO_BINARY, "--headless", "--quiet", "--seed", "1", "--data-dir",
                            data.path().string(), "--assets", assets.string(), "--script", script.string()},
                           scratch.path());
    ASSERT_EQ(play.code, 0) << "--- stdout\n" << play.out << "--- stderr\n" << play.err;
    ASSERT_TRUE(play.saidOut("scenario passed")) << play.out;

    GameRun report =
        runGame({ZEPHRALLO_BINARY, "report", "--data-dir", data.path().string()}, scratch.path());
    ASSERT_EQ(report.code, 0) << report.err;
    // level, devices, attempts, completions, failures, completion rate, median duration, guns
    EXPECT_TRUE(std::regex_search(report.out, std::regex(R"(\n1 +1 +1 +1 +0 +100% +[0-9]+\.[0-9] +1\n)")))
        << report.out;
    EXPECT_TRUE(std::regex_search(report.out, std::regex(R"(\n2 +1 +1 +0 +1 +0% +- +1\n)"))) << report.out;
    EXPECT_FALSE(std::regex_search(report.out, std::regex(R"(\n3 )"))) << report.out;
    // The page events of the two outcomes, once each.
    EXPECT_TRUE(std::regex_search(report.out, std::regex(R"(\nlevelComplete_1 +1\n)"))) << report.out;
    EXPECT_TRUE(std::regex_search(report.out, std::regex(R"(\nlevelFail_2 +1\n)"))) << report.out;
}

} // namespace
} // namespace zeph::test
