#include "services/AdManager.h"

#include "menu/Menu.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/device/Device.h"
#include "platform/image/PictureDecoder.h"
#include "platform/net/Web.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/ServiceSettings.h"
#include "state/GameEnumsData.h"

#include <charconv>
#include <system_error>

namespace zeph {

namespace {

void show(const Ref<SceneObject>& o, bool shown) {
    if (o) o->setActive(shown);
}

void write(const Ref<Text>& t, const std::string& value) {
    if (t) t->text = value;
}

// The privacy notice's saved answer: 1 once accepted.
constexpr const char* firstTimeKey = "firstTime";

} // namespace

AdManager::AdManager() {
    bind("Initialize", &AdManager::Initialize);
    bind("OpenMenuScene", &AdManager::OpenMenuScene);
    bind("ShowNetworkErrorPopup", &AdManager::ShowNetworkErrorPopup);
    bind("DestroyBannerAd", &AdManager::DestroyBannerAd);
    bind("RequestRewardedAd", &AdManager::RequestRewardedAd);
}

// A copy takes the scene's settings, not the run: no registry, no wrapper, the gate armed.
AdManager::AdManager(const AdManager& other)
    : BehaviourOf<AdManager>(other), configsFolder(other.configsFolder), menuAdDelay(other.menuAdDelay),
      loadingPage(other.loadingPage), MenuAd(other.MenuAd), exitPopUp(other.exitPopUp),
      ratePopup(other.ratePopup), sharePopup(other.sharePopup), privacyPopup(other.privacyPopup),
      showingAdPopup(other.showingAdPopup), offlineExitPopup(other.offlineExitPopup),
      networkErrorPopup(other.networkErrorPopup), MenuAdImage(other.MenuAdImage),
      showingAdTxt(other.showingAdTxt), gameName(other.gameName) {}

void AdManager::references(RefList& refs) {
    refs.remap(loadingPage, MenuAd, exitPopUp, ratePopup, sharePopup, privacyPopup, showingAdPopup,
               offlineExitPopup, networkErrorPopup);
    refs.remap(MenuAdImage, showingAdTxt);
}

void AdManager::awake() {
    // One manager per run: a second services object (a scene built twice) steps aside.
    if (instance && instance != this) {
        Log::warning("[AdManager] a manager exists already; this one is removed");
        object().engine().destroy(object());
        return;
    }
    instance = this;
    if (!object().parent()) object().engine().keepAcrossLoads(object());
    for (auto* page : {&loadingPage, &exitPopUp, &MenuAd, &ratePopup, &sharePopup, &privacyPopup,
                       &networkErrorPopup, &showingAdPopup})
        show(*page, false);
    LoadAllConfigs();
    if (PreferenceStore::global().getInt(firstTimeKey, 0) != 1) show(privacyPopup, true);
    show(loadingPage, true);
}

void AdManager::start() {
    Device::setKeepScreenOn(true);
}

void AdManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void AdManager::LoadAllConfigs() {
    configInstances.LoadAllConfigs(configsFolder.empty() ? ServiceSettings::configsFolder() : configsFolder);
    adManagerConfig = GetConfig<AdManagerConfig>();
    menuAdUrlConfig = GetConfig<MenuAdUrlConfig>();
    // Every reader expects both records; without a built-in one the services run on empty values.
    if (!adManagerConfig) {
        Log::error("[AdManager] no built-in AdManagerConfig; using empty values");
        configInstances.add(std::make_unique<AdManagerConfig>());
        adManagerConfig = GetConfig<AdManagerConfig>();
    }
    if (!menuAdUrlConfig) {
        Log::error("[AdManager] no built-in MenuAdUrlConfig; using empty values");
        configInstances.add(std::make_unique<MenuAdUrlConfig>());
        menuAdUrlConfig = GetConfig<MenuAdUrlConfig>();
    }
}

const Data& AdManager::data() const {
    static const Data none;
    return adManagerConfig ? adManagerConfig->data : none;
}

bool AdManager::internetReachable() {
    return Web::current().reachable();
}

bool AdManager::menuPageIsUp() {
    return Menu::instance && Menu::instance->isActiveAndEnabled();
}

const char* AdManager::pageName(myPage page) {
    switch (page) {
    case myPage::menu:
        return "menu";
    case myPage::upgrade:
        return "upgrade";
    case myPage::levelSelection:
        return "levelSelection";
    case myPage::inGame:
        return "inGame";
    case myPage::levelComplete:
        return "levelComplete";
    case myPage::levelFail:
        return "levelFail";
    case myPage::PrelevelFail:
        return "PrelevelFail";
    }
    return "unknown";
}

// ---- the start-up chain ----

void AdManager::Initialize() {
    if (initializeStarted_) {
        Log::warning("[AdManager] Initialize called again; the start-up chain runs once");
        return;
    }
    initializeStarted_ = true;
    if (!data().isMenuAdActive) {
        checkForUpdate();
        return;
    }
    const std::string url = menuAdUrlConfig ? menuAdUrlConfig->UrlData.MenuAdImageurl : std::string();
    if (url.empty()) {
        Log::error("[AdManager] no MenuAdImageurl: no request made");
        canShowMenuAd = false;
        Log::info("MenuAdImageurl Texture not downloaded");
        checkForUpdate();
        return;
    }
    Web::current().get(*this, {.url = url}, [this](WebResult r) {
        if (!r.ok()) {
            Log::info("Download failed: " + r.message);
            canShowMenuAd = false;
            Log::info("MenuAdImageurl Texture not downloaded");
            checkForUpdate();
            return;
        }
        std::vector<std::uint8_t> bytes(r.body.begin(), r.body.end());
        object().engine().system<PictureDecoder>().decodeLater(
            *this, std::move(bytes), [this](PictureResult p) {
                // The interface cannot draw a downloaded picture yet: the menu ad shows its frame.
                canShowMenuAd = p.ok();
                if (!p.ok()) {
                    Log::info("Failed to convert image data to texture.");
                    Log::info("MenuAdImageurl Texture not downloaded");
                }
                checkForUpdate();
            });
    });
}

bool AdManager::versionBelow(const std::string& installed, float live) {
    float value = 0.0f;
    const char* first = installed.data();
    const char* last = first + installed.size();
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) {
        Log::warning("[AdManager] the installed version \"" + installed + "\" is not a number: no update");
        return false;
    }
    return value < live;
}

