/*
 * Loads small asset folders and checks what ends up in the catalogue or which error lines come
 * back. Each test starts from a valid AssetFolder, writes level files built by helpers such as
 * baseLevel, and breaks something on purpose. Two tables hold most of the faults, one for level
 * files and one for the shared data files, and a loop runs each row in a folder of its own. The
 * expected lines name file, level and field in full, so a reworded message must be changed here as
 * well. Other tests cover lookups, faults that span several files, and the rule that a refused
 * load changes nothing.
 */
#include "AssetFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace zeph::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Puts each error on its own line in a failure message; an empty list gives an empty string.
std::string lines(const std::vector<std::string>& errors) {
    std::string s;
    for (const auto& e : errors)
        s += "\n  " + e;
    return s;
}

// One level of each kind, numbered 1 to 4 because a gap in the numbers is itself an error. Fields
// the helpers leave out are checked too, which pins down their defaults.
TEST(LevelData, AValidLevelOfEachKindLoadsWithItsFields) {
    AssetFolder assets;
    assets.write("levels/level01.json", baseLevel(1));
    assets.write("levels/level02.json", rescueLevel(2));
    assets.write("levels/level03.json", runningLoopLevel(3));
    assets.write("levels/level04.json", triggeredLevel(4));
    GameCatalog c;
    auto errors = assets.load(c);
    // Ends the test when the load is refused, since the checks below would then read levels that
    // are not there.
    ASSERT_THAT(errors, IsEmpty()) << lines(errors);
    ASSERT_EQ(c.levels.size(), 4u);

    const LevelData* l = c.level(1);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->file, "levels/level01.json");
    EXPECT_EQ(l->theme, "forest");
    EXPECT_EQ(l->levelDescription, "Hunt the deer and the boar.");
    EXPECT_TRUE(l->isJoyStickEnable);
    EXPECT_FALSE(l->isArrowsEnable);
    EXPECT_TRUE(l->canAlertAnimal); // default
    EXPECT_FLOAT_EQ(l->startPoint.x, 0.0f);
    // A ground point is written as two numbers, x and then z; its second number must land in z and
    // not in a height.
    EXPECT_FLOAT_EQ(l->startPoint.z, -40.0f);
    ASSERT_TRUE(l->escapePoint);
    EXPECT_FLOAT_EQ(l->escapePoint->z, 60.0f);
    ASSERT_TRUE(l->intro);
    EXPECT_EQ(l->intro->point_1, Vec3(0.0f, 8.0f, -50.0f));
    // The middle camera point may be left out, while a row in the table of broken levels shows
    // that point_3 may not.
    EXPECT_FALSE(l->intro->point_2);
    EXPECT_FLOAT_EQ(l->intro->timeOfCamAnim, 4.0f);
    EXPECT_FALSE(l->fog);
    ASSERT_EQ(l->waves.size(), 2u);
    const auto& deer = l->waves[0].animals;
    ASSERT_EQ(deer.size(), 3u);
    EXPECT_EQ(deer[0].kind, "Whitetail deer");
    EXPECT_EQ(deer[0].start, "eating");
    // Because escape is the default goal, even an animal that names no goal makes the level need
    // an escapePoint.
    EXPECT_EQ(deer[0].goal, "escape"); // default
    EXPECT_FLOAT_EQ(deer[0].yaw, 90.0f);
    EXPECT_FLOAT_EQ(deer[1].at.x, -12.0f);
    EXPECT_FLOAT_EQ(deer[1].at.z, 25.0f);
    EXPECT_EQ(deer[1].goal, "none");
    EXPECT_TRUE(deer[1].target);
    EXPECT_FALSE(deer[2].target);
    const auto& boar = l->waves[1].animals.at(0);
    EXPECT_EQ(boar.goal, "toPoint");
    ASSERT_TRUE(boar.toPoint);
    EXPECT_FLOAT_EQ(boar.toPoint->x, 30.0f);

    const LevelData* rescue = c.level(2);
    ASSERT_NE(rescue, nullptr);
    EXPECT_TRUE(rescue->isSaveVictimLevel);
    EXPECT_EQ(rescue->totalTaregts, 3);
    EXPECT_EQ(rescue->timeToComplete, 60);
    ASSERT_TRUE(rescue->victim);
    EXPECT_FLOAT_EQ(rescue->victim->triggerRadius, 3.0f); // default
    ASSERT_EQ(rescue->predatorSpawners.size(), 1u);
    EXPECT_EQ(rescue->predatorSpawners[0].kind, "Grey wolf");
    EXPECT_EQ(rescue->predatorSpawners[0].maxAlive, 4);

    const LevelData* loop = c.level(3);
    ASSERT_NE(loop, nullptr);
    ASSERT_TRUE(loop->runningLoop);
    EXPECT_EQ(loop->runningLoop->animals.size(), 3u);
    EXPECT_FLOAT_EQ(loop->runningLoop->exit.x, 60.0f);
    // Two of the loop's three animals are targets, so the default of 2 can just be met; the table
    // below asks for 3 and is refused.
    EXPECT_EQ(loop->killRunningLoopAnimalsInt, 2); // default

    const LevelData* triggered = c.level(4);
    ASSERT_NE(triggered, nullptr);
    // Only the waves after the first need a trigger, so the second wave is the one to look at.
    ASSERT_TRUE(triggered->waves[1].trigger);
    EXPECT_FLOAT_EQ(triggered->waves[1].trigger->x, 15.0f);
    EXPECT_EQ(triggered->waveHelpStr, "Walk to the clearing");
}

