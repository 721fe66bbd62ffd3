/*
 * Switches the menu scene between its pages by hiding everything and then showing one. awake
 * writes the first-run values, publishes the instance and opens the first page through the same
 * handlers the buttons use, so the button sound is requested there too. The pages are held as
 * references that may be empty, and an empty one is skipped.
 */
#include "menu/PageHandler.h"

#include "menu/MenuSound.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/storage/PreferenceStore.h"
#include "player/playercontroller.h"
#include "services/AdManager.h"
#include "state/GameEnum.h"

namespace zeph {

namespace {

void show(const Ref<SceneObject>& page, bool on) {
    if (SceneObject* o = page.get()) o->setActive(on);
}

} // namespace

PageHandler::PageHandler() {
    bind("Open_Menu", &PageHandler::Open_Menu);
    bind("Open_UpgradeGuns", &PageHandler::Open_UpgradeGuns);
    bind("Open_LevelSelection", &PageHandler::Open_LevelSelection);
    bind("Open_Settings", &PageHandler::Open_Settings);
    bind("Close_Settings", &PageHandler::Close_Settings);
    bind("CloseAllPages", &PageHandler::CloseAllPages);
}

void PageHandler::awake() {
    // The defaults come before any page opens, because showing the main page already displays the
    // coin balance.
    SetDefaultPrefs();
    instance = this;
    Log::info(std::string("CameFromIngame__") + (isGameManager ? "True" : "False"));
    if (isGameManager)
        Open_UpgradeGuns();
    else
        Open_Menu();
    playercontroller::cameFromMenu = true;
}

void PageHandler::start() {
    playMenuSound(MenuSounds::BG);
    Log::info("PageHandlerStart");
}

void PageHandler::onDestroy() {
    if (instance == this) instance = nullptr;
}

void PageHandler::references(RefList& refs) {
    refs.remap(menuPage);
    refs.remap(upgradeGunsPage);
    refs.remap(gunsUpgrade_Set);
    refs.remap(levelSelectionPage);
    refs.remap(settingsPages);
}

void PageHandler::CloseAllPages() {
    show(menuPage, false);
    show(levelSelectionPage, false);
    show(settingsPages, false);
    show(upgradeGunsPage, false);
    show(gunsUpgrade_Set, false);
}

void PageHandler::Open_Menu() {
    playButtonSound();
    CloseAllPages();
    show(menuPage, true);
}

void PageHandler::Open_UpgradeGuns() {
    playButtonSound();
    CloseAllPages();
    // The gun display is switched on before the page, so it is already active when the page's own
    // enabling code runs.
    show(gunsUpgrade_Set, true);
    show(upgradeGunsPage, true);
}

void PageHandler::Open_LevelSelection() {
    playButtonSound();
    CloseAllPages();
    show(levelSelectionPage, true);
}

void PageHandler::Open_Settings() {
    playButtonSound();
    CloseAllPages();
    show(settingsPages, true);
}

void PageHandler::Close_Settings() {
    playButtonSound();
    CloseAllPages();
    // Closing the settings leads to the main page, whichever page was open before them.
    show(menuPage, true);
}

void PageHandler::RateClick() {
    if (AdManager* m = AdManager::instance) m->RateApp();
}

void PageHandler::ShareClick() {
    if (AdManager* m = AdManager::instance) m->Share();
}

void PageHandler::SetDefaultPrefs() {
    auto& store = PreferenceStore::global();
    // The key is tested and not the value, so a player who has spent down to 0 coins is not taken
    // for a new one. Running this at every menu load therefore leaves saved progress as it is.
    if (!store.hasKey(GameEnum::totalCoins)) store.setInt(GameEnum::totalCoins, startingCoins);
    if (!store.hasKey(GameEnum::gunPurchased)) store.setString(GameEnum::gunPurchased, "1000000000");
}

} // namespace zeph
