// The coin curve: a player who completes the levels in order, once each, buys each gun by the level that
// needs it; check-levels refuses data where he cannot.
#include "AssetFolder.h"

#include "app/CheckLevels.h"
#include "menu/PageHandler.h"
#include "scenes/GunEconomy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace zeph::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A catalogue of only what the curve reads.
GameCatalog economy(std::vector<int> rewards, std::vector<std::pair<int, int>> pricesAndLevels) {
    GameCatalog c;
    c.LevelRewardvalues = std::move(rewards);
    for (std::size_t i = 0; i < pricesAndLevels.size(); ++i) {
        GunData g;
        g.name = "Gun" + std::to_string(i);
        g.price = pricesAndLevels[i].first;
        g.neededFrom = pricesAndLevels[i].second;
        // Damage grows with price, so a dearer gun is also the stronger one. The division is
        // between whole numbers: a price of 250 gives 50 + 25 = 75, and 999 gives 50 + 99 = 149.
        g.damage = 50 + g.price / 10;
        c.guns.push_back(g);
    }
    return c;
}

// The second argument counts the levels completed and the third is the starting sum: 100 + 150 =
// 250 after two levels, and 450 + 50 = 500 after three. Asking for nine levels with three rewards
// adds just those three.
TEST(GunEconomy, CoinsHeldAreTheStartPlusTheRewardsOfTheLevelsPlayed) {
    const GameCatalog c = economy({100, 150, 200}, {});
    EXPECT_EQ(GunEconomy::coinsAfter(c, 0, 0), 0);
    EXPECT_EQ(GunEconomy::coinsAfter(c, 2, 0), 250);
    EXPECT_EQ(GunEconomy::coinsAfter(c, 3, 50), 500);
    EXPECT_EQ(GunEconomy::coinsAfter(c, 9, 0), 450) << "only the entries there are";
}

TEST(GunEconomy, GunsAreBoughtInTheOrderTheLevelsAskForThemWithTheEarlierOnesPaidFor) {
    // Slot 2 is needed before slot 1; slot 3 is never needed.
    const GameCatalog c = economy({100, 100, 100, 100, 100}, {{0, 1}, {250, 5}, {150, 3}, {999, 0}});
    const auto bought = GunEconomy::purchases(c, 0);
    // Stops the test here when the count is wrong, since the lines below index into the list.
    ASSERT_EQ(bought.size(), 3u);
    EXPECT_EQ(bought[0].slot, 0u);
    EXPECT_EQ(bought[1].slot, 2u);
    EXPECT_EQ(bought[1].held, 200) << "levels 1 and 2 played";
    EXPECT_EQ(bought[2].slot, 1u);
    EXPECT_EQ(bought[2].held, 250) << "400 earned, 150 spent";
    EXPECT_THAT(GunEconomy::check(c, 0), IsEmpty());

    // The strongest gun owned by then; the one no level needs is never in hand.
    EXPECT_EQ(GunEconomy::gunFor(c, 1), 0u);
    // At level 4 slots 0 and 2 are owned, with 50 and 65 damage. Slot 1 joins at level 5 with 75.
    // Slot 3 would beat them all with 149, but its neededFrom of 0 keeps it out.
    EXPECT_EQ(GunEconomy::gunFor(c, 4), 2u);
    EXPECT_EQ(GunEconomy::gunFor(c, 30), 1u) << "75 damage against slot 2's 65";
}

TEST(GunEconomy, AGunThePlayerCannotPayIsNotBoughtSoTheNextIsJudgedOnItsOwn) {
    // Gun1 costs 500 at level 3 with 200 held, so it is reported and its price is not taken off.
    // Gun2 then sees the full 400 at level 5 and can pay its 300. Had the 500 been deducted, a
    // second error would follow from the first.
    const GameCatalog c = economy({100, 100, 100, 100, 100}, {{0, 1}, {500, 3}, {300, 5}});
    EXPECT_THAT(
        GunEconomy::check(c, 0),
        ElementsAre("guns.json: guns[1].neededFrom: \"Gun1\" is needed from level 3 and costs 500, but a "
                    "player who completes levels 1 to 2 in order holds 200 coins after buying the guns "
                    "needed before it"));
}

// ---- through check-levels, on broken copies of the shipped data ----

CommandOutput checkFolder(const AssetFolder& assets) {
    // The command prints to the stream it is handed, and captureOutput returns that text together
    // with the exit code, so a test can check both.
    return captureOutput([&](std::FILE* out) { return checkLevelsCommand(assets.dir(), nullptr, out); });
}

