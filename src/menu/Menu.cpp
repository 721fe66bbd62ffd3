#include "menu/Menu.h"

#include "menu/CoinLabel.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"
#include "state/AddCoins.h"
#include "state/GameEnum.h"

namespace zeph {

Menu::Menu() {
    bind("MoreGames", &Menu::MoreGames);
    bind("UpdateCoinText", &Menu::UpdateCoinText);
}

void Menu::awake() {
    instance = this;
    OnCoinsChanged.subscribe(*this, [this](int) { UpdateCoinText(); });
}

void Menu::onEnable() {
    UpdateCoinText();
    if (AdManager::instance)
        AdManager::instance->RunActions(AdManager::myPage::menu, GameEnum::currentLevel.get());
    // The daily-reward check runs through the ad manager once the daily reward is part of the game.
}

void Menu::onDestroy() {
    if (instance == this) instance = nullptr;
}

void Menu::references(RefList& refs) {
    refs.remap(totalCoinsText);
}

void Menu::UpdateCoinText() {
    showCoins(totalCoinsText);
}

void Menu::MoreGames() {
    if (AdManager* m = AdManager::instance) m->ShowMoreGames();
}

void Menu::DailyRewardClaimed(int coins) {
    Log::info("Ad and Update Score");
    auto& store = PreferenceStore::global();
    store.setInt(GameEnum::totalCoins, store.getInt(GameEnum::totalCoins, 0) + coins);
    UpdateCoinText();
}

} // namespace zeph
