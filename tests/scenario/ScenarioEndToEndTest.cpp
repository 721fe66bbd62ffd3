// The built game run on scripts against the demo level, as automation runs it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int code = -1;
    std::string out;
    std::string err;
    bool saidOut(const std::string& part) const { return out.find(part) != std::string::npos; }
    bool saidErr(const std::string& part) const { return err.find(part) != std::string::npos; }
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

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

    // Runs the game headless on the demo level with a fresh data folder, without a shell.
    GameRun game(std::vector<std::string> args) {
        std::vector<std::string> all{
            ZEPHRALLO_BINARY,        "--headless", "--scene", "TestLevel", "--quiet", "--data-dir",
            (dir_ / "data").string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        GameRun r;
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            return r;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }
    GameRun play(const std::string& text, std::vector<std::string> extra = {}) {
        extra.insert(extra.begin(), {"--script", script("play.scenario", text).string()});
        return game(extra);
    }
    // A shipped script with its own options.
    GameRun playShipped(const fs::path& path) {
        std::vector<std::string> args = scriptOptions(path);
        args.insert(args.end(), {"--script", path.string()});
        return game(args);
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
    void expectPasses(const std::string& name) {
        fs::path path = shippedScript(name);
        ASSERT_TRUE(fs::is_regular_file(path)) << path;
        GameRun r = playShipped(path);
        EXPECT_EQ(r.code, 0) << name << "\n--- stdout\n" << r.out << "--- stderr\n" << r.err;
        EXPECT_TRUE(r.saidOut("scenario passed")) << r.out;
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

} // namespace
