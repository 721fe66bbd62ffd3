#pragma once
// Coin labels: each shows the saved balance as a plain number, read again from the store.
#include "platform/core/Trackable.h"

namespace zeph {

class Text;

// The saved "totalCoins" (0 when absent).
int storedCoins();
// Writes the saved balance into the label, when it is set.
void showCoins(const Ref<Text>& label);

} // namespace zeph