// File names and level numbers are mixed up on purpose: b.json holds level 3 and c.json level 2.
// Lookup goes by the number inside the file, and the forest list comes back as 2, 3, which is not
// the order of the names.
TEST(LevelData, LookupsFindByNameNumberAndTheme) {
    AssetFolder assets;
    assets.write("levels/b.json", baseLevel(3));
    assets.write("levels/a.json", rescueLevel(1));
    assets.write("levels/c.json", baseLevel(2));
    GameCatalog c;
    ASSERT_THAT(assets.load(c), IsEmpty());
    EXPECT_EQ(c.level(3)->file, "levels/b.json");
    EXPECT_EQ(c.level(4), nullptr);
    EXPECT_EQ(c.level(0), nullptr);
    auto forest = c.levelsOf("forest");
    ASSERT_EQ(forest.size(), 2u);
    EXPECT_EQ(forest[0]->level, 2);
    EXPECT_EQ(forest[1]->level, 3);
    EXPECT_EQ(c.levelsOf("snow").size(), 1u);
    EXPECT_TRUE(c.levelsOf("swamp").empty());
    ASSERT_NE(c.animal("Grey wolf"), nullptr);
    // Names must match in case as well; a near miss gives null and not the closest entry.
    EXPECT_EQ(c.animal("grey wolf"), nullptr);
    ASSERT_NE(c.theme("desert"), nullptr);
    EXPECT_EQ(c.theme("desert")->scene, "Ingame_Desert");
    EXPECT_EQ(c.theme("Desert"), nullptr);
}

TEST(LevelData, AnEmptyOrAbsentLevelsFolderLoadsNoLevels) {
    AssetFolder assets;
    GameCatalog c;
    EXPECT_THAT(assets.load(c), IsEmpty());
    EXPECT_TRUE(c.levels.empty());
    // The shared data files are loaded even when there is no level to go with them.
    EXPECT_EQ(c.guns.size(), 10u);

    // remove() deletes a folder only when it is empty, which holds here because no level was
    // written. The second load then meets an absent folder and must treat it like an empty one.
    std::filesystem::remove(assets.path("levels"));
    EXPECT_THAT(assets.load(c), IsEmpty());
}

TEST(LevelData, OnlyJsonFilesInTheLevelsFolderAreRead) {
    AssetFolder assets;
    assets.write("levels/level01.json", baseLevel(1));
    assets.writeText("levels/notes.txt", "not a level {");
    assets.writeText("levels/level02.json.bak", "{");
    GameCatalog c;
    EXPECT_THAT(assets.load(c), IsEmpty());
    EXPECT_EQ(c.levels.size(), 1u);
}

