/*
 * Tests the check-levels command in two ways: called in process with a terrain check supplied by
 * the test, and run as the built game binary through a shell. Each test that needs data fills its
 * own scratch folder, leaves it good or breaks it, and then compares the exit code and the printed
 * text, with 0 for accepted and 1 for refused. The in-process runs also count calls of the terrain
 * check, because it may run only once the data has loaded without errors. A table of numbers
 * beyond their limits feeds one test that repeats the same steps for each row.
 */
#include "AssetFolder.h"

#include "app/CheckLevels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <sys/wait.h>

namespace zeph::test {
namespace {

using ::testing::HasSubstr;

struct CommandRun {
    int code = -1;
    std::string output;
    // Stays 0 when the load is refused, which is how a test sees that the terrain step was
    // skipped.
    int terrainCalls = 0;
};

// Runs the command with a terrain check that counts its calls and returns the given errors. The
// lambda holds run and terrainErrors by reference, which works because the command has finished
// before this function returns. With withTerrain false, terrain stays default-constructed and the
// command gets no check to call.
CommandRun runCheck(const std::string& dir, std::vector<std::string> terrainErrors, bool withTerrain = true) {
    CommandRun run;
    TerrainCheck terrain;
    if (withTerrain)
        terrain = [&](const GameCatalog& c) {
            ++run.terrainCalls;
            EXPECT_FALSE(c.animals.empty()); // it sees the loaded catalogue
            return terrainErrors;
        };
    CommandOutput printed =
        captureOutput([&](std::FILE* out) { return checkLevelsCommand(dir, terrain, out); });
    run.code = printed.code;
    run.output = printed.output;
    return run;
}

TEST(CheckLevels, CleanAssetsPassWithASummary) {
    AssetFolder assets;
    assets.write("levels/level01.json", baseLevel(1));
    assets.write("levels/level02.json", rescueLevel(2));
    CommandRun run = runCheck(assets.dir(), {});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.terrainCalls, 1);
    // The 12 kinds and 10 guns come from the copied shipped files, so adding an animal or a gun to
    // the game means changing this line and the one below.
    EXPECT_EQ(run.output, "assets OK: 2 levels, 12 animal kinds, 10 guns\n");

    // The same folder with one level less covers the singular "1 level", and this run also shows
    // that the command passes without a terrain check.
    std::filesystem::remove(assets.path("levels/level02.json"));
    run = runCheck(assets.dir(), {}, false);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.output, "assets OK: 1 level, 12 animal kinds, 10 guns\n");
}

