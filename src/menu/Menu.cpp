/*
 * Keeps the main page's coin label current and passes the page's service calls to the ad manager.
 * Each enabling refreshes the label first, then runs the page hook and the daily-reward check;
 * without an ad manager only the label is refreshed.
 */
#include "menu/Menu.h"

#include "menu/CoinLabel.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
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
    if (!AdManager::instance) return;
    AdManager::instance->RunActions(AdManager::myPage::menu, GameEnum::currentLevel.get());
    // A claim pays even when the page has gone meanwhile; the label is refreshed when it is still there.
    AdManager::instance->CheckDailyLoginReward([page = Ref<Menu>(this)](int coins) {
        if (Menu* menu = page.get())
            menu->DailyRewardClaimed(coins);
        else
            AddCoins(coins);
    });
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
    AddCoins(coins);
    UpdateCoinText();
}

} // namespace zeph