// The level comes from a function, so each row changes a fresh copy and no fault carries over to
// the next row.
struct LevelCase {
    const char* what;
    std::function<json()> level;
    std::function<void(json&)> mutate;
    std::string error; // the whole line after "levels/level01.json: "
};

// Each row makes one fault in a level that is otherwise valid. Messages begin with the level
// number once that is usable, so the row with number 0 goes straight to the field. The first row
// needs no change: 31 is already one past the 30 rewards.
const LevelCase levelCases[] = {
    {"a level number outside the reward table", [] { return baseLevel(31); }, [](json&) {},
     "level 31: level: no reward: rewards.json LevelRewardvalues has 30 entries"},
    {"a level number below 1", [] { return baseLevel(); }, [](json& l) { l["level"] = 0; },
     "level: must be from 1 to 500"},
    {"an unknown animal kind", [] { return baseLevel(); },
     [](json& l) { l["waves"][1]["animals"][0]["kind"] = "Unicorn"; },
     "level 1: waves[1].animals[0].kind: unknown animal kind \"Unicorn\""},
    {"a wave with no targets", [] { return baseLevel(); },
     [](json& l) { l["waves"][1]["animals"][0]["target"] = false; }, "level 1: waves[1].animals: no target"},
    {"a wave with no animals at all", [] { return baseLevel(); },
     [](json& l) { l["waves"][0]["animals"] = json::array(); }, "level 1: waves[0].animals: no target"},
    {"a level with no wave", [] { return baseLevel(); }, [](json& l) { l.erase("waves"); },
     "level 1: waves: no wave"},
    {"a level with an empty wave list", [] { return baseLevel(); },
     [](json& l) { l["waves"] = json::array(); }, "level 1: waves: no wave"},
    {"a wave list that is not a list", [] { return baseLevel(); },
     [](json& l) { l["waves"] = json::object(); }, "level 1: waves: expected a list, found object"},
    {"a missing start point", [] { return baseLevel(); }, [](json& l) { l.erase("startPoint"); },
     "level 1: startPoint: missing"},
    {"an escape goal with no escape point", [] { return baseLevel(); },
     [](json& l) { l.erase("escapePoint"); },
     "level 1: escapePoint: missing (waves[0].animals[0] has goal escape)"},
    {"an unknown field in the level", [] { return baseLevel(); },
     [](json& l) { l["levelDescripton"] = "typo"; }, "level 1: levelDescripton: unknown field"},
    {"an unknown field in an animal", [] { return baseLevel(); },
     [](json& l) { l["waves"][0]["animals"][1]["taget"] = false; },
     "level 1: waves[0].animals[1].taget: unknown field"},
    {"an unknown theme", [] { return baseLevel(); }, [](json& l) { l["theme"] = "swamp"; },
     "level 1: theme: unknown theme \"swamp\""},
    {"an unknown start animation", [] { return baseLevel(); },
     [](json& l) { l["waves"][0]["animals"][0]["start"] = "graze"; },
     "level 1: waves[0].animals[0].start: unknown start animation \"graze\" (idle, walk, jump, run, dead, "
     "eating, idleLeftLeg, attack, directAttack)"},
    {"an unknown goal", [] { return baseLevel(); },
     [](json& l) { l["waves"][0]["animals"][1]["goal"] = "hide"; },
     "level 1: waves[0].animals[1].goal: unknown goal \"hide\" (escape, attack, toPoint, none)"},
    {"a toPoint goal without toPoint", [] { return baseLevel(); },
     [](json& l) { l["waves"][1]["animals"][0].erase("toPoint"); },
     "level 1: waves[1].animals[0].toPoint: missing (required for goal toPoint)"},
    {"a time-based level without time", [] { return baseLevel(); },
     [](json& l) { l["isTimeBasedLevel"] = true; },
     "level 1: timeToComplete: must be more than 0 in a time-based level"},
    {"a rescue level with a negative time", [] { return rescueLevel(1); },
     [](json& l) { l["timeToComplete"] = -5; },
     "level 1: timeToComplete: must be more than 0 in a rescue level"},
    {"a rescue level without a victim", [] { return rescueLevel(1); }, [](json& l) { l.erase("victim"); },
     "level 1: victim: missing (required in a rescue level)"},
    {"a rescue level counting one target", [] { return rescueLevel(1); },
     [](json& l) { l["totalTaregts"] = 1; }, "level 1: totalTaregts: must be 2 or more in a rescue level"},
    {"a rescue level without its countdown", [] { return rescueLevel(1); },
     [](json& l) { l["isTimeBasedLevel"] = false; },
     "level 1: isTimeBasedLevel: must be true in a rescue level (it ends when its time runs out)"},
    {"a running-loop level without its loop", [] { return runningLoopLevel(1); },
     [](json& l) { l.erase("runningLoop"); },
     "level 1: runningLoop: missing (required in a running-loop level)"},
    {"a running loop with too few targets", [] { return runningLoopLevel(1); },
     [](json& l) { l["killRunningLoopAnimalsInt"] = 3; },
     "level 1: runningLoop.animals: 2 targets, fewer than killRunningLoopAnimalsInt (3)"},
    {"a triggered level whose second wave has no trigger", [] { return triggeredLevel(1); },
     [](json& l) { l["waves"][1].erase("trigger"); },
     "level 1: waves[1].trigger: missing (required after the first wave of a triggered level)"},
    {"no intro while the level camera shows", [] { return baseLevel(); }, [](json& l) { l.erase("intro"); },
     "level 1: intro: missing (required unless dontShowLevelCamera)"},
    {"an intro without its last point", [] { return baseLevel(); },
     [](json& l) { l["intro"].erase("point_3"); }, "level 1: intro.point_3: missing"},
    {"a negative trigger radius", [] { return triggeredLevel(1); },
     [](json& l) { l["waves"][1]["triggerRadius"] = -1; },
     "level 1: waves[1].triggerRadius: must be more than 0 and at most 50"},
    {"a negative spawn delay", [] { return rescueLevel(1); },
     [](json& l) { l["predatorSpawners"][0]["spawnDelay"] = -2.5; },
     "level 1: predatorSpawners[0].spawnDelay: must be from 1 to 3600"},
    {"a spawner that may keep no animal alive", [] { return rescueLevel(1); },
     [](json& l) { l["predatorSpawners"][0]["maxAlive"] = 0; },
     "level 1: predatorSpawners[0].maxAlive: must be from 1 to 32"},
    {"a spawner capped beyond what a scene carries", [] { return baseLevel(); },
     [](json& l) {
         // json::array makes a list with one element, and the inner braces become an object
         // because each pair starts with a string. The cap of 33 is one above the largest allowed.
         l["crossingSpawners"] = json::array({{{"from", {0, 0}}, {"to", {10, 10}}, {"maxAlive", 33}}});
     },
     "level 1: crossingSpawners[0].maxAlive: must be from 1 to 32"},
    {"a point outside the terrain", [] { return baseLevel(); },
     [](json& l) {
         // Half a metre beyond the forest's edge at -100, so the check has to compare fractions
         // and not rounded metres.
         l["waves"][0]["animals"][2]["at"] = json::array({10, -100.5});
     },
     "level 1: waves[0].animals[2].at: outside the forest terrain (-100..100 m on x and z)"},
    {"an intro point outside the terrain", [] { return baseLevel(); },
     [](json& l) {
         // Camera points have three numbers with the height in the middle. Here x is 130, past the
         // limit of 100, and the message speaks of x and z only.
         l["intro"]["point_1"] = json::array({130, 5, 0});
     },
     "level 1: intro.point_1: outside the forest terrain (-100..100 m on x and z)"},
    {"an unknown fog mode", [] { return baseLevel(); },
     [](json& l) {
         // The accepted names are spelt "exponintial" and "exponintialSquared", so the usual
         // spelling is refused. Data files must use the names exactly as the message lists them.
         l["fog"] = json{{"mode", "exponential"}};
     },
     "level 1: fog.mode: unknown fog mode \"exponential\" (linear, exponintial, exponintialSquared)"},
    {"a colour component above 1", [] { return baseLevel(); },
     [](json& l) {
         // Only the green value is out of range, and the message covers the colour as a whole
         // without giving an index.
         l["sky"] = json::array({0.5, 1.5, 0.5});
     },
     "level 1: sky: colour components must lie in 0..1"},
    {"a colour with two components", [] { return baseLevel(); },
     [](json& l) {
         // A colour needs three or four numbers; with two, it is the shape that gets reported and
         // not the values.
         l["sky"] = json::array({0.5, 0.5});
     },
     "level 1: sky: expected a colour [r, g, b] or [r, g, b, a], found array"},
    {"a point with three numbers", [] { return baseLevel(); },
     [](json& l) {
         // Three numbers suit a camera point but not a ground point, which takes x and z only.
         // Dropping the surplus number silently would read the 2 as z.
         l["startPoint"] = json::array({1, 2, 3});
     },
     "level 1: startPoint: expected a point [x, z], found array"},
    {"a number given as text", [] { return baseLevel(); },
     [](json& l) { l["waves"][0]["animals"][0]["yaw"] = "north"; },
     "level 1: waves[0].animals[0].yaw: expected a number, found string"},
    {"a number too large for the game", [] { return baseLevel(); },
     [](json& l) { l["waves"][0]["animals"][0]["yaw"] = 1e39; },
     "level 1: waves[0].animals[0].yaw: not a finite number"},
    {"a whole number too large for the game", [] { return baseLevel(); },
     [](json& l) { l["totalTaregts"] = 5000000000LL; }, "level 1: totalTaregts: must be at most 150"},
    {"a fraction where a whole number belongs", [] { return baseLevel(); },
     [](json& l) { l["timeToComplete"] = 30.5; },
     "level 1: timeToComplete: expected a whole number, found number"},
    {"a flag given as a number", [] { return baseLevel(); }, [](json& l) { l["isInfraRedLevel"] = 1; },
     "level 1: isInfraRedLevel: expected true or false, found number"},
    {"an intro that is not an object", [] { return baseLevel(); }, [](json& l) { l["intro"] = true; },
     "level 1: intro: expected an object, found boolean"},
    {"an escape point of the wrong shape", [] { return baseLevel(); }, [](json& l) { l["escapePoint"] = 5; },
     "level 1: escapePoint: expected a point [x, z], found number"},
    {"a wave that is not an object", [] { return baseLevel(); }, [](json& l) { l["waves"][1] = "boar"; },
     "level 1: waves[1]: expected an object, found string"},
};