TEST(GunEconomy, TheShippedGunsCanEachBeBoughtByTheLevelThatNeedsThemButNotMuchEarlier) {
    const GameCatalog& c = shippedCatalog();
    EXPECT_THAT(GunEconomy::check(c, PageHandler::startingCoins), IsEmpty());
    const auto bought = GunEconomy::purchases(c, PageHandler::startingCoins);
    // purchases() leaves out guns that no level needs, so equal counts mean that each shipped gun
    // has a neededFrom.
    ASSERT_EQ(bought.size(), c.guns.size()) << "every gun has a level that needs it";
    EXPECT_EQ(bought.front().neededFrom, 1) << "the free gun is the one level 1 plays with";
    const int levels = static_cast<int>(c.levels.size());
    for (const GunPurchase& p : bought) {
        EXPECT_LE(p.neededFrom, levels) << c.guns[p.slot].name;
        // Without replaying, three levels earlier the money was not there yet: the gun arrives when it
        // starts to matter, not long before.
        if (p.neededFrom > 4) {
            // Takes the rewards of the last three levels off what was held. For a gun needed from
            // level 10, coinsAfter 9 minus coinsAfter 6 is the pay of levels 7 to 9, which leaves
            // the sum held on reaching level 7. The starting coins are part of p.held, so both
            // calls pass 0.
            const long long earlier = p.held - (GunEconomy::coinsAfter(c, p.neededFrom - 1, 0) -
                                                GunEconomy::coinsAfter(c, p.neededFrom - 4, 0));
            EXPECT_LT(earlier, p.price) << c.guns[p.slot].name << " affordable by level " << p.neededFrom - 3;
        }
    }
    // The shop steps through the slots in order, and so do the levels.
    for (std::size_t i = 1; i < bought.size(); ++i)
        EXPECT_EQ(bought[i].slot, i);
}

// The targets of a level that count: its waves', or its running loop's.
std::vector<const AnimalData*> targetsOf(const LevelData& l) {
    // The pointers aim into the level passed in, so that level must outlive the list and must not
    // have its waves changed meanwhile.
    std::vector<const AnimalData*> out;
    for (const WaveData& w : l.waves)
        for (const AnimalData& a : w.animals)
            if (a.target) out.push_back(&a);
    if (l.runningLoop)
        for (const AnimalData& a : l.runningLoop->animals)
            if (a.target) out.push_back(&a);
    return out;
}

// Two rules hold the guns and the levels together: the gun in hand is strong enough for each
// target of a level, and each later gun comes at a level that gives a reason to buy it. A change
// to an animal's health, a gun's damage or a level's targets can break either one.
TEST(GunEconomy, EachShippedGunIsNeededWhereItsLevelFirstAsksForItsStrength) {
    const GameCatalog& c = shippedCatalog();
    auto damage = [&](std::size_t slot) { return static_cast<float>(c.guns[slot].damage); };
    for (const auto& [n, level] : c.levels) {
        // With the gun the curve puts in hand, no target takes more than two body (or lung) shots.
        const std::size_t inHand = GunEconomy::gunFor(c, n);
        for (const AnimalData* a : targetsOf(level))
            EXPECT_LE(c.animal(a->kind)->health, 2.0f * damage(inHand)) << level.file << " " << a->kind;
    }
    // Slot 0 is skipped because no gun is owned before it to compare with.
    for (std::size_t slot = 1; slot < c.guns.size(); ++slot) {
        const GunData& gun = c.guns[slot];
        const LevelData* level = c.level(gun.neededFrom);
        ASSERT_TRUE(level) << gun.name;
        SCOPED_TRACE(gun.name + " at " + level->file);
        if (gun.assault) {
            // A fast-firing rifle matters where predators keep coming.
            EXPECT_GE(level->predatorSpawners.size(), 2u);
            continue;
        }
        // A heavier round matters where a target first shrugs off one shot of the best gun owned before.
        const float before = damage(GunEconomy::gunFor(c, gun.neededFrom - 1));
        const auto targets = targetsOf(*level);
        EXPECT_TRUE(std::any_of(targets.begin(), targets.end(), [&](const AnimalData* a) {
            const float health = c.animal(a->kind)->health;
            return health > before && health <= damage(slot);
        }));
    }
}

// The change gets both files at once because affordability rests on prices and rewards together.
// The errors are whole lines in the order they are printed.
struct BrokenEconomy {
    const char* what;
    std::function<void(json& guns, json& rewards)> mutate;
    std::vector<std::string> errors;
};

