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

    // The labels are told in the order they subscribed: the menu's pages (main, level selection,
    // settings), once they exist, subscribe as their scene is made, before the HUD of a level scene.
    OnCoinsChanged.raise(balance);
}

} // namespace zeph
