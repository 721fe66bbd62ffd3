#pragma once
// The menu scene's page switcher. Each page is an object shown or hidden as a whole; opening one hides all
// the others, the 3D gun display included (it shows only with the gun shop page). When the menu scene is
// made it writes the first-run values, opens the gun shop after a level was played in this process (else
// the main page) and marks that the next level starts from the menu's choices. On its first frame it
// starts the menu music from the beginning.
#include "platform/core/Engine.h"

namespace zeph {

class PageHandler : public BehaviourOf<PageHandler> {
public:
    // True once any level scene has started in this process; never reset.
    static inline bool isGameManager = false;
    // The menu scene's page handler; cleared when it goes.
    static inline PageHandler* instance = nullptr;

    Ref<SceneObject> menuPage;           // the main page
    Ref<SceneObject> upgradeGunsPage;    // the gun shop page
    Ref<SceneObject> gunsUpgrade_Set;    // the 3D gun display beside the gun shop page
    Ref<SceneObject> levelSelectionPage; // level selection
    Ref<SceneObject> settingsPages;      // settings

    PageHandler();

    void awake() override;
    void start() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    // Button handlers: each plays the button sound, hides every page and shows its own.
    void Open_Menu();
    void Open_UpgradeGuns();
    void Open_LevelSelection();
    void Open_Settings();
    void Close_Settings();
    // Hides every page and the gun display, without a sound.
    void CloseAllPages();

    // The ad manager's RateApp and Share, when it is there.
    void RateClick();
    void ShareClick();

    // A new player's balance; the gun prices are tuned against it (check-levels).
    static constexpr int startingCoins = 0;

    // First-run values: "totalCoins" startingCoins and "gunPurchased" "1000000000" (only slot 0 owned) where
    // absent. Keys that exist are left alone.
    static void SetDefaultPrefs();
};

} // namespace zeph
