// The built game run on scripts, as automation runs it: inline scripts against the demo level, the shipped
// scripts with their own options (the demo level, or a level started as the menu starts it).
#include "GameProcess.h"

#include "net/LoopbackServers.h"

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
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

using zeph::test::GameRun;
using zeph::test::slurp;

fs::path scriptsFolder() {
    return fs::path(ZEPHRALLO_SOURCE_DIR) / "tests/scenario/scripts";
}

// The command-line flags a shipped script is played with: its "# options:" line (none without one).
// The served documents for the scripts that start the game over the network: the built-in copies, from a
// server on the loopback address that the options name as @SERVER@.
class DocumentServer {
public:
    DocumentServer()
        : http_([](httplib::Server& s) {
              for (const char* name : {"ads.json", "promotion.json"})
                  s.Get(std::string("/") + name, [name](const httplib::Request&, httplib::Response& res) {
                      std::ifstream in(fs::path(ZEPHRALLO_SOURCE_DIR) / "assets/remote" / name);
                      res.set_content(std::string(std::istreambuf_iterator<char>(in), {}),
                                      "application/json");
                  });
              // The served ads document with level 2 listed for the rate prompt, and no menu ad.
              s.Get("/ads-rate-level2.json", [](const httplib::Request&, httplib::Response& res) {
                  std::ifstream in(fs::path(ZEPHRALLO_SOURCE_DIR) / "assets/remote/ads.json");
                  nlohmann::json doc = nlohmann::json::parse(in);
                  doc["rateData"]["levelNumber"] = {2};
                  doc["data"]["isMenuAdActive"] = false; // no menu ad over the menu, whenever the menu comes
                  res.set_content(doc.dump(), "application/json");
              });
          }) {}
    std::string address() const { return http_.url(""); }

private:
    zeph::test::LoopbackHttpServer http_;
};

std::vector<std::string> scriptOptions(const fs::path& script, const std::string& server = {}) {
    std::ifstream in(script);
    const std::string marker = "# options:";
    std::vector<std::string> options;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(marker, 0) != 0) continue;
        std::istringstream words(line.substr(marker.size()));
        for (std::string w; words >> w;) {
            if (auto at = w.find("@SERVER@"); at != std::string::npos) w.replace(at, 8, server);
            options.push_back(w);
        }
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
        std::vector<std::string> args = scriptOptions(path, documents_.address());
        args.insert(args.end(), {"--script", path.string()});
        return launch(args, dir_ / ("data-" + path.stem().string()));
    }

    fs::path dir_;
    DocumentServer documents_;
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
    for (const char* key :
         {"scene", "time", "timescale", "prefs", "texts", "health", "remaining", "total", "animals"})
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

TEST_F(ScenarioEndToEnd, ASecondRunReadsItsNavigationTilesFromTheDataFolderAndPlaysTheSame) {
    // A seed of its own gives obstacles that no tiles baked with the game match: the first run bakes.
    auto run = [&] {
        return zeph::test::runGame({ZEPHRALLO_BINARY, "--headless", "--scene", "TestLevel", "--seed", "7",
                                    "--seconds", "20", "--data-dir", (dir_ / "data").string()},
                                   dir_);
    };
    const GameRun first = run();
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(first.saidErr("navmesh baked in")) << first.err;
    EXPECT_FALSE(first.saidErr("tiles read from the cache")) << first.err;
    EXPECT_FALSE(fs::is_empty(dir_ / "data" / "navmesh-cache")) << "the bake is saved in the data folder";

    const GameRun second = run();
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_TRUE(second.saidErr("tiles read from the cache")) << second.err;
    EXPECT_EQ(second.out, first.out) << "every shot, kill and flight as before";
}

// ---- a launch as a player has it ----

