#pragma once
// The coin curve of the game: what a player holds on the way through the levels, and whether each gun can be
// bought by the level that first asks for its strength ("neededFrom" in guns.json).
//
// The player is taken to complete the levels in order, once each, and to buy each needed gun just before its
// level, in the order the levels ask for them (by neededFrom, then by slot). Before level n he holds the
// starting coins plus the rewards of levels 1 to n - 1, less the prices of the guns bought before. The daily
// rewards and the coins for a video are left out on purpose: they are a bonus, never a need.
#include "scenes/LevelData.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zeph {

struct GunPurchase {
    std::size_t slot = 0;
    int neededFrom = 0; // level number
    int price = 0;
    long long held = 0;       // coins before the purchase, after completing levels 1 to neededFrom - 1
    bool rewardsKnown = true; // false when the reward table stops before neededFrom - 1 levels
    bool affordable() const { return rewardsKnown && held >= price; }
};

class GunEconomy {
public:
    // Coins held after completing levels 1 to `level` (0: none) with no purchase; the reward table's entries
    // that exist are summed.
    static long long coinsAfter(const GameCatalog& catalog, int level, int startingCoins);
    // Every gun with a neededFrom level, in buying order, the guns before it bought (a gun that cannot be
    // afforded is not bought, so each later one is judged on its own).
    static std::vector<GunPurchase> purchases(const GameCatalog& catalog, int startingCoins);
    // One line per gun that cannot be bought in time, naming the gun and its level:
    //   "guns.json: guns[4].neededFrom: \"Summit 300\" is needed from level 19 and costs 2600, but a player
    //    who completes levels 1 to 18 in order holds 2450 coins after buying the guns needed before it"
    static std::vector<std::string> check(const GameCatalog& catalog, int startingCoins);
    // The gun to play a level with: the strongest (by body-shot damage, the later slot on a tie) of those a
    // player who keeps to the curve owns by then, i.e. needed at or before it; slot 0 when none is.
    static std::size_t gunFor(const GameCatalog& catalog, int level);
};

} // namespace zeph