TEST(CheckLevels, EveryLoadErrorIsPrintedAndTheTerrainIsNotChecked) {
    AssetFolder assets;
    json level = baseLevel(1);
    level.erase("startPoint");
    level["waves"][0]["animals"][0]["kind"] = "Unicorn";
    assets.write("levels/level01.json", level);
    // The text would turn up in the output if the terrain were checked in spite of the load
    // errors.
    CommandRun run = runCheck(assets.dir(), {"never printed"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.terrainCalls, 0);
    // Both faults are in one file and both are listed, so reading must go on after the first
    // error.
    EXPECT_EQ(run.output, "levels/level01.json: level 1: startPoint: missing\n"
                          "levels/level01.json: level 1: waves[0].animals[0].kind: unknown animal kind "
                          "\"Unicorn\"\n"
                          "assets refused: 2 errors\n");
}

// Numbers the engine cannot play at 60 frames a second, or that would take minutes or gigabytes to build,
// are refused by the reader with the allowed range, before the terrain check (which builds the themes)
// runs. The ranges (DataLimits): theme size 50..500 m, hills 0..50 m, trees and rocks 0..500 each; animal
// length, height and width up to 20 m, speeds 0..40 m/s, health up to 100000; damage 0..100000, price
// 0..10000000, reward 0..1000000, the level that needs a gun 0..500; level 1..500, up to 20 waves, 40 animals
// a wave and 150 a level, an animal's alarm distance 0..500 m, 8 predator and 8 crossing spawners, times
// 0..3600 s, a spawn every 1 to 3600 s, trigger radius up to 50 m, intro camera 0..500 m above the ground,
// fog density 0..1.
struct OutOfRange {
    const char* what;
    const char* file; // "levels/level01.json" starts from baseLevel(1), the others from the shipped file
    std::function<void(json&)> mutate;
    // The complete error lines in the order they are printed, without the closing count, which
    // refusedOutput adds.
    std::vector<std::string> errors;
};

// The remainder keeps the first coordinate between 0 and 49 whatever the count, so a long list
// breaks a limit on numbers of animals and not one on positions.
json animals(int count) {
    json list = json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(json{{"kind", "Wild boar"}, {"at", json::array({i % 50, 10})}});
    return list;
}

// The texts are compared in full, so a row has to list every rule it breaks. 10,000 animals in the
// first wave are over that wave's 40 and, with the one boar of the second wave, make 10,001
// against the level's 150: two errors.
const OutOfRange outOfRange[] = {
    // A grid of 50,001 samples a side overflowed an int, then asked for gigabytes.
    {"a terrain 100 km wide",
     "themes.json",
     [](json& j) { j["themes"][0]["size"] = 100000; },
     {"themes.json: themes[0].size: must be from 50 to 500"}},
    {"a terrain 20 km wide",
     "themes.json",
     [](json& j) { j["themes"][1]["size"] = 20000; },
     {"themes.json: themes[1].size: must be from 50 to 500"}},
    {"a terrain a million km wide",
     "themes.json",
     [](json& j) { j["themes"][2]["size"] = 1e9; },
     {"themes.json: themes[2].size: must be from 50 to 500"}},
    {"hills higher than a mountain",
     "themes.json",
     [](json& j) { j["themes"][0]["hills"] = 1e30; },
     {"themes.json: themes[0].hills: must be from 0 to 50"}},
    {"a million trees",
     "themes.json",
     [](json& j) { j["themes"][0]["trees"] = 1000000; },
     {"themes.json: themes[0].trees: must be from 0 to 500"}},
    {"2^31 rocks",
     "themes.json",
     [](json& j) { j["themes"][1]["rocks"] = 2147483648LL; },
     {"themes.json: themes[1].rocks: must be from 0 to 500"}},
    {"100,000 trees",
     "themes.json",
     [](json& j) { j["themes"][2]["trees"] = 100000; },
     {"themes.json: themes[2].trees: must be from 0 to 500"}},
    {"fog as thick as a wall",
     "themes.json",
     [](json& j) { j["themes"][0]["fog"]["density"] = 50; },
     {"themes.json: themes[0].fog.density: must be from 0 to 1"}},
    {"an animal a kilometre long",
     "animals.json",
     [](json& j) { j["animals"][0]["length"] = 1000; },
     {"animals.json: animals[0].length: must be more than 0 and at most 20"}},
    {"an animal faster than sound",
     "animals.json",
     [](json& j) { j["animals"][1]["runSpeed"] = 1e9; },
     {"animals.json: animals[1].runSpeed: must be from 0 to 40"}},
    {"an animal that cannot die",
     "animals.json",
     [](json& j) { j["animals"][2]["health"] = 1e12; },
     {"animals.json: animals[2].health: must be more than 0 and at most 100000"}},
    {"a gun's damage beyond an int",
     "guns.json",
     [](json& j) { j["guns"][0]["damage"] = 4294967296LL; },
     {"guns.json: guns[0].damage: must be from 0 to 100000"}},
    {"a gun needed after the last level there can be",
     "guns.json",
     [](json& j) { j["guns"][2]["neededFrom"] = 501; },
     {"guns.json: guns[2].neededFrom: must be from 0 to 500"}},
    {"an animal that hears the hunter a kilometre off",
     "levels/level01.json",
     [](json& l) { l["waves"][0]["animals"][0]["alertDistance"] = 1000; },
     {"levels/level01.json: level 1: waves[0].animals[0].alertDistance: must be from 0 to 500"}},
    {"a price no player can pay",
     "guns.json",
     [](json& j) { j["guns"][1]["price"] = 2147483647; },
     {"guns.json: guns[1].price: must be from 0 to 10000000"}},
    // Coins add up: a reward near the top of an int would overflow the player's total.
    {"a reward near the top of an int",
     "rewards.json",
     [](json& j) { j["LevelRewardvalues"][0] = 2147483647; },
     {"rewards.json: LevelRewardvalues[0]: must be from 0 to 1000000"}},
    {"a wave of 10,000 animals",
     "levels/level01.json",
     [](json& l) { l["waves"][0]["animals"] = animals(10000); },
     {"levels/level01.json: level 1: waves[0].animals: 10000 entries, must be at most 40",
      "levels/level01.json: level 1: waves: 10001 animals in the waves and the running loop together, must "
      "be "
      "at most 150"}},
    {"more animals over the waves than a level holds",
     "levels/level01.json",
     [](json& l) {
         // 4 x 38 = 152 animals: each wave is under its own limit of 40, so just the level's total
         // of 150 is broken. baseLevel has two waves; assigning to a json array past its end adds
         // the other two.
         for (int w = 0; w < 4; ++w)
             l["waves"][w] = json{{"animals", animals(38)}};
     },
     {"levels/level01.json: level 1: waves: 152 animals in the waves and the running loop together, must be "
      "at most 150"}},
    {"a running loop of 500 animals",
     "levels/level01.json",
     [](json& l) {
         // The 500 break the loop's own limit, and with baseLevel's three and one in the waves the
         // total is 504, which breaks the second.
         l["runningLoop"] = json{{"entrance", {-60, 30}}, {"exit", {60, 30}}, {"animals", animals(500)}};
     },
     {"levels/level01.json: level 1: runningLoop.animals: 500 entries, must be at most 150",
      "levels/level01.json: level 1: waves: 504 animals in the waves and the running loop together, must be "
      "at most 150"}},
    {"21 waves",
     "levels/level01.json",
     [](json& l) {
         // Adds 19 waves of one animal to baseLevel's two. The total is 4 + 19 = 23 animals, far
         // below 150, so the number of waves is the one fault.
         while (l["waves"].size() < 21)
             l["waves"].push_back(json{{"animals", animals(1)}});
     },
     {"levels/level01.json: level 1: waves: 21 entries, must be at most 20"}},
    {"nine predator spawners",
     "levels/level01.json",
     [](json& l) {
         // baseLevel has no spawners, so the list is made first. Nine is one more than allowed,
         // and the entries give nothing but a place, so no other number can be at fault.
         l["predatorSpawners"] = json::array();
         for (int i = 0; i < 9; ++i)
             l["predatorSpawners"].push_back(json{{"at", {40, 40}}});
     },
     {"levels/level01.json: level 1: predatorSpawners: 9 entries, must be at most 8"}},
    {"a predator every frame",
     "levels/level01.json",
     [](json& l) {
         // A delay of 0 lies just under the shortest allowed time of 1 second; this row tests the
         // lower end of a range where most others test the upper.
         l["predatorSpawners"] = json::array({json{{"at", {40, 40}}, {"spawnDelay", 0}}});
     },
     {"levels/level01.json: level 1: predatorSpawners[0].spawnDelay: must be from 1 to 3600"}},
    {"a countdown of 30 years",
     "levels/level01.json",
     [](json& l) {
         // baseLevel has no countdown, so the row switches it on together with the time.
         l["isTimeBasedLevel"] = true;
         l["timeToComplete"] = 1000000000;
     },
     {"levels/level01.json: level 1: timeToComplete: must be at most 3600"}},
    {"a loop that waits for ever",
     "levels/level01.json",
     [](json& l) {
         // 1e300 is a valid JSON number but far beyond what a float can hold, and it must still be
         // refused with the plain range message.
         l["runningLoop"] = json{
             {"entrance", {-60, 30}}, {"exit", {60, 30}}, {"activateDelay", 1e300}, {"animals", animals(1)}};
     },
     {"levels/level01.json: level 1: runningLoop.activateDelay: must be from 0 to 3600"}},
    {"an intro camera in orbit",
     "levels/level01.json",
     [](json& l) { l["intro"]["point_1"][1] = 1e6; },
     {"levels/level01.json: level 1: intro.point_1[1]: must be from 0 to 500"}},
    {"an intro leg of a day",
     "levels/level01.json",
     [](json& l) { l["intro"]["timeOfCamAnim"] = 86400; },
     {"levels/level01.json: level 1: intro.timeOfCamAnim: must be more than 0 and at most 3600"}},
    {"a trigger as wide as the map",
     "levels/level01.json",
     [](json& l) { l["waves"][1]["triggerRadius"] = 500; },
     {"levels/level01.json: level 1: waves[1].triggerRadius: must be more than 0 and at most 50"}},
    {"level number 100,000",
     "levels/level01.json",
     [](json& l) { l["level"] = 100000; },
     {"levels/level01.json: level: must be from 1 to 500"}},
};

TEST(CheckLevels, NumbersBeyondWhatThEnginePlaysAreRefusedBeforeAnythingIsBuilt) {
    for (const auto& c : outOfRange) {
        SCOPED_TRACE(c.what);
        // A new folder for each row, so that one row's broken file cannot show up in the next
        // row's errors.
        AssetFolder assets;
        const std::string file = c.file;
        // The scratch folder has no level file to read back, so level rows start from baseLevel;
        // the other files are there as copies and are changed from what ships.
        json j = file == "levels/level01.json" ? baseLevel(1) : assets.read(file);
        c.mutate(j);
        assets.write(file, j);
        // Rows that break another file still get a good level beside it, so the broken number is
        // the one fault there is to report.
        if (file != "levels/level01.json") assets.write("levels/level01.json", baseLevel(1));
        CommandRun run = runCheck(assets.dir(), {"the terrain was built"});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.terrainCalls, 0);
        EXPECT_EQ(run.output, refusedOutput(c.errors));
    }
}