bool AdManager::IsUpdateAvailable() const {
    return adManagerConfig &&
           versionBelow(Device::appVersion(), adManagerConfig->liveVersionData.liveVersion);
}

void AdManager::checkForUpdate() {
    // The update prompt is not part of the game yet: the chain goes straight on.
    if (IsUpdateAvailable()) Log::info("[AdManager] an update is available");
    AfterInitialize();
}

void AdManager::AfterInitialize() {
    OpenMenuScene();
    istimerShowAd = true;
    if (!adNetwork) {
        const Data& d = data();
        adNetwork =
            std::make_unique<AdNetworkScript>(*this, d.interstitialAdId, d.rewardedAdId, d.bannerAdId);
        adNetwork->InitializeAds();
    }
    adPauseTimer = data().adToAdDelay;
    gameName = Device::productName();
    if (initialized_) return;
    initialized_ = true;
    OnInitialized.raise();
}

void AdManager::OpenMenuScene() {
    if (PreferenceStore::global().getInt(firstTimeKey, 0) != 1) return;
    Engine& engine = object().engine();
    if (engine.sceneIndex() != 0) {
        Log::info("[AdManager] OpenMenuScene: the loading scene is no longer up; nothing to load");
        return;
    }
    show(loadingPage, false);
    engine.loadScene(menuBuildIndex);
}

void AdManager::ShowNetworkErrorPopup() {
    show(networkErrorPopup, true);
}

void AdManager::CloseAllPopUps() {
    for (auto* popup : {&exitPopUp, &ratePopup, &sharePopup, &offlineExitPopup, &networkErrorPopup})
        show(*popup, false);
}

// ---- the page hook ----

