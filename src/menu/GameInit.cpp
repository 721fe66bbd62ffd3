/*
 * Takes the loading scene to the menu through a chain of callbacks: download the ads document,
 * check for an update, start the ads, load the menu. start() begins it through Initialize, which
 * can be called again after a connection error; adsInFlight_ and chainBegun_ keep it to one
 * download at a time and one chain. The promotion document downloads beside the chain, which does
 * not wait for it.
 */
#include "menu/GameInit.h"

#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/device/Device.h"
#include "services/AdManagerConfig.h"
#include "services/LiveVersionControllerPopup.h"
#include "services/MenuAdUrlConfig.h"
#include "services/NetworkErrorPopup.h"
#include "services/PrivacyPolicy.h"
#include "services/Utils.h"

namespace zeph {

GameInit::GameInit() {
    bind("Initialize", &GameInit::Initialize);
    bind("OpenMenuScene", &GameInit::OpenMenuScene);
}

void GameInit::awake() {
    if (!registry_ && !configsFolder.empty()) ownRegistry_->LoadAllConfigs(configsFolder);
    // A registry without one of the two records still runs the chain, on empty values.
    if (!registry().GetConfig<AdManagerConfig>()) registry().add(std::make_unique<AdManagerConfig>());
    if (!registry().GetConfig<MenuAdUrlConfig>()) registry().add(std::make_unique<MenuAdUrlConfig>());
    if (SceneObject* privacy = privacyPopup.get()) privacy->setActive(PrivacyPolicy::firstTime != 1);
    if (SceneObject* loading = loadingPage.get()) loading->setActive(true);
}

void GameInit::start() {
    Initialize();
}

// Dereferences the lookup unchecked, relying on awake() having added the record when it was
// absent.
AdManagerConfig& GameInit::adManagerConfig() {
    return *registry().GetConfig<AdManagerConfig>();
}

MenuAdUrlConfig& GameInit::menuAdUrlConfig() {
    return *registry().GetConfig<MenuAdUrlConfig>();
}

void GameInit::Initialize() {
    if (adsInFlight_) {
        Log::info("[GameInit] the ads document is still on its way; retry ignored");
        return;
    }
    // Once the chain has begun, a further call must not download again or repeat the update check.
    if (chainBegun_) return;
    adsInFlight_ = true;
    step_ = Step::downloading;
    Utils::DownloadAndDeserializeJson(*this, adManagerConfig(), adsDataPath, true,
                                      [this](Utils::Outcome o) { onAdsDocument(static_cast<int>(o)); });
    // A failed promotion download is tried again on the next Initialize, one that was applied is
    // not.
    if (!promotionInFlight_ && !promotionApplied_) {
        promotionInFlight_ = true;
        Utils::DownloadAndDeserializeJson(*this, menuAdUrlConfig(), menuAdDataPath, true,
                                          [this](Utils::Outcome o) {
                                              promotionInFlight_ = false;
                                              promotionApplied_ = o == Utils::Outcome::applied;
                                          });
    }
}

void GameInit::onAdsDocument(int outcome) {
    adsInFlight_ = false;
    // Only a connection error holds the chain; after other outcomes it goes on with the values the
    // record has.
    if (static_cast<Utils::Outcome>(outcome) == Utils::Outcome::connectionError) {
        step_ = Step::networkError;
        ShowNetworkErrorPopup();
        return;
    }
    if (NetworkErrorPopup* popup = networkErrorPopup.get()) popup->object().setActive(false);
    if (chainBegun_) return;
    chainBegun_ = true;
    updateCheck();
}

void GameInit::ShowNetworkErrorPopup() {
    NetworkErrorPopup* popup = networkErrorPopup.get();
    if (!popup) {
        // Without the prompt there is nobody to retry: go on with the built-in values.
        Log::error("[GameInit] no network-error prompt; going on with the built-in configuration");
        // Marks the chain as begun here too, so that a later Initialize does nothing.
        chainBegun_ = true;
        updateCheck();
        return;
    }
    popup->object().setActive(true);
    popup->Initialize();
}

void GameInit::updateCheck() {
    const std::string version = installedVersion.empty() ? Device::appVersion() : installedVersion;
    LiveVersionControllerPopup* popup = liveVersionPopup.get();
    if (popup && IsUpdateAvailable(version, adManagerConfig().liveVersionData.liveVersion)) {
        step_ = Step::updatePrompt;
        popup->object().setActive(true);
        // The chain rests here until the popup runs this callback.
        popup->Open(adManagerConfig(), [ref = Ref<GameInit>(this)] {
            if (GameInit* g = ref.get()) g->startAds();
        });
        return;
    }
    startAds();
}

void GameInit::startAds() {
    // Lets the first call through and drops repeats, so the ads are not started twice.
    if (step_ == Step::startingAds || step_ == Step::ready) return;
    step_ = Step::startingAds;
    // With no ad starter set the ads count as started, and the menu still opens.
    if (!initializeAds) {
        adsStarted();
        return;
    }
    initializeAds([ref = Ref<GameInit>(this)] {
        if (GameInit* g = ref.get()) g->adsStarted();
    });
}

void GameInit::adsStarted() {
    if (step_ == Step::ready) return;
    step_ = Step::ready;
    OpenMenuScene();
}

void GameInit::OpenMenuScene() {
    // Returns before anything is changed, so a later call can still open the menu once the flag is
    // 1.
    if (PrivacyPolicy::firstTime != 1) return;
    if (menuRequested_) return;
    Engine& e = object().engine();
    if (e.sceneIndex() != loadingBuildIndex) {
        Log::info("[GameInit] not on the loading scene; the menu is not loaded again");
        return;
    }
    // Set ahead of the load, so that a second call does not request the menu again.
    menuRequested_ = true;
    if (SceneObject* loading = loadingPage.get()) loading->setActive(false);
    Log::info("GameInit: loading the menu");
    e.loadScene(menuBuildIndex);
}

void GameInit::references(RefList& refs) {
    refs.remap(loadingPage, privacyPopup, networkErrorPopup, liveVersionPopup);
}

} // namespace zeph