// The other side of the table above: a value equal to its limit is allowed. The limits come from
// DataLimits, so the test follows when one is changed.
TEST(CheckLevels, TheLargestAllowedNumbersLoad) {
    AssetFolder assets;
    json themes = assets.read("themes.json");
    for (auto& t : themes["themes"]) {
        t["size"] = DataLimits::largestTheme;
        t["hills"] = DataLimits::highestHills;
        t["trees"] = DataLimits::mostTrees;
        t["rocks"] = DataLimits::mostRocks;
    }
    assets.write("themes.json", themes);
    json level = baseLevel(1);
    level["waves"] = json::array();
    // The fullest wave and the most waves in one level: 3 x 40 + 17 x 1 = 137 animals, still
    // within 150. If the limits change, check that this sum stays under the level's total.
    for (int w = 0; w < DataLimits::mostWaves; ++w)
        level["waves"].push_back(json{{"animals", animals(w < 3 ? DataLimits::mostAnimalsPerWave : 1)}});
    level["isTimeBasedLevel"] = true;
    level["timeToComplete"] = static_cast<int>(DataLimits::longestTime);
    assets.write("levels/level01.json", level);
    json rewards = assets.read("rewards.json");
    rewards["LevelRewardvalues"][0] = DataLimits::largestReward;
    assets.write("rewards.json", rewards);
    CommandRun run = runCheck(assets.dir(), {});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.terrainCalls, 1);
}