TEST_F(ScenarioEndToEnd, WithoutALevelOrASceneTheGameStartsAtTheLoadingScene) {
    GameRun r =
        launch({"--script", script("launch.scenario", "expect scene == loading\nwait 0.5\n").string()},
               dir_ / "data");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.saidOut("Zephrallo headless: scene loading,")) << r.out;
}

// The pref lines at the top are in the store before the first scene reads it; later ones come at their
// time. The menu shows the balance it read when it was built.
TEST_F(ScenarioEndToEnd, PrefLinesAtTheTopAreSavedBeforeTheFirstSceneLoads) {
    GameRun r = launch({"--scene", "MainMenu", "--date", "2027-01-01", "--script",
                        script("prefs.scenario",
                               "# saved by an earlier launch\n"
                               "pref CURRENT_DAY 2027-01-01\n"
                               "pref currentlevel 3\n"
                               "pref totalCoins 250\n"
                               "expect text TotalCoinsText ~ 250\n"
                               "wait 1.5\n"
                               "tap PlayButton\n"
                               "expect active MenuCanvas/LevelSelectionPage/LevelStrip/Level3/Lock == false\n"
                               "expect active MenuCanvas/LevelSelectionPage/LevelStrip/Level4/Lock == true\n"
                               "pref currentlevel 5\n"
                               "expect active MenuCanvas/LevelSelectionPage/LevelStrip/Level4/Lock == true\n"
                               "expect pref currentlevel == 5\n")
                            .string()},
                       dir_ / "data");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.saidOut("\n  outcome playing, coins 250, currentlevel 5\n")) << r.out;
}

// Without --data-dir the saved state lives in the XDG data folder and is there for the next launch; --fresh
// plays in a folder of its own that goes when the run ends, leaving the player's alone.
TEST_F(ScenarioEndToEnd, TheDefaultDataFolderKeepsProgressAndFreshPlaysInAFolderThatGoes) {
    const fs::path xdg = dir_ / "xdg";
    std::vector<std::string> env{"XDG_DATA_HOME=" + xdg.string()};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0) env.emplace_back(*e);
    auto run = [&](std::vector<std::string> flags, const std::string& text) {
        std::vector<std::string> all{ZEPHRALLO_BINARY, "--headless", "--quiet", "--script",
                                     script("run.scenario", text).string()};
        all.insert(all.end(), flags.begin(), flags.end());
        return zeph::test::runGame(all, dir_, env);
    };
    GameRun first = run({}, "expect coins == 0\npref totalCoins 120\n");
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(first.saidOut("data in " + (xdg / "zephrallo").string())) << first.out;
    EXPECT_TRUE(fs::exists(xdg / "zephrallo" / "preferences.sqlite3"));
    GameRun again = run({}, "expect coins == 120\n");
    EXPECT_EQ(again.code, 0) << again.err << again.out;

    GameRun fresh = run({"--fresh"}, "expect coins == 0\npref totalCoins 5\n");
    EXPECT_EQ(fresh.code, 0) << fresh.err << fresh.out;
    const std::string marker = "data in ";
    const auto at = fresh.out.find(marker);
    ASSERT_NE(at, std::string::npos) << fresh.out;
    const fs::path freshDir =
        fresh.out.substr(at + marker.size(), fresh.out.find('\n', at) - at - marker.size());
    EXPECT_NE(freshDir.filename().string().find("zephrallo-fresh-"), std::string::npos) << freshDir;
    EXPECT_FALSE(fs::exists(freshDir)) << "the fresh folder outlived its run";
    GameRun kept = run({}, "expect coins == 120\n");
    EXPECT_EQ(kept.code, 0) << "the fresh run touched the player's folder: " << kept.err;
}