TEST(LevelData, BrokenLevelsAreRefusedNamingFileLevelAndField) {
    for (const auto& c : levelCases) {
        SCOPED_TRACE(c.what);
        AssetFolder assets;
        json level = c.level();
        c.mutate(level);
        assets.write("levels/level01.json", level);
        auto errors = assets.load();
        // Exactly the one fault: a mistake must not bring a tail of follow-on errors.
        EXPECT_THAT(errors, ElementsAre("levels/level01.json: " + c.error)) << lines(errors);
    }
}

// Covers text the parser itself rejects, and text that parses but is not an object. 1e999
// overflows in the parser, whereas the 1e39 in the table above parses as a double and is refused
// only later, being too large for a float.
TEST(LevelData, BadJsonIsRefusedWithTheParserMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\"level\": 1,,}",
         "levels/level01.json: bad JSON: [json.exception.parse_error.101] parse error at line 1"},
        {"", "levels/level01.json: bad JSON: [json.exception.parse_error.101]"},
        {"{\"level\": 1e999}",
         "levels/level01.json: bad JSON: [json.exception.out_of_range.406] number overflow"},
        {"[1, 2]", "levels/level01.json: expected an object, found array"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        AssetFolder assets;
        assets.writeText("levels/level01.json", text);
        auto errors = assets.load();
        ASSERT_EQ(errors.size(), 1u) << lines(errors);
        // Only the beginning is compared, because the parser goes on with details in its own
        // words.
        EXPECT_THAT(errors[0], StartsWith(error));
    }
}

