#include "AssetFolder.h"

#include "app/CheckLevels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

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

TEST(CheckLevels, AnEmptyFolderArgumentChecksTheDefaultAssets) {
    AssetFolder assets;
    assets.writeText("guns.json", "{}");
    ::setenv("ZEPHRALLO_ASSETS", assets.dir().c_str(), 1);
    CommandRun run = runCheck("", {});
    ::unsetenv("ZEPHRALLO_ASSETS");
    EXPECT_EQ(run.code, 1);
    EXPECT_THAT(run.output, HasSubstr("guns.json: guns: missing\n"));
}

} // namespace
} // namespace zeph::test
