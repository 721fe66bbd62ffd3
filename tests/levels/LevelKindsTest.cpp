// The kinds of level and the order that teaches them: the first level of each kind has that kind alone, and
// check-levels refuses data where it does not. And the shipped levels' curve: harder ten levels at a time.
#include "AssetFolder.h"
#include "ShippedCatalog.h"

#include "app/CheckLevels.h"
#include "scenes/LevelKinds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace zeph::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using K = LevelKind;

TEST(LevelKinds, ALevelsKindsComeFromItsFlagsAndSpawners) {
    struct Case {
        const char* what;
        std::function<void(LevelData&)> make;
        std::vector<LevelKind> kinds;
    };
    const Case cases[] = {
        {"a plain hunt", [](LevelData&) {}, {}},
        {"against the clock", [](LevelData& l) { l.isTimeBasedLevel = true; }, {K::timeBased}},
        // The clock and the predators are how a rescue is played, not kinds beside it.
        {"a rescue",
         [](LevelData& l) {
             l.isSaveVictimLevel = l.isTimeBasedLevel = true;
             l.predatorSpawners.resize(2);
         },
         {K::rescue}},
        {"a rescue with boars crossing",
         [](LevelData& l) {
             l.isSaveVictimLevel = l.isTimeBasedLevel = true;
             l.predatorSpawners.resize(1);
             l.crossingSpawners.resize(1);
         },
         {K::rescue, K::crossings}},
        {"predators charging the hunter against the clock",
         [](LevelData& l) {
             l.isTimeBasedLevel = true;
             l.predatorSpawners.resize(1);
         },
         {K::timeBased, K::predators}},
        {"every flag of an ordinary level",
         [](LevelData& l) {
             l.isTimeBasedLevel = l.isInfraRedLevel = l.isRunningLoopLevel = l.isTriggeredEnableLevel = true;
             l.crossingSpawners.resize(3);
         },
         {K::timeBased, K::infrared, K::runningLoop, K::triggered, K::crossings}},
    };
    for (const Case& c : cases) {
        LevelData level;
        c.make(level);
        EXPECT_THAT(LevelKinds::of(level), ElementsAreArray(c.kinds)) << c.what;
    }
}

TEST(LevelKinds, TheShippedLevelsBringInEachKindOnItsOwnAndThenMixIt) {
    const GameCatalog& c = shippedCatalog();
    EXPECT_THAT(LevelKinds::checkTeachingOrder(c), IsEmpty());
    // Level 1 is the plain tutorial, and levels 2 to 8 bring in one kind each, in this order.
    EXPECT_THAT(LevelKinds::of(*c.level(1)), IsEmpty());
    const std::map<int, LevelKind> first = {{2, K::runningLoop}, {3, K::infrared}, {4, K::timeBased},
                                            {5, K::triggered},   {6, K::rescue},   {7, K::predators},
                                            {8, K::crossings}};
    for (const auto& [number, kind] : first)
        EXPECT_THAT(LevelKinds::of(*c.level(number)), ElementsAre(kind)) << "level " << number;
    // Each comes back later beside another kind; a rescue, played where the hunter guards the victim, comes
    // back with more predators instead.
    for (const auto& [number, kind] : first) {
        const bool mixedLater = std::any_of(c.levels.upper_bound(number), c.levels.end(), [&](const auto& l) {
            const std::vector<LevelKind> kinds = LevelKinds::of(l.second);
            return kinds.size() > 1 && std::count(kinds.begin(), kinds.end(), kind);
        });
        EXPECT_EQ(mixedLater, kind != K::rescue) << LevelKinds::name(kind);
    }
    std::size_t spawners = c.level(6)->predatorSpawners.size();
    for (const auto& [number, level] : c.levels)
        if (number > 6 && level.isSaveVictimLevel) {
            EXPECT_GE(level.predatorSpawners.size(), spawners) << level.file;
            spawners = level.predatorSpawners.size();
        }
    EXPECT_GT(spawners, c.level(6)->predatorSpawners.size());
}

// What makes ten levels harder than the ten before, on average over their targets and levels.
struct Hardness {
    float health = 0.0f; // of a target
    float alert = 0.0f;  // metres at which a target of the waves takes alarm
    int predatorSpawners = 0;
    int nights = 0; // levels with a fog of their own, thicker than the theme's
};

Hardness hardnessOf(const GameCatalog& c, int first, int last) {
    Hardness h;
    int targets = 0, waveTargets = 0;
    for (int n = first; n <= last; ++n) {
        const LevelData& l = *c.level(n);
        std::vector<const AnimalData*> counted;
        for (const WaveData& w : l.waves)
            for (const AnimalData& a : w.animals)
                if (a.target) {
                    counted.push_back(&a);
                    h.alert += static_cast<float>(a.alertDistance.value_or(40));
                    ++waveTargets;
                }
        if (l.runningLoop)
            for (const AnimalData& a : l.runningLoop->animals)
                if (a.target) counted.push_back(&a);
        for (const AnimalData* a : counted)
            h.health += c.animal(a->kind)->health;
        targets += static_cast<int>(counted.size());
        h.predatorSpawners += static_cast<int>(l.predatorSpawners.size());
        if (l.fog && l.fog->enabled && l.fog->density > c.theme(l.theme)->fog.density) ++h.nights;
    }
    h.health /= static_cast<float>(std::max(targets, 1));
    h.alert /= static_cast<float>(std::max(waveTargets, 1));
    return h;
}

