#pragma once
namespace zeph {

// Credits `coins` (negative debits) to the saved balance "totalCoins" and refreshes every coin label on
// screen. The balance saturates at the int range instead of wrapping.
void AddCoins(int coins);

} // namespace zeph
