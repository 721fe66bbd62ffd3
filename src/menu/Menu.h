#pragma once
// The main menu page: the coin balance and the buttons that lead on (play, shop, settings, rate, share,
// more games; the scene wires them to the page handler). Each showing refreshes the balance and runs the
// page's service hooks through the ad manager, when there is one: the page hook and the daily-reward check.
#include "platform/core/Engine.h"

namespace zeph {

class Text;

class Menu : public BehaviourOf<Menu> {
public:
    // The main page of the menu scene; cleared when it goes.
    static inline Menu* instance = nullptr;

    Ref<Text> totalCoinsText;

    Menu();

    void awake() override;
    void onEnable() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    void UpdateCoinText();
    // The maker's developer page in the store (the ad manager's ShowMoreGames).
    void MoreGames();
    // The daily reward's callback: the coins claimed are credited (AddCoins, which saturates) and shown.
    void DailyRewardClaimed(int coins);
};

} // namespace zeph