// The look sensitivity set on the settings slider is saved at once and is what the slider shows at the next
// launch on the same data folder.
TEST_F(ScenarioEndToEnd, TheSensitivitySetOnTheSliderIsKeptForTheNextLaunch) {
    const fs::path data = dir_ / "data";
    auto run = [&](const std::string& name, const std::string& text) {
        return launch({"--seed", "1", "--date", "2027-01-01", "--script",
                       script(name, "pref CURRENT_DAY 2027-01-01\n" + text).string()},
                      data);
    };
    const std::string openSettings = "wait 2\n"
                                     "expect scene == MainMenu\n"
                                     "wait 1.5\n"
                                     "tap SettingsButton\n"
                                     "wait 0.5\n"
                                     "expect active MenuCanvas/SettingsPage/SettingsPanel == true\n";
    // The first visit of the menu asks for the notification permission; "don't ask" is kept.
    const std::string notAsked = "wait 1\ntap AcceptButton\nwait 2\ntap DontAskButton\n";
    GameRun first = run("first.scenario", notAsked + openSettings +
                                              "expect text SensitivityValueText == 0\n"
                                              "drag 662 360 850 360 0.3\n" // the handle, from the left end
                                              "expect text SensitivityValueText == 8\n"
                                              "expect pref Sensitivityvalue == 8\n"
                                              "tap CloseSettingsButton\n"
                                              "expect active MenuCanvas/MenuPage == true\n");
    ASSERT_EQ(first.code, 0) << first.err;

    GameRun second = run("second.scenario", "expect pref Sensitivityvalue == 8\n" + openSettings +
                                                "expect text SensitivityValueText == 8\n");
    EXPECT_EQ(second.code, 0) << second.err;
}

// Yes on the exit page closes the game as a player's tap does: the script stops there, and what was saved
// before it is in the file for the next launch.
TEST_F(ScenarioEndToEnd, YesOnTheExitPageQuitsAndTheNextLaunchReadsWhatWasSaved) {
    const fs::path data = dir_ / "data";
    GameRun quit = launch({"--script", script("quit.scenario", "pref firstTime 1\n"
                                                               "wait 2\n"
                                                               "tap DontAskButton\n"
                                                               "pref totalCoins 321\n"
                                                               "key back\n"
                                                               "tap ExitYesButton\n"
                                                               "expect coins == 0\n")
                                           .string()},
                          data);
    EXPECT_EQ(quit.code, 0) << quit.err;
    EXPECT_TRUE(quit.saidOut("the game quit at line 6; the lines after it are not played")) << quit.out;
    GameRun next = launch(
        {"--script",
         script("next.scenario", "expect pref totalCoins == 321\nexpect pref firstTime == 1\n").string()},
        data);
    EXPECT_EQ(next.code, 0) << next.err;
}

// Three launches on three dates with one data folder claim days 1, 2 and 3 of the daily reward, each
// claim's coins on the main page; a fourth launch on the third date is offered nothing.
TEST_F(ScenarioEndToEnd, LaunchesOnThreeDatesClaimTheFirstThreeDays) {
    const fs::path data = dir_ / "data";
    const std::string list = "MenuCanvas/DailyRewardPopup/DailyRewardPanel/DayList/";
    struct Launch {
        const char* date;
        int day;
        int coins; // after the claim: the built-in record pays 50, 75, 100
    };
    for (const Launch& l :
         {Launch{"2027-01-01", 1, 50}, Launch{"2027-01-02", 2, 125}, Launch{"2027-01-03", 3, 225}}) {
        SCOPED_TRACE(l.date);
        const std::string day = std::to_string(l.day);
        std::string text = l.day == 1 ? "wait 1\ntap AcceptButton\n" : "";
        text += l.day == 1 ? "wait 2\nexpect scene == MainMenu\ntap DontAskButton\n"
                           : "wait 2\nexpect scene == MainMenu\n";
        text += ""
                "expect text " +
                list + "Day" + day + "/ClaimButton/ClaimText == CLAIM\n";
        if (l.day > 1)
            text += "expect text " + list + "Day" + std::to_string(l.day - 1) +
                    "/ClaimButton/ClaimText == CLAIMED\n";
        text += "tap " + list + "Day" + day + "/ClaimButton\n" +
                "expect text TotalCoinsText == " + std::to_string(l.coins) +
                "\ntap ContinueButton\nexpect pref CURRENT_DAY == " + l.date + "\n";
        GameRun r =
            launch({"--date", l.date, "--script", script("day" + day + ".scenario", text).string()}, data);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(r.saidOut("coins " + std::to_string(l.coins) + ",")) << r.out;
    }
    GameRun again = launch({"--date", "2027-01-03", "--script",
                            script("again.scenario", "wait 2\nexpect scene == MainMenu\n"
                                                     "expect active MenuCanvas/DailyRewardPopup == false\n"
                                                     "expect text TotalCoinsText == 225\n")
                                .string()},
                           data);
    EXPECT_EQ(again.code, 0) << again.err;

    GameRun bad = launch({"--date", "2027-02-30"}, data);
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.saidErr("--date 2027-02-30: month 02 of 2027 has no day 30")) << bad.err;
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
                               "true\nexpect active \"Player/MainCamera/WeaponRoot/Hunter 308\" == false\n"
                               "expect gun == 2\n");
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
    EXPECT_TRUE(gun.saidErr("--gun 11: no gun slot 11 (slots 1 to 10)")) << gun.err;
}

