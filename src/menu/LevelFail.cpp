/*
 * Keeps the level-fail panel's coin label current, on enabling and through the OnCoinsChanged
 * subscription made in awake. A panel that has since replaced this one as instance survives
 * onDestroy.
 */
#include "menu/LevelFail.h"

#include "menu/CoinLabel.h"
#include "platform/core/RefList.h"
#include "platform/ui/Text.h"
#include "state/AddCoins.h"

namespace zeph {

void LevelFail::awake() {
    instance = this;
    OnCoinsChanged.subscribe(*this, [this](int) { UpdateCoinText(); });
}

void LevelFail::onEnable() {
    UpdateCoinText();
}

void LevelFail::onDestroy() {
    if (instance == this) instance = nullptr;
}

void LevelFail::references(RefList& refs) {
    refs.remap(totalCoinsText);
}

void LevelFail::UpdateCoinText() {
    showCoins(totalCoinsText);
}

} // namespace zeph