TEST(CheckLevels, TerrainErrorsRefuseACleanLoad) {
    AssetFolder assets;
    assets.write("levels/level01.json", baseLevel(1));
    // The data loads, so the terrain check runs once, and its error is printed, counted and turned
    // into exit code 1 just as a load error is.
    CommandRun run = runCheck(assets.dir(), {"levels/level01.json: level 1: escapePoint: not on the ground"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.terrainCalls, 1);
    EXPECT_EQ(run.output, "levels/level01.json: level 1: escapePoint: not on the ground\n"
                          "assets refused: 1 error\n");
}

TEST(CheckLevels, WithoutAFolderArgumentTheGamesOwnAssetsAreChecked) {
    AssetFolder assets;
    // Marks this folder. The last check finds the missing guns, which shows that the folder found
    // is this one and not the shipped assets.
    assets.writeText("guns.json", "{}");
    std::FILE* err = std::tmpfile();
    // The order of choice: the command's own argument wins over the --assets folder, and that one
    // is used when the argument is empty.
    EXPECT_EQ(checkLevelsFolder("/the/argument", assets.dir(), err), "/the/argument");
    EXPECT_EQ(checkLevelsFolder("", assets.dir(), err), assets.dir()) << "--assets";
    ::setenv("ZEPHRALLO_ASSETS", assets.dir().c_str(), 1);
    // With both empty, the environment variable set above decides. The result is kept in a string
    // so that the variable can be removed at once and does not reach later tests in this process.
    const std::string found = checkLevelsFolder("", "", err);
    ::unsetenv("ZEPHRALLO_ASSETS");
    EXPECT_EQ(found, assets.dir());
    std::fclose(err);
    CommandRun run = runCheck(found, {});
    EXPECT_EQ(run.code, 1);
    EXPECT_THAT(run.output, HasSubstr("guns.json: guns: missing\n"));
}

TEST(CheckLevels, AFolderThatIsNotThereIsNamedAndNothingIsChecked) {
    std::FILE* err = std::tmpfile();
    // An empty result means that no folder was found; the reason goes to err.
    EXPECT_EQ(checkLevelsFolder("", "/no/such/assets", err), "");
    std::rewind(err);
    char line[512] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, err));
    std::fclose(err);
    // fgets keeps the line break, so the expected text ends with one.
    EXPECT_STREQ(line, "no assets folder to check (looked in /no/such/assets (--assets))\n");
}

} // namespace
} // namespace zeph::test