// Works on text because a json object keeps one value per key, so a repeated key could not be
// written through it.
TEST(LevelData, AKeyGivenTwiceIsRefusedWithItsPath) {
    AssetFolder assets;
    std::string text = baseLevel(2).dump();
    // The second "target" of the deer would silently win over the first.
    auto at = text.find("\"kind\":\"Whitetail deer\"");
    ASSERT_NE(at, std::string::npos);
    text.insert(at, "\"target\":true,\"target\":false,");
    assets.writeText("levels/level01.json", text);
    assets.writeText("rewards.json", R"({"LevelRewardvalues": [1, 2, 3], "LevelRewardvalues": [1, 2]})");
    // The path leads to the repeated key itself, down to the wave and the animal. The shared file
    // is reported before the level file.
    EXPECT_THAT(assets.load(),
                ElementsAre("rewards.json: LevelRewardvalues: given twice (only the last would count)",
                            "levels/level01.json: level 2: waves[0].animals[0].target: given twice (only the "
                            "last would count)"));
}

// The first file keeps the number and the one read after it gets the error, which names the other
// so that both can be found.
TEST(LevelData, ADuplicateLevelNumberNamesBothFiles) {
    AssetFolder assets;
    assets.write("levels/level01.json", baseLevel(1));
    assets.write("levels/level02.json", baseLevel(1));
    EXPECT_THAT(
        assets.load(),
        ElementsAre("levels/level02.json: level 1: level: number 1 is also used by levels/level01.json"));
}

