/*
 * Runs the exit page: it freezes game time while shown, wires its four buttons and fetches the
 * promotion picture. Enabling and disabling are a pair, and what the first sets up (time scale,
 * listeners, subscription) the second undoes. The picture outlives that pair, so a page opened
 * again does not download it twice.
 */
#include "services/ExitPage.h"

#include "cloud/CloudController.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteRegistry.h"
#include "services/AdManager.h"
#include "services/AdManagerConfig.h"
#include "services/ButtonWiring.h"
#include "services/MenuAdUrlConfig.h"
#include "services/StoreLinks.h"
#include "services/Utils.h"

namespace zeph {

// The switch has no default; a value outside the three accounts falls through to the empty string,
// which MoreGames takes as nothing to open.
std::string developerPageOf(const AdManagerConfig& config) {
    switch (config.data.account) {
    case Account::quorvane:
        return config.data.quorvaneDeveloperPageUrl;
    case Account::tessamor:
        return config.data.tessamorDeveloperPageUrl;
    case Account::ombrith:
        return config.data.ombrithDeveloperPageUrl;
    }
    return {};
}

void ExitPage::onEnable() {
    Engine& e = object().engine();
    // Must be read before the next line sets the scale to zero, or hiding the page would leave the
    // game frozen.
    shownScale_ = e.timeScale();
    e.setTimeScale(0.0f);
    rewire(yesButton, *this, &ExitPage::Yes);
    rewire(noButton, *this, &ExitPage::No);
    rewire(moreGamesButton, *this, &ExitPage::MoreGames);
    rewire(exitGameLink, *this, &ExitPage::OpenPictureLink);
    // The back key raises OnExitClick just after it switched the page on, before the switch has taken
    // effect here; the first showing fetches at once for that reason, and each press after that asks again.
    exitClick_ = AdManager::OnExitClick.subscribe(*this, [this] { GetExitAdImage(); });
    GetExitAdImage();
}

void ExitPage::onDisable() {
    // Restoring here and not in No() covers every way of switching the page off.
    object().engine().setTimeScale(shownScale_);
    AdManager::OnExitClick.unsubscribe(exitClick_);
    for (Ref<Button>* b : {&yesButton, &noButton, &moreGamesButton, &exitGameLink})
        if (Button* button = b->get()) button->onClick.removeAllListeners();
}

void ExitPage::GetExitAdImage() {
    // Enabling and the exit click can both ask in quick succession; the flag lets just one
    // download run at a time.
    if (picture_ || fetching_ || !menuAdUrlConfig) return;
    // Set before the call, so an answer that came during it would still clear the flag.
    fetching_ = true;
    Utils::DownloadImageAsync(*this, menuAdUrlConfig->UrlData.ExitAdImgUrl,
                              [this](std::shared_ptr<const Picture> picture) {
                                  // Cleared before the failure test, so that after a failed
                                  // download the next request tries again.
                                  fetching_ = false;
                                  if (!picture) {
                                      Log::info("ExitAdImgUrl Texture not downloaded");
                                      return;
                                  }
                                  picture_ = std::move(picture);
                                  if (ExitAdImage) UiSprites::show(*ExitAdImage, exitAdSprite, picture_);
                              });
}

void ExitPage::Yes() {
    object().engine().requestQuit();
    CloudController::logButtonClick("ExitYes_ExitPage");
}

void ExitPage::No() {
    object().setActive(false);
    CloudController::logButtonClick("ExitNo_ExitPage");
}

void ExitPage::MoreGames() {
    if (!admanagerConfig) return;
    const std::string page = developerPageOf(*admanagerConfig);
    if (!page.empty()) StoreLinks::open(page);
}

void ExitPage::OpenPictureLink() {
    if (menuAdUrlConfig) StoreLinks::open(menuAdUrlConfig->UrlData.ExitAdImgLink);
}

void ExitPage::references(RefList& refs) {
    refs.remap(yesButton, noButton, moreGamesButton, exitGameLink, ExitAdImage);
}

} // namespace zeph
