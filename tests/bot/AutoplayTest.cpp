// The autoplay command through the game binary: a row a level, exit 0 when the bot won, 1 when it did not.
#include "GameProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zeph::test {
namespace {

namespace fs = std::filesystem;

class AutoplayTest : public ::testing::Test {
protected:
    AutoplayTest() {
        char pattern[] = "/tmp/zephrallo-autoplay-test-XXXXXX";
        dir = mkdtemp(pattern);
    }
    ~AutoplayTest() override { fs::remove_all(dir); }

    // A copy of the shipped data with one field of one level changed.
    fs::path assetsWith(const std::string& level, const std::string& field, const nlohmann::json& value) {
        const fs::path copy = dir / "assets";
        fs::copy(fs::path(ZEPHRALLO_SOURCE_DIR) / "assets", copy, fs::copy_options::recursive);
        const fs::path file = copy / "levels" / level;
        nlohmann::json data = nlohmann::json::parse(std::ifstream(file));
        data[field] = value;
        std::ofstream(file) << data.dump(2);
        return copy;
    }

    GameRun autoplay(std::vector<std::string> args) {
        args.insert(args.begin(), ZEPHRALLO_BINARY);
        return runGame(args, dir);
    }

    fs::path dir;
};

TEST_F(AutoplayTest, AWonLevelPrintsItsRowAndExitsZero) {
    const GameRun run = autoplay({"autoplay", "--level", "3", "--seed", "2"});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_TRUE(run.saidOut("level  outcome       time  shots  hits  head  coins")) << run.out;
    // The infrared level's three animals, each to one lung shot, and the level's reward.
    EXPECT_TRUE(run.saidOut("3      complete")) << run.out;
    EXPECT_TRUE(run.saidOut("      3     3     0    200\n")) << run.out;
}

TEST_F(AutoplayTest, ALevelTheBotCannotWinExitsOne) {
    // Four animals on a slope in two seconds: no one can.
    const fs::path assets = assetsWith("level04.json", "timeToComplete", 2);
    const GameRun run = autoplay({"--assets", assets.string(), "autoplay", "--level", "4"});
    EXPECT_EQ(run.code, 1) << run.out << run.err;
    EXPECT_TRUE(run.saidOut("4      fail")) << run.out;
}

TEST_F(AutoplayTest, WalksOnPastCrossingBoarsAndShootsTheOneStandingWithTheHerd) {
    // Boars crossing the snow are to be left alone; the third herd has one of its own that must be shot.
    const GameRun run = autoplay({"autoplay", "--level", "14", "--seed", "1", "--trace"});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_TRUE(run.saidOut("14     complete")) << run.out;
    EXPECT_TRUE(run.saidErr("look over the herd")) << run.err;
    EXPECT_TRUE(run.saidErr("fire at Wild boar")) << run.err;
}

TEST_F(AutoplayTest, KeepsWalkingToTheMarkersWhilePredatorsKeepComing) {
    const GameRun run = autoplay({"autoplay", "--level", "28", "--seed", "1"});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_TRUE(run.saidOut("28     complete")) << run.out;
}

TEST_F(AutoplayTest, NoSuchLevelOrGunIsAUsageFault) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"autoplay", "--level", "99"}, {"autoplay", "--gun", "99"}}) {
        const GameRun run = autoplay(args);
        EXPECT_EQ(run.code, 2) << args[1];
        EXPECT_EQ(run.out, "") << args[1];
    }
}

} // namespace
} // namespace zeph::test