TEST(LevelKinds, TheShippedHuntGetsHarderTenLevelsAtATime) {
    const GameCatalog& c = shippedCatalog();
    ASSERT_EQ(c.levels.size(), 30u);
    const Hardness blocks[] = {hardnessOf(c, 1, 10), hardnessOf(c, 11, 20), hardnessOf(c, 21, 30)};
    for (int b = 1; b < 3; ++b) {
        SCOPED_TRACE("levels " + std::to_string(b * 10 + 1) + " to " + std::to_string(b * 10 + 10));
        const Hardness &before = blocks[b - 1], &now = blocks[b];
        EXPECT_GT(now.health, before.health) << "tougher targets";
        EXPECT_GT(now.alert, before.alert) << "warier targets";
        EXPECT_GT(now.predatorSpawners, before.predatorSpawners) << "more predators";
        EXPECT_GT(now.nights, before.nights) << "more night-like fog";
    }
}

// A copy of the shipped assets with all the shipped levels, their files as json to change.
class ShippedLevelsCopy {
public:
    ShippedLevelsCopy() {
        for (const auto& [number, level] : shippedCatalog().levels) {
            std::ifstream in(shippedAssetsDir() + "/" + level.file);
            files[level.file] = json::parse(in);
        }
    }
    json& level(int number) { return files.at(nameOf(number)); }
    static std::string nameOf(int number) {
        return "levels/level" + std::string(number < 10 ? "0" : "") + std::to_string(number) + ".json";
    }
    CommandOutput check() {
        for (const auto& [name, j] : files)
            assets.write(name, j);
        return captureOutput([&](std::FILE* out) { return checkLevelsCommand(assets.dir(), nullptr, out); });
    }

    AssetFolder assets;
    std::map<std::string, json> files;
};

TEST(LevelKinds, CheckLevelsRefusesAFirstLevelThatMixesItsKindWithAnother) {
    struct Case {
        const char* what;
        std::function<void(ShippedLevelsCopy&)> mutate;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"the first crossings against the clock",
         [](ShippedLevelsCopy& s) {
             s.level(8)["isTimeBasedLevel"] = true;
             s.level(8)["timeToComplete"] = 150;
         },
         {"levels/level08.json: level 8: crossingSpawners: brings in crossings mixed with time-based; the "
          "first level of a kind has that kind alone"}},
        {"predators and crossings both brought in by level 7",
         [](ShippedLevelsCopy& s) { s.level(7)["crossingSpawners"] = s.level(8)["crossingSpawners"]; },
         {"levels/level07.json: level 7: predatorSpawners: brings in predators mixed with crossings; the "
          "first level of a kind has that kind alone",
          "levels/level07.json: level 7: crossingSpawners: brings in crossings mixed with predators; the "
          "first level of a kind has that kind alone"}},
        // Level 10 (predators against the clock) swapped in before the level that brings predators in alone.
        {"a mixed level moved before the first of its kind",
         [](ShippedLevelsCopy& s) {
             std::swap(s.level(7), s.level(10));
             std::swap(s.level(7)["level"], s.level(10)["level"]);
         },
         {"levels/level07.json: level 7: predatorSpawners: brings in predators mixed with time-based; the "
          "first level of a kind has that kind alone"}},
        {"three kinds at once",
         [](ShippedLevelsCopy& s) {
             json& l = s.level(2);
             l["isTimeBasedLevel"] = true;
             l["timeToComplete"] = 90;
             l["crossingSpawners"] = s.level(8)["crossingSpawners"];
         },
         {"levels/level02.json: level 2: isTimeBasedLevel: brings in time-based mixed with running loop and "
          "crossings; the first level of a kind has that kind alone",
          "levels/level02.json: level 2: isRunningLoopLevel: brings in running loop mixed with time-based "
          "and "
          "crossings; the first level of a kind has that kind alone",
          "levels/level02.json: level 2: crossingSpawners: brings in crossings mixed with time-based and "
          "running loop; the first level of a kind has that kind alone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShippedLevelsCopy copy;
        c.mutate(copy);
        CommandOutput run = copy.check();
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.output, refusedOutput(c.errors));
    }
}

TEST(LevelKinds, MixingAfterEachKindHasComeAloneIsAccepted) {
    ShippedLevelsCopy copy;
    // Level 9, after all seven have been brought in, takes four of them at once.
    json& l = copy.level(9);
    l["isTimeBasedLevel"] = true;
    l["timeToComplete"] = 120;
    l["predatorSpawners"] = copy.level(7)["predatorSpawners"];
    l["crossingSpawners"] = copy.level(8)["crossingSpawners"];
    l["isInfraRedLevel"] = true;
    CommandOutput run = copy.check();
    EXPECT_EQ(run.code, 0) << run.output;
}

} // namespace
} // namespace zeph::test
