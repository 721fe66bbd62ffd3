/*
 * Shows the coin balance on the level-complete panel, refreshed on enabling and on every
 * OnCoinsChanged. The static instance is published in awake; onDestroy clears it only while it
 * still points here.
 */
#include "menu/LevelComplete.h"

#include "menu/CoinLabel.h"
#include "platform/core/RefList.h"
#include "platform/ui/Text.h"
#include "state/AddCoins.h"

namespace zeph {

void LevelComplete::awake() {
    instance = this;
    OnCoinsChanged.subscribe(*this, [this](int) { UpdateCoinText(); });
}

void LevelComplete::onEnable() {
    UpdateCoinText();
}

void LevelComplete::onDestroy() {
    if (instance == this) instance = nullptr;
}

void LevelComplete::references(RefList& refs) {
    refs.remap(totalCoinsText);
}

void LevelComplete::UpdateCoinText() {
    showCoins(totalCoinsText);
}

} // namespace zeph
