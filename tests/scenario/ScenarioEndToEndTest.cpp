// The built game run on scripts, as automation runs it: inline scripts against the demo level, the shipped
// scripts with their own options (the demo level, or a level started as the menu starts it).
#include "GameProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

using zeph::test::GameRun;
using zeph::test::slurp;

fs::path shippedScript(const std::string& name) {
    return fs::path(ZEPHRALLO_SOURCE_DIR) / "tests/scenario/scripts" / name;
}

// The command-line flags a shipped script is played with: its "# options:" line (none without one).
std::vector<std::string> scriptOptions(const fs::path& script) {
    std::ifstream in(script);
    const std::string marker = "# options:";
    std::vector<std::string> options;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(marker, 0) != 0) continue;
        std::istringstream words(line.substr(marker.size()));
        for (std::string w; words >> w;)
            options.push_back(w);
    }
    return options;
}

class ScenarioEndToEnd : public ::testing::Test {
protected:
    ScenarioEndToEnd() {
        char pattern[] = "/tmp/zephrallo-scenario-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) ADD_FAILURE() << "no temp folder";
        dir_ = made ? made : "/tmp";
    }
    ~ScenarioEndToEnd() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path script(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p;
    }

    // Runs the game headless on the demo level with the test's data folder, without a shell.
    GameRun game(std::vector<std::string> args) {
        args.insert(args.begin(), {"--scene", "TestLevel"});
        return launch(args, dir_ / "data");
    }
    // Runs the game headless with exactly these flags and a data folder.
    GameRun launch(std::vector<std::string> args, const fs::path& data) {
        std::vector<std::string> all{ZEPHRALLO_BINARY, "--headless", "--quiet", "--data-dir", data.string()};
        all.insert(all.end(), args.begin(), args.end());
        GameRun r = zeph::test::runGame(all, dir_);
        if (r.code == -1) ADD_FAILURE() << r.err;
        return r;
    }
    GameRun play(const std::string& text, std::vector<std::string> extra = {}) {
        extra.insert(extra.begin(), {"--script", script("play.scenario", text).string()});
        return game(extra);
    }
    // A shipped script with its own options and a data folder of its own, as a first-time player has.
    GameRun playShipped(const fs::path& path) {
        std::vector<std::string> args = scriptOptions(path);
        args.insert(args.end(), {"--script", path.string()});
        return launch(args, dir_ / ("data-" + path.stem().string()));
    }

    fs::path dir_;
};

