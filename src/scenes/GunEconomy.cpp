/*
 * Replays a player's purchases in level order against the reward table: coinsAfter gives the
 * balance without spending, purchases subtracts what earlier guns cost, and check words the
 * failures. gunFor stands apart, looking at levels and damage but not at coins.
 */
#include "scenes/GunEconomy.h"

#include <algorithm>

namespace zeph {

namespace {

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string levelsBefore(int level) {
    // Level 5 reads "levels 1 to 4". Level 1 has nothing before it, so check words that case
    // itself.
    return level == 2 ? "level 1" : "levels 1 to " + std::to_string(level - 1);
}

} // namespace

long long GunEconomy::coinsAfter(const GameCatalog& catalog, int level, int startingCoins) {
    long long coins = startingCoins;
    const auto& rewards = catalog.LevelRewardvalues;
    // Level n's reward is entry n - 1. With 100 starting coins and rewards 50 and 60, level 2
    // gives 210, and so does level 5 because the table ends.
    for (int n = 1; n <= level && std::size_t(n) <= rewards.size(); ++n)
        coins += rewards[std::size_t(n - 1)];
    return coins;
}

std::vector<GunPurchase> GunEconomy::purchases(const GameCatalog& catalog, int startingCoins) {
    std::vector<GunPurchase> list;
    for (std::size_t slot = 0; slot < catalog.guns.size(); ++slot) {
        const GunData& gun = catalog.guns[slot];
        if (gun.neededFrom > 0) list.push_back({slot, gun.neededFrom, gun.price});
    }
    // Stable, so guns needed from the same level stay in slot order, which decides which of them
    // is paid for first.
    std::stable_sort(list.begin(), list.end(),
                     [](const GunPurchase& a, const GunPurchase& b) { return a.neededFrom < b.neededFrom; });
    long long spent = 0;
    for (GunPurchase& p : list) {
        const int played = p.neededFrom - 1;
        // The filter above keeps neededFrom at 1 or more, so played is not negative and the cast
        // is exact.
        p.rewardsKnown = catalog.LevelRewardvalues.size() >= std::size_t(played);
        p.held = coinsAfter(catalog, played, startingCoins) - spent;
        // With 100 coins a level, a gun for 150 from level 3 is bought out of 200, leaving 150
        // before level 4. Priced at 250 it is skipped, and the level 4 gun is judged against the
        // full 300.
        if (p.affordable()) spent += p.price;
    }
    return list;
}

std::vector<std::string> GunEconomy::check(const GameCatalog& catalog, int startingCoins) {
    std::vector<std::string> errors;
    for (const GunPurchase& p : purchases(catalog, startingCoins)) {
        if (p.affordable()) continue;
        const GunData& gun = catalog.guns[p.slot];
        std::string line = "guns.json: guns[" + std::to_string(p.slot) + "].neededFrom: " + quoted(gun.name) +
                           " is needed from level " + std::to_string(p.neededFrom);
        if (!p.rewardsKnown)
            line += ", but rewards.json LevelRewardvalues has " +
                    std::to_string(catalog.LevelRewardvalues.size()) + " entries, fewer than the " +
                    std::to_string(p.neededFrom - 1) + " levels played before it";
        else if (p.neededFrom == 1)
            line += " and costs " + std::to_string(p.price) + ", but a new player holds " +
                    std::to_string(p.held) + " coins";
        else
            line += " and costs " + std::to_string(p.price) + ", but a player who completes " +
                    levelsBefore(p.neededFrom) + " in order holds " + std::to_string(p.held) +
                    " coins after buying the guns needed before it";
        errors.push_back(line);
    }
    return errors;
}

std::size_t GunEconomy::gunFor(const GameCatalog& catalog, int level) {
    std::size_t best = 0;
    // Below zero, so a gun with 0 damage can still be chosen.
    int bestDamage = -1;
    for (std::size_t slot = 0; slot < catalog.guns.size(); ++slot) {
        const GunData& gun = catalog.guns[slot];
        if (gun.neededFrom > 0 && gun.neededFrom <= level && gun.damage >= bestDamage) {
            best = slot;
            bestDamage = gun.damage;
        }
    }
    return best;
}

} // namespace zeph