namespace zeph::test {
namespace {

struct ProcessRun {
    // Stays -1 when the process cannot be started.
    int code = -1;
    std::string output;
};

// The command as a designer runs it: the game binary, its stdout, its exit code.
ProcessRun runBinary(const std::string& arguments) {
    ProcessRun run;
    // popen hands over just the standard output, so 2>&1 joins the error output to it and messages
    // from both end up in the text.
    const std::string command = std::string(ZEPHRALLO_BINARY) + " check-levels " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    // Reads to the end before pclose, which waits for the process: with nobody reading, a process
    // that filled the pipe would never finish.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, so the code has to be unpacked. A process
    // ended by a signal has no exit code and gives -1.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CheckLevelsCommand, TheShippedDataPassesOnItsTerrain) {
    // Without an argument the binary finds its assets itself. The test looks only for the start of
    // the summary, so designers can add levels without changing it.
    ProcessRun run = runBinary("");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("assets OK: "));
}

TEST(CheckLevelsCommand, BrokenFilesAreRefusedWithEveryFaultNamed) {
    AssetFolder assets;
    json level = baseLevel(1);
    level["waves"][0]["animals"][0]["kind"] = "Zebra";
    assets.write("levels/level01.json", level);
    json empty = baseLevel(2);
    // Turns every animal of the second wave into a non-target, which leaves that wave with nothing
    // to hunt.
    for (auto& a : empty["waves"][1]["animals"])
        a["target"] = false;
    assets.write("levels/level02.json", empty);
    json rewards = assets.read("rewards.json");
    json three = baseLevel(3);
    assets.write("levels/level03.json", three);
    // Two rewards for three levels. Level 3 is sound in itself, but no reward is left for it, and
    // the error is expected under the level's file and not under rewards.json.
    rewards["LevelRewardvalues"] = json::array({100, 150});
    assets.write("rewards.json", rewards);

    ProcessRun run = runBinary(assets.dir());
    EXPECT_EQ(run.code, 1);
    EXPECT_THAT(run.output, HasSubstr("levels/level01.json: level 1: waves[0].animals[0].kind"));
    EXPECT_THAT(run.output, HasSubstr("levels/level02.json: level 2: waves[1]"));
    EXPECT_THAT(run.output, HasSubstr("levels/level03.json: level 3: level"));
    // The checks above look for parts of the text and would miss an extra error; the count of 3
    // rules that out.
    EXPECT_THAT(run.output, HasSubstr("assets refused: 3 errors"));
}

} // namespace
} // namespace zeph::test