// Each missing number gets a line of its own: with levels 1 and 4 present, 2 and 3 are reported.
TEST(LevelData, ALevelNumberLeftOutIsRefused) {
    AssetFolder assets;
    assets.write("levels/level01.json", baseLevel(1));
    assets.write("levels/level04.json", baseLevel(4));
    EXPECT_THAT(assets.load(),
                ElementsAre("levels: level 2: missing (the levels run from 1 to 4 without a gap)",
                            "levels: level 3: missing (the levels run from 1 to 4 without a gap)"));
    // A level that is refused for its own fault is not reported missing as well.
    json broken = baseLevel(2);
    broken.erase("startPoint");
    assets.write("levels/level02.json", broken);
    // Fills the other gap, so that level 2 alone is in question. It exists but is refused, and a
    // second line calling it missing would mislead.
    assets.write("levels/level03.json", baseLevel(3));
    EXPECT_THAT(assets.load(), ElementsAre("levels/level02.json: level 2: startPoint: missing"));
}

// Spreads six faults over four files: three in level01, one each in level02 and level03, and one
// in the rewards. Neither a file that does not parse nor a refused reward table may hide the
// faults of the others.
TEST(LevelData, EveryErrorOfEveryFileIsReported) {
    AssetFolder assets;
    json a = baseLevel(1);
    a["waves"][0]["animals"][0]["kind"] = "Unicorn";
    a.erase("startPoint");
    a["extra"] = true;
    assets.write("levels/level01.json", a);
    assets.writeText("levels/level02.json", "{");
    json b = baseLevel(3);
    b["theme"] = "swamp";
    assets.write("levels/level03.json", b);
    json rewards = assets.read("rewards.json");
    // Index 4 is the reward of level 5, which no level here uses; the table is checked as a whole
    // and not only where it is needed.
    rewards["LevelRewardvalues"][4] = -1;
    assets.write("rewards.json", rewards);

    auto errors = assets.load();
    EXPECT_THAT(errors,
                Contains("levels/level01.json: level 1: waves[0].animals[0].kind: unknown animal kind "
                         "\"Unicorn\""));
    EXPECT_THAT(errors, Contains("levels/level01.json: level 1: startPoint: missing"));
    EXPECT_THAT(errors, Contains("levels/level01.json: level 1: extra: unknown field"));
    EXPECT_THAT(errors, Contains(StartsWith("levels/level02.json: bad JSON: ")));
    EXPECT_THAT(errors, Contains("levels/level03.json: level 3: theme: unknown theme \"swamp\""));
    EXPECT_THAT(errors, Contains("rewards.json: LevelRewardvalues[4]: must be from 0 to 1000000"));
    // The checks above accept any order, so the count is what rules out additional errors.
    EXPECT_EQ(errors.size(), 6u) << lines(errors);
}

