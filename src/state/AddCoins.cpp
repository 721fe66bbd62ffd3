#include "state/AddCoins.h"

#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "state/GameEnum.h"

#include <algorithm>
#include <climits>
#include <string>

namespace zeph {

void AddCoins(int coins) {
    auto& store = PreferenceStore::global();
    const long long sum = static_cast<long long>(store.getInt(GameEnum::totalCoins, 0)) + coins;
    const int balance = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
    store.setInt(GameEnum::totalCoins, balance);
    Log::info("TotalCoins::" + std::to_string(balance));

    // The labels subscribe in the order they appear: the menu pages' (main, level selection, settings,
    // outcome pages) before the HUD's, once those pages exist.
    OnCoinsChanged.raise(balance);
}

} // namespace zeph