// The sums in these messages come from the shipped prices and rewards, so a change to guns.json or
// rewards.json has to be carried over here.
const BrokenEconomy brokenEconomies[] = {
    {"a price too high",
     [](json& g, json&) { g["guns"][4]["price"] = 9000; },
     {"guns.json: guns[4].neededFrom: \"Summit 300\" is needed from level 19 and costs 9000, but a player "
      "who "
      "completes levels 1 to 18 in order holds 3550 coins after buying the guns needed before it"}},
    {"a reward table too short",
     [](json&, json& r) {
         // Keeps the first 12 rewards. A gun needed from level N rests on N - 1 of them, so the
         // gun of level 16 lacks its 15 and is the first to be reported.
         auto& values = r["LevelRewardvalues"];
         values.erase(values.begin() + 12, values.end());
     },
     {"guns.json: guns[3].neededFrom: \"Scout AR\" is needed from level 16, but rewards.json "
      "LevelRewardvalues "
      "has 12 entries, fewer than the 15 levels played before it",
      "guns.json: guns[4].neededFrom: \"Summit 300\" is needed from level 19, but rewards.json "
      "LevelRewardvalues has 12 entries, fewer than the 18 levels played before it",
      "guns.json: guns[5].neededFrom: \"Prairie AR\" is needed from level 21, but rewards.json "
      "LevelRewardvalues has 12 entries, fewer than the 20 levels played before it",
      "guns.json: guns[6].neededFrom: \"Glacier 338\" is needed from level 23, but rewards.json "
      "LevelRewardvalues has 12 entries, fewer than the 22 levels played before it",
      "guns.json: guns[7].neededFrom: \"Canyon 375\" is needed from level 26, but rewards.json "
      "LevelRewardvalues has 12 entries, fewer than the 25 levels played before it",
      "guns.json: guns[8].neededFrom: \"Storm AR\" is needed from level 28, but rewards.json "
      "LevelRewardvalues has 12 entries, fewer than the 27 levels played before it",
      "guns.json: guns[9].neededFrom: \"Thunder 50\" is needed from level 30, but rewards.json "
      "LevelRewardvalues has 12 entries, fewer than the 29 levels played before it"}},
    {"a gun needed at level 1 that costs more than the starting coins",
     [](json& g, json&) { g["guns"][1]["neededFrom"] = 1; },
     {"guns.json: guns[1].neededFrom: \"Ridge 3006\" is needed from level 1 and costs 2000, but a new player "
      "holds 0 coins"}},
    {"lower rewards late in the game",
     [](json&, json& r) {
         // Index 20 is level 21. Glacier 338 is refused and costs nothing, so three more levels
         // bring 1525 to 3025 for Canyon 375, refused too. Two levels later 4025 are held and
         // Storm AR is bought, hence its absence from the list; the remaining 25 plus two more
         // rewards make the 1025 in the last message.
         for (std::size_t i = 20; i < r["LevelRewardvalues"].size(); ++i)
             r["LevelRewardvalues"][i] = 500;
     },
     {"guns.json: guns[6].neededFrom: \"Glacier 338\" is needed from level 23 and costs 3200, but a player "
      "who "
      "completes levels 1 to 22 in order holds 1525 coins after buying the guns needed before it",
      "guns.json: guns[7].neededFrom: \"Canyon 375\" is needed from level 26 and costs 3600, but a player "
      "who "
      "completes levels 1 to 25 in order holds 3025 coins after buying the guns needed before it",
      "guns.json: guns[9].neededFrom: \"Thunder 50\" is needed from level 30 and costs 4500, but a player "
      "who "
      "completes levels 1 to 29 in order holds 1025 coins after buying the guns needed before it"}},
};

TEST(GunEconomy, CheckLevelsRefusesAGunThatCannotBeBoughtInTimeNamingTheGunAndTheLevel) {
    for (const BrokenEconomy& c : brokenEconomies) {
        SCOPED_TRACE(c.what);
        AssetFolder assets;
        // One level file is enough. The guns name levels up to 30, and the expected output does
        // not object that those are absent from the folder.
        assets.write("levels/level01.json", baseLevel(1));
        json guns = assets.read("guns.json");
        json rewards = assets.read("rewards.json");
        c.mutate(guns, rewards);
        assets.write("guns.json", guns);
        assets.write("rewards.json", rewards);
        CommandOutput run = checkFolder(assets);
        EXPECT_EQ(run.code, 1);
        // The whole output is compared, so an additional error fails the test just as a missing
        // one does.
        EXPECT_EQ(run.output, refusedOutput(c.errors));
    }
}

TEST(GunEconomy, AGunNoLevelNeedsIsNeverChecked) {
    AssetFolder assets;
    assets.write("levels/level01.json", baseLevel(1));
    json guns = assets.read("guns.json");
    guns["guns"][9].erase("neededFrom");
    // Far beyond what the rewards add up to, yet inside the range guns.json allows for a price, so
    // affordability alone could refuse it.
    guns["guns"][9]["price"] = 9000000;
    assets.write("guns.json", guns);
    CommandOutput run = checkFolder(assets);
    EXPECT_EQ(run.code, 0) << run.output;
}

} // namespace
} // namespace zeph::test