// A load either takes effect as a whole or not at all. The gun file changed here is valid, and
// still its new damage must not reach the catalogue while a level is refused.
TEST(LevelData, ARefusedLoadLeavesTheCatalogueUntouched) {
    AssetFolder assets;
    assets.write("levels/level01.json", baseLevel(1));
    GameCatalog c;
    // A good load comes first, so that there is something the refused one could damage.
    ASSERT_THAT(assets.load(c), IsEmpty());
    c.LevelRewardvalues.push_back(12345); // a mark the refused load must not wipe

    json broken = baseLevel(2);
    broken["waves"][0]["animals"][0]["kind"] = "Unicorn";
    assets.write("levels/level02.json", broken);
    json guns = assets.read("guns.json");
    guns["guns"][0]["damage"] = 999;
    assets.write("guns.json", guns);

    EXPECT_FALSE(assets.load(c).empty());
    EXPECT_EQ(c.levels.size(), 1u);
    EXPECT_EQ(c.guns.at(0).damage, 50);
    EXPECT_EQ(c.LevelRewardvalues.back(), 12345);

    // A clean load replaces everything, the mark included.
    std::filesystem::remove(assets.path("levels/level02.json"));
    ASSERT_THAT(assets.load(c), IsEmpty());
    EXPECT_EQ(c.guns.at(0).damage, 999);
    EXPECT_EQ(c.LevelRewardvalues.size(), 30u);
}

// Unlike the level rows, the errors are whole lines with the file name, and there may be several
// for one change.
struct FileCase {
    const char* what;
    const char* file;
    std::function<void(json&)> mutate;
    std::vector<std::string> errors;
};

// Each row edits one shipped file and counts on its contents: the themes stand in the order
// forest, snow, desert, and animals[1] is the whitetail deer. Reordering those files breaks the
// rows that go by index.
const FileCase fileCases[] = {
    {"an animal kind without run speed",
     "animals.json",
     [](json& j) { j["animals"][2].erase("runSpeed"); },
     {"animals.json: animals[2].runSpeed: missing"}},
    {"an animal kind of negative length",
     "animals.json",
     [](json& j) { j["animals"][0]["length"] = -3; },
     {"animals.json: animals[0].length: must be more than 0 and at most 20"}},
    {"an animal kind named twice",
     "animals.json",
     [](json& j) { j["animals"][3]["name"] = j["animals"][1]["name"]; },
     {"animals.json: animals[3].name: \"Whitetail deer\" is also animals[1]"}},
    {"no animal kinds",
     "animals.json",
     [](json& j) { j["animals"] = json::array(); },
     {"animals.json: animals: no animal kind"}},
    {"no guns", "guns.json", [](json& j) { j["guns"] = json::array(); }, {"guns.json: guns: no gun"}},
    {"a gun with a negative price",
     "guns.json",
     [](json& j) { j["guns"][4]["price"] = -10; },
     {"guns.json: guns[4].price: must be from 0 to 10000000"}},
    {"a misspelt top-level list",
     "guns.json",
     [](json& j) {
         // Moves the list to the key "gun". That gives two errors, since the required key is gone
         // and an unknown one has appeared.
         j = json{{"gun", j["guns"]}};
     },
     {"guns.json: guns: missing", "guns.json: gun: unknown field"}},
    {"a theme with the wrong scene",
     "themes.json",
     [](json& j) { j["themes"][1]["scene"] = "Ingame_Forest"; },
     {"themes.json: themes[1].scene: must be \"Ingame_Snow\" for snow"}},
    {"a theme missing",
     "themes.json",
     [](json& j) { j["themes"].erase(2); },
     {"themes.json: themes: no \"desert\" theme"}},
    {"a theme twice",
     "themes.json",
     [](json& j) { j["themes"].push_back(j["themes"][0]); },
     {"themes.json: themes[3].name: \"forest\" appears twice"}},
    {"a theme of no known kind",
     "themes.json",
     [](json& j) {
         // Lands at index 3, after the three known themes, which all stay in place; so no error
         // about a missing theme joins the one expected.
         j["themes"].push_back(json{{"name", "swamp"}, {"scene", "Ingame_Swamp"}});
     },
     {"themes.json: themes[3].name: unknown theme \"swamp\" (forest, snow, desert)"}},
    {"a theme's unknown fog mode",
     "themes.json",
     [](json& j) { j["themes"][0]["fog"]["mode"] = "thick"; },
     {"themes.json: themes[0].fog.mode: unknown fog mode \"thick\" (linear, exponintial, "
      "exponintialSquared)"}},
    {"a theme's terrain of no size",
     "themes.json",
     [](json& j) { j["themes"][2]["size"] = 0; },
     {"themes.json: themes[2].size: must be from 50 to 500"}},
    {"a theme's negative seed",
     "themes.json",
     [](json& j) { j["themes"][2]["seed"] = -1; },
     {"themes.json: themes[2].seed: must be a whole number from 0 to 4294967295"}},
    {"a negative reward",
     "rewards.json",
     [](json& j) { j["LevelRewardvalues"][0] = -100; },
     {"rewards.json: LevelRewardvalues[0]: must be from 0 to 1000000"}},
    {"a reward as text",
     "rewards.json",
     [](json& j) { j["LevelRewardvalues"][1] = "150"; },
     {"rewards.json: LevelRewardvalues[1]: expected a whole number, found string"}},
};