// Command lines that cannot be played: each refused before any scene loads, with exit 2 and one line that
// says what is wrong with which flag.
TEST_F(ScenarioEndToEnd, AnOddCommandLineIsOneLineAndExitTwo) {
    const std::string wait = script("wait.scenario", "wait 1\n").string();
    const std::string endless = script("endless.scenario", "wait 1\nframes 2147483647\n").string();
    struct Case {
        std::vector<std::string> args;
        std::string line; // the whole of stderr but its newline, or (with `part`) a part of it
        bool part = false;
    };
    const std::vector<Case> cases = {
        // A direct scene start plays with the gun as well as a level does.
        {{"--gun", "99"}, "--gun 99: no gun slot 99 (slots 1 to 10)"},
        {{"--gun", "99", "--script", wait}, "--gun 99: no gun slot 99 (slots 1 to 10)"},
        {{"--gun", "0"}, "--gun 0: no gun slot 0 (slots start at 1)"},
        {{"--gun", "-4", "--level", "1"}, "--gun -4: no gun slot -4 (slots start at 1)"},
        {{"--seconds", "nan"}, "--seconds nan: not a number of seconds"},
        {{"--seconds", "inf"}, "--seconds inf: not a number of seconds"},
        {{"--seconds", "soon"}, "--seconds soon: not a number of seconds"},
        {{"--seconds", "0"}, "--seconds 0: play lasts more than 0 and at most 86400 seconds"},
        {{"--seconds", "-1"}, "--seconds -1: play lasts more than 0 and at most 86400 seconds"},
        {{"--seconds", "1e308"}, "--seconds 1e308: play lasts more than 0 and at most 86400 seconds"},
        // An empty name is not the default: it would play the demo, or save into the player's own folder.
        {{"--script", ""}, "--script \"\": an empty name names no file or folder"},
        {{"--data-dir", ""}, "--data-dir \"\": an empty name names no file or folder"},
        {{"--assets", ""}, "--assets \"\": an empty name names no file or folder"},
        {{"--scene", "Nope"}, "no scene named \"Nope\""},
        {{"--scene", "Nope", "--script", wait}, "no scene named \"Nope\""},
        {{"--level", "four"}, "--level", true},
        {{"--colour", "red"}, "--colour", true},
        // A script that would play for ever is refused at its line.
        {{"--script", endless}, endless + ":2: error: too many frames: \"2147483647\"", true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> all{ZEPHRALLO_BINARY, "--headless", "--quiet"};
        if (std::find(c.args.begin(), c.args.end(), "--data-dir") == c.args.end())
            all.insert(all.end(), {"--data-dir", (dir_ / "data").string()});
        all.insert(all.end(), c.args.begin(), c.args.end());
        GameRun r = zeph::test::runGame(all, dir_);
        std::string said;
        for (const auto& a : c.args)
            said += " [" + a + "]";
        EXPECT_EQ(r.code, 2) << said << "\n" << r.err;
        if (c.part)
            EXPECT_TRUE(r.saidErr(c.line)) << said << "\n" << r.err;
        else
            EXPECT_EQ(r.err, c.line + "\n") << said;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << said << "\n" << r.err;
        EXPECT_FALSE(r.saidOut("Zephrallo headless")) << said << ": a scene loaded: " << r.out;
    }
    EXPECT_FALSE(fs::exists(dir_ / "data" / "preferences.sqlite3")) << "a refused run saved something";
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

// ---- the shipped scripts, each played once ----

// Every script of the folder with the summary its run ends with: the outcome, the coins and the highest
// open level. Each passes with its own options and a fresh data folder.
struct Shipped {
    const char* script; // the file in tests/scenario/scripts, without ".scenario"
    const char* plays;  // what it shows, for whoever reads a failure
    const char* summary;
};

const Shipped shippedScripts[] = {
    // the demo level through its HUD, one control at a time
    {"demo_level_start", "the demo level as it starts", "outcome playing, coins 0, currentlevel 1"},
    {"demo_look_around", "a look drag turns the view", "outcome playing, coins 0, currentlevel 1"},
    {"demo_head_shot", "a head shot kills a target", "outcome playing, coins 0, currentlevel 1"},
    {"demo_walk_with_stick", "the stick walks the player", "outcome playing, coins 0, currentlevel 1"},
    {"demo_scope_in_and_out", "the scope zooms in and out", "outcome playing, coins 0, currentlevel 1"},
    {"demo_empty_and_reload", "an emptied magazine reloads from the reserve",
     "outcome playing, coins 0, currentlevel 1"},
    {"demo_final_bullet", "the last target falls to the final bullet and the level completes",
     "outcome complete, coins 150, currentlevel 1"},
    {"demo_crouch_and_jump", "jump while crouched stands up first",
     "outcome playing, coins 0, currentlevel 1"},
    {"demo_side_steps", "the arrows side-step within reach", "outcome playing, coins 0, currentlevel 1"},
    // each kind of level to its outcome: a win pays the level's coins and opens the next, a loss nothing
    {"level01_complete", "level 1 through the tutorial", "outcome complete, coins 100, currentlevel 2"},
    {"level02_running_loop_complete", "the running loop won with the arrows",
     "outcome complete, coins 150, currentlevel 2"},
    {"level05_triggered_complete", "the triggered level won with the stick to each next wave",
     "outcome complete, coins 300, currentlevel 2"},
    {"level06_rescue_complete", "the victim kept alive until time is up",
     "outcome complete, coins 350, currentlevel 2"},
    {"level01_fail_escape", "a target escapes", "outcome fail, coins 0, currentlevel 1"},
    {"level04_fail_time", "time runs out", "outcome fail, coins 0, currentlevel 1"},
    {"level06_fail_victim_death", "the victim dies", "outcome fail, coins 0, currentlevel 1"},
    {"level07_fail_player_death", "the player dies", "outcome fail, coins 0, currentlevel 1"},
    // the gun matters: level 9's mule deer fall to one body shot of the rifle bought for it, not of the first
    {"level09_complete_with_its_rifle", "level 9 won with body shots of the Ridge 3006",
     "outcome complete, coins 500, currentlevel 2"},
    {"level09_fail_escape_first_rifle", "a mule deer takes the first rifle's body shot and escapes",
     "outcome fail, coins 0, currentlevel 1"},
    // the services at a level end
    {"level01_fail_thrice_interstitial", "the third level end of a launch shows the test interstitial",
     "outcome fail, coins 0, currentlevel 1"},
    // across scene loads: the menu, a level, the next level, the menu again
    {"menu_level01_next_level02_home", "menu, level 1 won, NEXT plays level 2, home to a running menu",
     "outcome playing, coins 100, currentlevel 2"},
    {"menu_level02_complete_home_shop", "level 2 won from the menu, HOME opens the gun shop with the coins",
     "outcome playing, coins 150, currentlevel 3"},
    {"menu_buy_assault_rifle_play_level01", "a gun bought in the shop is the gun level 1 plays with",
     "outcome playing, coins 500, currentlevel 1"},
    {"menu_locked_level_refused", "a locked level is refused with a toast and nothing loads",
     "outcome playing, coins 0, currentlevel 1"},
    {"menu_level02_rate_prompt", "a level listed for rating offers the rate prompt at its end",
     "outcome complete, coins 150, currentlevel 3"},
    {"menu_back_key_exit_page", "the back key's exit page in the menu and in a level, Yes quits",
     "outcome playing, coins 321, currentlevel 1"},
    {"menu_daily_rewards_three_days", "the daily reward claimed on three dates of one launch, days 1, 2, 3",
     "outcome playing, coins 225, currentlevel 1"},
    // start-up: the privacy notice, the documents and the network-error prompt
    {"launch_privacy_accept_menu", "a first launch held by the privacy notice until Accept, then the menu",
     "outcome playing, coins 0, currentlevel 1"},
    {"launch_offline_retry_menu", "offline with served documents: the network-error prompt, Retry once back",
     "outcome playing, coins 0, currentlevel 1"},
};

void PrintTo(const Shipped& s, std::ostream* os) {
    *os << s.script;
}

class ShippedScript : public ScenarioEndToEnd, public ::testing::WithParamInterface<Shipped> {};

TEST_P(ShippedScript, PassesAndEndsWithItsSummary) {
    const Shipped& s = GetParam();
    const fs::path path = scriptsFolder() / (std::string(s.script) + ".scenario");
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    GameRun r = playShipped(path);
    EXPECT_EQ(r.code, 0) << s.plays << "\n--- stdout\n" << r.out << "--- stderr\n" << r.err;
    EXPECT_TRUE(r.saidOut("scenario passed")) << r.out;
    EXPECT_TRUE(r.saidOut("\n  " + std::string(s.summary) + "\n")) << s.plays << "\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedScript, ::testing::ValuesIn(shippedScripts),
                         [](const ::testing::TestParamInfo<Shipped>& info) {
                             return std::string(info.param.script);
                         });

// A script added to the folder plays only once it has a row above, and a row plays only a script that is
// there.
TEST(ShippedScripts, TheTableListsEveryScriptOfTheFolderAndNothingElse) {
    std::vector<std::string> inFolder;
    for (const auto& entry : fs::directory_iterator(scriptsFolder()))
        if (entry.path().extension() == ".scenario") inFolder.push_back(entry.path().stem().string());
    std::vector<std::string> listed;
    for (const Shipped& s : shippedScripts)
        listed.emplace_back(s.script);
    std::sort(inFolder.begin(), inFolder.end());
    std::sort(listed.begin(), listed.end());

    std::vector<std::string> unlisted, absent;
    std::set_difference(inFolder.begin(), inFolder.end(), listed.begin(), listed.end(),
                        std::back_inserter(unlisted));
    std::set_difference(listed.begin(), listed.end(), inFolder.begin(), inFolder.end(),
                        std::back_inserter(absent));
    EXPECT_TRUE(unlisted.empty()) << "scripts without a row in shippedScripts: "
                                  << testing::PrintToString(unlisted);
    EXPECT_TRUE(absent.empty()) << "rows without a script in " << scriptsFolder() << ": "
                                << testing::PrintToString(absent);
    EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << "a script listed twice";
}

} // namespace
