#include "AssetFolder.h"

#include "app/CheckLevels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include <sys/wait.h>

namespace zeph::test {
namespace {

using ::testing::HasSubstr;

struct CommandRun {
    int code = -1;
    std::string output;
    int terrainCalls = 0;
};

CommandRun runCheck(const std::string& dir, std::vector<std::string> terrainErrors, bool withTerrain = true) {
    CommandRun run;
    std::FILE* out = std::tmpfile();
    TerrainCheck terrain;
    if (withTerrain)
        terrain = [&](const GameCatalog& c) {
            ++run.terrainCalls;
            EXPECT_FALSE(c.animals.empty()); // it sees the loaded catalogue
            return terrainErrors;
        };
    run.code = checkLevelsCommand(dir, terrain, out);
    std::rewind(out);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0)
        run.output.append(buffer, n);
    std::fclose(out);
    return run;
}

TEST(CheckLevels, CleanAssetsPassWithASummary) {
    AssetFolder assets;
    assets.write("levels/level01.json", baseLevel(1));
    assets.write("levels/level02.json", rescueLevel(2));
    CommandRun run = runCheck(assets.dir(), {});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.terrainCalls, 1);
    EXPECT_EQ(run.output, "assets OK: 2 levels, 6 animal kinds, 10 guns\n");

    std::filesystem::remove(assets.path("levels/level02.json"));
    run = runCheck(assets.dir(), {}, false);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.output, "assets OK: 1 level, 6 animal kinds, 10 guns\n");
}

TEST(CheckLevels, EveryLoadErrorIsPrintedAndTheTerrainIsNotChecked) {
    AssetFolder assets;
    json level = baseLevel(1);
    level.erase("startPoint");
    level["waves"][0]["animals"][0]["kind"] = "Unicorn";
    assets.write("levels/level01.json", level);
    CommandRun run = runCheck(assets.dir(), {"never printed"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.terrainCalls, 0);
    EXPECT_EQ(run.output, "levels/level01.json: level 1: startPoint: missing\n"
                          "levels/level01.json: level 1: waves[0].animals[0].kind: unknown animal kind "
                          "\"Unicorn\"\n"
                          "assets refused: 2 errors\n");
}

TEST(CheckLevels, TerrainErrorsRefuseACleanLoad) {
    AssetFolder assets;
    assets.write("levels/level01.json", baseLevel(1));
    CommandRun run = runCheck(assets.dir(), {"levels/level01.json: level 1: escapePoint: not on the ground"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.terrainCalls, 1);
    EXPECT_EQ(run.output, "levels/level01.json: level 1: escapePoint: not on the ground\n"
                          "assets refused: 1 error\n");
}

TEST(CheckLevels, WithoutAFolderArgumentTheGamesOwnAssetsAreChecked) {
    AssetFolder assets;
    assets.writeText("guns.json", "{}");
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(checkLevelsFolder("/the/argument", assets.dir(), err), "/the/argument");
    EXPECT_EQ(checkLevelsFolder("", assets.dir(), err), assets.dir()) << "--assets";
    ::setenv("ZEPHRALLO_ASSETS", assets.dir().c_str(), 1);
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
    EXPECT_EQ(checkLevelsFolder("", "/no/such/assets", err), "");
    std::rewind(err);
    char line[512] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, err));
    std::fclose(err);
    EXPECT_STREQ(line, "no assets folder to check (looked in /no/such/assets (--assets))\n");
}

} // namespace
} // namespace zeph::test

namespace zeph::test {
namespace {

struct ProcessRun {
    int code = -1;
    std::string output;
};

// The command as a designer runs it: the game binary, its stdout, its exit code.
ProcessRun runBinary(const std::string& arguments) {
    ProcessRun run;
    const std::string command = std::string(ZEPHRALLO_BINARY) + " check-levels " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CheckLevelsCommand, TheShippedDataPassesOnItsTerrain) {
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
    for (auto& a : empty["waves"][1]["animals"])
        a["target"] = false;
    assets.write("levels/level02.json", empty);
    json rewards = assets.read("rewards.json");
    json three = baseLevel(3);
    assets.write("levels/level03.json", three);
    rewards["LevelRewardvalues"] = json::array({100, 150});
    assets.write("rewards.json", rewards);

    ProcessRun run = runBinary(assets.dir());
    EXPECT_EQ(run.code, 1);
    EXPECT_THAT(run.output, HasSubstr("levels/level01.json: level 1: waves[0].animals[0].kind"));
    EXPECT_THAT(run.output, HasSubstr("levels/level02.json: level 2: waves[1]"));
    EXPECT_THAT(run.output, HasSubstr("levels/level03.json: level 3: level"));
    EXPECT_THAT(run.output, HasSubstr("assets refused: 3 errors"));
}

} // namespace
} // namespace zeph::test