// The folder holds no level, which is valid in itself, so each error comes from the file that was
// changed. The lists are compared whole, order included.
TEST(LevelData, BrokenDataFilesAreRefusedNamingFileAndField) {
    for (const auto& c : fileCases) {
        SCOPED_TRACE(c.what);
        AssetFolder assets;
        json j = assets.read(c.file);
        c.mutate(j);
        assets.write(c.file, j);
        auto errors = assets.load();
        EXPECT_EQ(errors, c.errors) << lines(errors);
    }
}

// Each of the four shared files is required. The last check uses a folder that does not exist,
// which is reported file by file in the same way.
TEST(LevelData, AMissingDataFileIsRefused) {
    for (const char* name : {"animals.json", "guns.json", "themes.json", "rewards.json"}) {
        SCOPED_TRACE(name);
        AssetFolder assets;
        std::filesystem::remove(assets.path(name));
        EXPECT_THAT(assets.load(), Contains(std::string(name) + ": missing"));
    }
    GameCatalog c;
    EXPECT_THAT(loadGameCatalog("/nonexistent/zephrallo-assets", c), Contains("animals.json: missing"));
}

TEST(LevelData, AFolderInPlaceOfAFileIsRefused) {
    // Both folders bear names the loader looks for, one in the fixed set and one by its .json
    // ending, so a folder must be told apart from a file before it is opened.
    AssetFolder assets;
    std::filesystem::create_directory(assets.path("levels/level09.json"));
    // The file has to go first, since a folder cannot be created under a name already taken by a
    // file.
    std::filesystem::remove(assets.path("rewards.json"));
    std::filesystem::create_directory(assets.path("rewards.json"));
    EXPECT_THAT(assets.load(), ElementsAre("rewards.json: not a file", "levels/level09.json: not a file"));
}

TEST(LevelData, LevelsAreNotCheckedAgainstAFileThatFailed) {
    // With animals.json refused, every kind in every level would read as unknown: only the real fault shows.
    AssetFolder assets;
    assets.write("levels/level01.json", baseLevel(1));
    assets.writeText("animals.json", "{");
    // The level is valid, so the parse failure must be the only line; an additional one would mean
    // its kinds had been looked up in a list that never loaded.
    auto errors = assets.load();
    ASSERT_EQ(errors.size(), 1u) << lines(errors);
    EXPECT_THAT(errors[0], StartsWith("animals.json: bad JSON: "));
}

} // namespace
} // namespace zeph::test
