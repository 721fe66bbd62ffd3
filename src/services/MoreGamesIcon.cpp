/*
 * Runs the group of two promotion icons, from fetching their pictures to handling their taps. On
 * creation it takes both configurations from the ad manager, and hides the group if one is missing
 * or the icons are switched off. Otherwise it registers itself as the shared instance and starts a
 * download for each icon image present. The download callbacks fill in the pictures later, while
 * taps read the links straight from the configuration.
 */
#include "services/MoreGamesIcon.h"

#include "cloud/CloudController.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteRegistry.h"
#include "services/AdManager.h"
#include "services/AdManagerConfig.h"
#include "services/MenuAdUrlConfig.h"
#include "services/StoreLinks.h"
#include "services/Utils.h"

#include <exception>

namespace zeph {

void MoreGamesIcon::awake() {
    if (AdManager::instance) {
        adManagerConfig = AdManager::instance->adManagerConfig;
        menuAdUrlConfig = AdManager::instance->menuAdUrlConfig;
    }
    if (!adManagerConfig || !menuAdUrlConfig) {
        Log::warning("[MoreGamesIcon] no configuration; the icons stay hidden");
        object().setActive(false);
        return;
    }
    if (!adManagerConfig->data.isMoreGamesAdsActive) {
        object().setActive(false);
        return;
    }
    // Set only after both early returns, so a group that hid itself never becomes the instance;
    // onEnable relies on this.
    instance = this;
    const UrlData& urls = menuAdUrlConfig->UrlData;
    if (mgIconImg_1) fetch(1, urls.MoreGamesIcon_1_Url);
    if (mgIconImg_2) fetch(2, urls.MoreGamesIcon_2_Url);
    mgIconBundleId_1 = urls.MoreGamesIcon_1_Link;
    mgIconBundleId_2 = urls.MoreGamesIcon_2_Link;
}

void MoreGamesIcon::onEnable() {
    if (instance != this) return; // switched off at creation
    Log::info(IsAppInstalled(mgIconBundleId_1) ? "Application installed " : "Application not installed ");
}

void MoreGamesIcon::onDestroy() {
    // Another group may hold the pointer by now, or this one never did, so only its own
    // registration is cleared.
    if (instance == this) instance = nullptr;
}

void MoreGamesIcon::references(RefList& refs) {
    refs.remap(mgIconImg_1, mgIconImg_2);
}

void MoreGamesIcon::fetch(int icon, const std::string& url) {
    Utils::DownloadImageAsync(*this, url, [this, icon](std::shared_ptr<const Picture> picture) {
        if (!picture) {
            if (icon == 1) Log::info("MoreGamesIcon_1_Url Texture not downloaded");
            return; // the icon keeps the picture it has
        }
        // Icons count from 1 and the array from 0, so icon 2 lands in slot 1. This copy keeps the
        // picture for iconPicture before the pointer is moved on to the sprite.
        pictures_[icon - 1] = picture;
        // The image is looked up again because the callback runs for a download and the reference
        // may have emptied since.
        const Ref<Image>& image = icon == 1 ? mgIconImg_1 : mgIconImg_2;
        if (image) UiSprites::show(*image, icon == 1 ? iconSprite1 : iconSprite2, std::move(picture));
    });
}

void MoreGamesIcon::OnButtonClick(const std::string& BtnName) {
    if (menuAdUrlConfig) {
        if (BtnName == "MoreGamesIcon1") StoreLinks::open(menuAdUrlConfig->UrlData.MoreGamesIcon_1_Link);
        if (BtnName == "MoreGamesIcon2") StoreLinks::open(menuAdUrlConfig->UrlData.MoreGamesIcon_2_Link);
    }
    // Logged outside the configuration check, so a tap counts even when no link could be opened.
    // The event is the button name, an underscore and the scene name.
    if (CloudController::instance)
        CloudController::instance->LogButtonClickEvent(BtnName + "_" + object().engine().sceneName(), "", "");
}

bool MoreGamesIcon::IsAppInstalled(std::string_view bundleID) {
    Log::info(" ********LaunchOtherApp ");
    // The id comes from a served document: it is looked up only when it is a package id, never as a path.
    if (!StoreLinks::validPackageId(bundleID)) {
        Log::info("exception not a package id");
        return false;
    }
    // An exception from the lookup is logged and answered as not installed, so it never reaches
    // onEnable.
    try {
        return StoreLinks::isAppInstalled(bundleID);
    } catch (const std::exception& e) {
        Log::info(std::string("exception") + e.what());
        return false;
    }
}

} // namespace zeph
