#pragma once
// Key names and typed accessors of the saved progress. The key names are stored data: renaming one loses
// the player's progress.
#include "state/PreferenceValue.h"

#include <string>

namespace zeph {

class GameEnum {
public:
    static inline const std::string selectedGun = "selectedGun";
    static inline const std::string totalCoins = "totalCoins";
    static inline const std::string gunPurchased = "gunPurchased";
    static inline const std::string latestGunUnlocked = "latestGunUnlocked";

    // Gun slot the player body takes its weapon damage from ("selectedGun", 1 when absent).
    static inline PreferenceValue<int> currentGun{"selectedGun", 1};
    // Highest level number (1-based) the player may start ("currentlevel", 1 when absent).
    static inline PreferenceValue<int> currentLevel{"currentlevel", 1};

    // Progress after completing level `levelNumber` (1-based): completing the highest open level (or a
    // later one) opens exactly one more; replaying an older level changes nothing. No cap after the last.
    static void levelCompleted(int levelNumber);
};

} // namespace zeph