TEST_F(ScenarioEndToEnd, TheDemoLevelStartsWithFiveTargets) {
    GameRun r = play("expect scene == TestLevel\n"
                     "wait 1\n"
                     "expect remaining == 5\n"
                     "expect total == 5\n"
                     "expect health == 100\n"
                     "expect timescale == 1\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.saidOut("scenario passed: 5 expectations held")) << r.out;
}

TEST_F(ScenarioEndToEnd, AFailedExpectationExitsOneWithTheLineAndTheActualValue) {
    fs::path p = script("fails.scenario", "wait 1\n\nexpect remaining == 4\ndump\n");
    GameRun r = game({"--script", p.string()});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_TRUE(r.saidErr(p.string() + ":3: expectation failed: expect remaining == 4")) << r.err;
    EXPECT_TRUE(r.saidErr("expected: remaining == 4")) << r.err;
    EXPECT_TRUE(r.saidErr("actual:   5")) << r.err;
    EXPECT_EQ(r.out.find('{'), std::string::npos) << "the dump after the failure ran: " << r.out;
}

TEST_F(ScenarioEndToEnd, ABadCommandExitsTwoBeforeAnythingPlays) {
    fs::path p = script("bad.scenario", "wait 1\nshoot twice\n");
    GameRun r = game({"--script", p.string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.saidErr(p.string() + ":2: error: unknown command \"shoot\"")) << r.err;
    EXPECT_FALSE(r.saidOut("Zephrallo headless")) << "the scene loaded: " << r.out;
}

TEST_F(ScenarioEndToEnd, ScriptFaultsFoundWhilePlayingExitTwo) {
    GameRun path = play("wait 0.5\ntap HUD/NoSuchButton\n");
    EXPECT_EQ(path.code, 2);
    EXPECT_TRUE(path.saidErr(":2: error: no object at \"HUD/NoSuchButton\"")) << path.err;

    GameRun missing = game({"--script", (dir_ / "absent.scenario").string()});
    EXPECT_EQ(missing.code, 2);
    EXPECT_TRUE(missing.saidErr("no script file")) << missing.err;

    GameRun level = play("wait 1\n", {"--level", "3"});
    EXPECT_EQ(level.code, 2);
    EXPECT_TRUE(level.saidErr("has no level 3")) << level.err;
}

TEST_F(ScenarioEndToEnd, ThePlayersQueriesReadTheDemoLevelAsItStarts) {
    GameRun r = play("wait 1\n"
                     "expect position x == 0\n"
                     "expect position z < -69\n"
                     "expect ammo == 20\n"
                     "expect reserve == 200\n"
                     "expect outcome == playing\n");
    EXPECT_EQ(r.code, 0) << r.err;

    GameRun axis = play("wait 0.5\nexpect position w == 0\n");
    EXPECT_EQ(axis.code, 2);
    EXPECT_TRUE(axis.saidErr(":2: error: position takes x, y or z, not \"w\"")) << axis.err;
}

TEST_F(ScenarioEndToEnd, DumpGivesOneJsonObjectWithTheState) {
    GameRun r = play("wait 0.5\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    auto at = r.out.find("\n{");
    ASSERT_NE(at, std::string::npos) << r.out;
    std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
    nlohmann::json j = nlohmann::json::parse(line);
    for (const char* key : {"scene", "time", "timescale", "prefs", "texts", "health", "remaining", "total"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["scene"], "TestLevel");
    EXPECT_NEAR(j["time"].get<double>(), 0.5, 1e-3);
    EXPECT_EQ(j["remaining"], 5);
    EXPECT_EQ(j["total"], 5);
    EXPECT_EQ(j["health"], 100.0);
    EXPECT_TRUE(j["prefs"].is_object());
    EXPECT_TRUE(j["texts"].is_array());
}

TEST_F(ScenarioEndToEnd, TheLogExpectationSeesTheGamesLines) {
    GameRun seen = play("frames 1\nexpect log ~ \"navmesh baked\"\n");
    EXPECT_EQ(seen.code, 0) << seen.err;
    // The second look starts after the first: the bake is not logged again.
    GameRun again = play("frames 1\nexpect log ~ \"navmesh baked\"\nexpect log ~ \"navmesh baked\"\n");
    EXPECT_EQ(again.code, 1) << again.err;
    EXPECT_TRUE(again.saidErr(":3: expectation failed")) << again.err;
}

TEST_F(ScenarioEndToEnd, TheLevelOptionIsTheScenesLevelValue) {
    // Before the first frame, as the scene was built: the chosen level is the one switched on.
    GameRun two =
        play("expect active Levels/Level2 == true\nexpect active Levels/Level1 == false\n", {"--level", "2"});
    EXPECT_EQ(two.code, 0) << two.err;
    GameRun one = play("expect active Levels/Level1 == true\nexpect active Levels/Level2 == false\n");
    EXPECT_EQ(one.code, 0) << one.err;
}

// ---- levels started as the menu starts them ----

TEST_F(ScenarioEndToEnd, ALevelNumberWithoutASceneLoadsTheSceneOfItsThemeWithTheMenusValues) {
    struct Case {
        const char* level;
        const char* scene;
    };
    for (const Case& c : {Case{"1", "Ingame_Forest"}, Case{"4", "Ingame_Snow"}, Case{"6", "Ingame_Desert"}}) {
        const std::string n = c.level;
        // The player body switches the chosen level on in its first frame.
        fs::path p = script("level.scenario", "expect scene == " + std::string(c.scene) + "\nframes 1\n" +
                                                  "expect active Levels/Level" + n + " == true\n" +
                                                  "expect text LevelNumber == \"Level No : " + n + "\"\n");
        GameRun r = launch({"--level", n, "--script", p.string()}, dir_ / ("data" + n));
        EXPECT_EQ(r.code, 0) << "level " << n << "\n" << r.err;
    }
    // The gun number is the shop's slot, from 1.
    fs::path gun =
        script("gun.scenario", "frames 1\nexpect active \"Player/MainCamera/WeaponRoot/Ridge 3006\" == "
                               "true\nexpect active \"Player/MainCamera/WeaponRoot/Hunter 308\" == false\n");
    GameRun r = launch({"--level", "1", "--gun", "2", "--script", gun.string()}, dir_ / "data-gun");
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(ScenarioEndToEnd, AnUnknownLevelOrGunNumberIsOneLineAndExitTwo) {
    fs::path p = script("any.scenario", "wait 1\n");
    for (const char* level : {"0", "99", "-3"}) {
        for (bool scripted : {true, false}) {
            std::vector<std::string> args{"--level", level};
            if (scripted) args.insert(args.end(), {"--script", p.string()});
            GameRun r = launch(args, dir_ / "data");
            EXPECT_EQ(r.code, 2) << level << (scripted ? " scripted" : " demo run") << "\n" << r.err;
            EXPECT_TRUE(r.saidErr("no level " + std::string(level) + " (levels 1 to ")) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_FALSE(r.saidOut("Zephrallo headless")) << "a scene loaded: " << r.out;
        }
    }
    // A level scene holds only the levels of its theme.
    GameRun other = launch({"--scene", "Ingame_Snow", "--level", "1", "--script", p.string()}, dir_ / "data");
    EXPECT_EQ(other.code, 2);
    EXPECT_TRUE(other.saidErr("scene \"Ingame_Snow\" has no level 1")) << other.err;

    GameRun gun = launch({"--level", "1", "--gun", "11", "--script", p.string()}, dir_ / "data");
    EXPECT_EQ(gun.code, 2);
    EXPECT_TRUE(gun.saidErr("no gun 11 (guns 1 to 10)")) << gun.err;
}

TEST_F(ScenarioEndToEnd, EveryRunEndsWithTheOutcomeTheCoinsAndTheHighestOpenLevel) {
    GameRun scripted = play("wait 0.5\n");
    EXPECT_EQ(scripted.code, 0) << scripted.err;
    EXPECT_TRUE(scripted.saidOut("\n  outcome playing, coins 0, currentlevel ")) << scripted.out;

    // A failed expectation still reports where the game stands.
    GameRun failed = play("expect remaining == 99\n");
    EXPECT_EQ(failed.code, 1);
    EXPECT_TRUE(failed.saidOut("outcome playing, coins 0")) << failed.out;

    GameRun demo = game({"--seconds", "1"});
    EXPECT_EQ(demo.code, 0) << demo.err;
    EXPECT_TRUE(demo.saidOut("summary: playing after")) << demo.out;
    EXPECT_TRUE(demo.saidOut("  outcome playing, coins 0, currentlevel ")) << demo.out;
}

TEST_F(ScenarioEndToEnd, ShippedScriptsPass) {
    fs::path folder = fs::path(ZEPHRALLO_SOURCE_DIR) / "tests/scenario/scripts";
    int played = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".scenario") continue;
        ++played;
        GameRun r = playShipped(entry.path());
        EXPECT_EQ(r.code, 0) << entry.path() << "\n" << r.err;
    }
    EXPECT_GT(played, 0) << "no scripts in " << folder;
}

// ---- the shipped scripts that play the demo level through its HUD ----

// Each script passes with its options, and said so; on a failure the game's output is shown.
class ShippedScript : public ScenarioEndToEnd {
protected:
    GameRun expectPasses(const std::string& name) {
        fs::path path = shippedScript(name);
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
        GameRun r = playShipped(path);
        EXPECT_EQ(r.code, 0) << name << "\n--- stdout\n" << r.out << "--- stderr\n" << r.err;
        EXPECT_TRUE(r.saidOut("scenario passed")) << r.out;
        return r;
    }
};

TEST_F(ShippedScript, AHeadShotKillsATarget) {
    expectPasses("demo_head_shot.scenario");
}

TEST_F(ShippedScript, TheStickWalksThePlayer) {
    expectPasses("demo_walk_with_stick.scenario");
}

TEST_F(ShippedScript, TheScopeZoomsInAndOut) {
    expectPasses("demo_scope_in_and_out.scenario");
}

TEST_F(ShippedScript, AnEmptiedMagazineReloadsFromTheReserve) {
    expectPasses("demo_empty_and_reload.scenario");
}

TEST_F(ShippedScript, TheLastTargetFallsToTheFinalBulletAndTheLevelCompletes) {
    expectPasses("demo_final_bullet.scenario");
}

TEST_F(ShippedScript, JumpWhileCrouchedStandsUpFirst) {
    expectPasses("demo_crouch_and_jump.scenario");
}

TEST_F(ShippedScript, TheArrowsSideStepWithinReach) {
    expectPasses("demo_side_steps.scenario");
}

// ---- the shipped scripts that play each kind of level to its outcome ----

TEST_F(ShippedScript, LevelOneIsCompletedThroughTheTutorialForItsCoinsAndTheNextLevel) {
    GameRun r = expectPasses("level01_complete.scenario");
    EXPECT_TRUE(r.saidOut("outcome complete, coins 100, currentlevel 2")) << r.out;
}

// The other kinds of level won through their own controls: the arrows, and the stick to each next wave.
TEST_F(ShippedScript, TheRunningLoopAndTheTriggeredLevelsAreWonForTheirCoins) {
    struct Case {
        const char* script;
        const char* summary;
    };
    for (const Case& c :
         {Case{"level02_running_loop_complete.scenario", "outcome complete, coins 150, currentlevel 2"},
          Case{"level05_triggered_complete.scenario", "outcome complete, coins 300, currentlevel 2"}}) {
        SCOPED_TRACE(c.script);
        GameRun r = expectPasses(c.script);
        EXPECT_TRUE(r.saidOut(c.summary)) << r.out;
    }
}

// Each way to lose pays nothing and opens nothing.
TEST_F(ShippedScript, LevelsAreLostByEveryRoadToFailure) {
    for (const char* name : {"level01_fail_escape.scenario", "level04_fail_time.scenario",
                             "level07_fail_player_death.scenario", "level06_fail_victim_death.scenario"}) {
        SCOPED_TRACE(name);
        GameRun r = expectPasses(name);
        EXPECT_TRUE(r.saidOut("outcome fail, coins 0, currentlevel 1")) << r.out;
    }
}

} // namespace
