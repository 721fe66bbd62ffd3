#pragma once
#include "platform/core/Notifier.h"

namespace zeph {

// The coin balance changed: raised with the new balance once it is stored. Every coin label on screen
// subscribes while it exists and unsubscribes when it goes.
using CoinsChanged = Notifier<int>;
inline CoinsChanged OnCoinsChanged;

// Credits `coins` (negative debits) to the saved balance "totalCoins" and raises OnCoinsChanged, which
// refreshes every coin label on screen. The balance saturates at the int range instead of wrapping.
void AddCoins(int coins);

} // namespace zeph