void AdManager::RunActions(myPage currentPage, int levelNo, Callback callback) {
    Log::info(std::string("[AdManager] RunActions ") + pageName(currentPage) + " " + std::to_string(levelNo));
    switch (currentPage) {
    case myPage::menu:
        if (canShowMenuAd) startRoutine(ShowMenuAd());
        RequestBannerAd();
        RequestRewardedAd();
        break;
    case myPage::inGame:
        LoadInterstitialAd();
        ShowBannerBottom();
        break;
    case myPage::levelComplete:
    case myPage::levelFail:
        levelEnd(levelNo, std::move(callback));
        break;
    case myPage::upgrade:
    case myPage::levelSelection:
    case myPage::PrelevelFail:
        break;
    }
}

void AdManager::levelEnd(int levelNo, Callback callback) {
    (void)levelNo; // the rate and share check after a level end reads it, once that is part of the game
    startRoutine(ShowInterstitialAd([this, callback = std::move(callback)](bool r) {
        if (r && adNetwork) {
            adNetwork->ShowInterstitialAd(callback);
            return;
        }
        // No countdown, or no wrapper to show with: the level end goes on.
        if (callback) callback(true);
    }));
}

Routine AdManager::ShowInterstitialAd(Callback callback) {
    const Data& d = data();
    if (!istimerShowAd || !d.isInternalAdsActive) {
        callback(false);
        co_return;
    }
    if (!internetReachable() || GameEnumsData::showAdFromIndex < d.showAdFromLevelNumber) {
        Log::info("done initialize ads because show ad from index is : " +
                  std::to_string(d.showAdFromLevelNumber));
        ++GameEnumsData::showAdFromIndex;
        callback(false);
        co_return;
    }
    istimerShowAd = false;
    show(showingAdPopup, true);
    int countdown = countdownFrom;
    write(showingAdTxt, std::to_string(countdown));
    while (countdown > 0) {
        co_await waitReal(countdownStep);
        Log::info("Countdown " + std::to_string(countdown));
        --countdown;
        write(showingAdTxt, std::to_string(countdown));
    }
    Log::info("Countdown finish " + std::to_string(countdown));
    show(showingAdPopup, false);
    callback(true);
    startRoutine(Timer());
}

Routine AdManager::Timer() {
    while (true) {
        if (adPauseTimer <= 0) {
            istimerShowAd = true;
            adPauseTimer = data().adToAdDelay;
            Log::info("timer stop::");
            co_return;
        }
        co_await wait(1.0f); // game time: a pause holds the cooling
        --adPauseTimer;
    }
}

void AdManager::LoadInterstitialAd() {
    if (!data().isInterstitialAdsActive || !adNetwork) return;
    if (!internetReachable()) {
        Log::info("[AdManager] no ads initialised: the internet is not reachable");
        return;
    }
    adNetwork->LoadInterstitialAd();
}

// ---- banner ----

void AdManager::RequestBannerAd() {
    if (data().isBannerAdActive || !adNetwork || !internetReachable()) return;
    adNetwork->CreateBannerView();
}

void AdManager::ShowBannerBottom() {
    if (data().isBannerAdActive || !adNetwork) return;
    adNetwork->ShowBannerAd();
}

void AdManager::DestroyBannerAd() {
    if (adNetwork) adNetwork->DestroyBannerView();
}

// ---- rewarded video ----

void AdManager::ShowRewardVideoWithCallback(Callback callback) {
    Log::info(std::string("SuccessCallback ") + (callback ? "callback(bool)" : "none"));
    if (!adNetwork) return;
    adNetwork->ShowRewardedAd(std::move(callback));
    adNetwork->LoadRewardedAd();
}

void AdManager::RequestRewardedAd() {
    if (adNetwork) adNetwork->LoadRewardedAd();
}

// ---- menu ad ----

Routine AdManager::ShowMenuAd() {
    co_await waitReal(menuAdDelay);
    co_await waitReal(static_cast<float>(data().menuAdDelay) * 0.1f);
    // The wait is in real time and the served delay can be long: the player may have gone on to another
    // page or into a level meanwhile, where the menu ad has no place.
    if (!menuPageIsUp()) {
        Log::info("[AdManager] menu ad not shown: the main menu page is no longer up");
        co_return;
    }
    Log::info("show menu ad after successfully loaded");
    show(MenuAd, true);
}

} // namespace zeph
