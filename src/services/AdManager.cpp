/*
 * Runs the game's ads and the prompts around them, from the start-up chain to the end of a level.
 * awake loads the settings, then Initialize fetches the menu picture when it is wanted, creates
 * the ad wrapper and lets the chain go on. After that RunActions takes the page changes: the menu
 * and the level prepare ads, while a level end passes through levelEnd to the countdown and the
 * rate or share prompt. istimerShowAd is the gate between interstitials, shut by a countdown and
 * opened again by Timer. The country lookup and the exit prompt run apart from that chain.
 */
#include "services/AdManager.h"

#include "cloud/CloudController.h"
#include "menu/DailyLoginRewardsManager.h"
#include "menu/DailyLoginRewardsPopup.h"
#include "menu/GameInit.h"
#include "menu/Menu.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/device/Device.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/net/Web.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"
#include "services/DailyLoginRewardsConfig.h"
#include "services/MenuAdHandler.h"
#include "services/PermissionManager.h"
#include "services/ServiceSettings.h"
#include "services/ShareApp.h"
#include "services/StoreLinks.h"
#include "services/Utils.h"
#include "state/GameEnumsData.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zeph {

namespace {

// A reference that is unset or whose object is gone is skipped, so a scene may leave out pages
// without the callers having to check.
void show(const Ref<SceneObject>& o, bool shown) {
    if (o) o->setActive(shown);
}

void write(const Ref<Text>& t, const std::string& value) {
    if (t) t->text = value;
}

} // namespace

// The strings are lookup names of their own: renaming a method in C++ does not change the name it
// is bound under.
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
      showingAdTxt(other.showingAdTxt), gameName(other.gameName), gameInit(other.gameInit),
      dailyRewardPopup(other.dailyRewardPopup) {}

// Lists the same Ref fields that the copy constructor copies. A new Ref setting belongs in both
// places, or a copy's field is left out of the remapping.
void AdManager::references(RefList& refs) {
    refs.remap(loadingPage, MenuAd, exitPopUp, ratePopup, sharePopup, privacyPopup, showingAdPopup,
               offlineExitPopup, networkErrorPopup);
    refs.remap(MenuAdImage, showingAdTxt, gameInit, dailyRewardPopup);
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
    for (auto* page : {&exitPopUp, &MenuAd, &ratePopup, &sharePopup, &networkErrorPopup, &showingAdPopup})
        show(*page, false);
    // Must come before LoadAllConfigs, which picks its registry by whether gameInit is set.
    gameInit = object().get<GameInit>();
    LoadAllConfigs();
    gameLink = StoreLinks::gameLink();
    // The token is kept so that onDestroy can end the subscription, whose handler captures this
    // manager.
    dailyRewardsToken_ = ShowDailyRewardsPopup.subscribe(
        *this, [this](Adsetup::DailyLoginRewardsPopup* popup, std::function<void(int)> callback) {
            OpenDailyLoginRewardPopup(popup, std::move(callback));
        });
}

void AdManager::start() {
    Device::setKeepScreenOn(true);
    DetectAndAssignUserCountry();
}

void AdManager::update() {
    ShowExitPopup();
}

// Also runs for a duplicate that awake turned away. That one returned before subscribing and is
// not the instance, so the check on instance keeps the first manager registered.
void AdManager::onDestroy() {
    if (dailyRewardsToken_) ShowDailyRewardsPopup.unsubscribe(dailyRewardsToken_);
    if (instance == this) instance = nullptr;
}

// Picks one registry, fills in the two required records if they are absent, and only then takes
// the pointers that the rest of the class reads. The manager loads configsFolder itself only when
// there is no GameInit on its object.
void AdManager::LoadAllConfigs() {
    // The start-up script's registry is the one the chain fills and the prompts read.
    ConfigRegistry& registry = gameInit ? gameInit.get()->registry() : configInstances;
    if (!gameInit && !configsFolder.empty()) configInstances.LoadAllConfigs(configsFolder);
    // Every reader expects both records; without a built-in one the services run on empty values.
    if (!registry.GetConfig<AdManagerConfig>()) {
        Log::error("[AdManager] no built-in AdManagerConfig; using empty values");
        registry.add(std::make_unique<AdManagerConfig>());
    }
    if (!registry.GetConfig<MenuAdUrlConfig>()) {
        Log::error("[AdManager] no built-in MenuAdUrlConfig; using empty values");
        registry.add(std::make_unique<MenuAdUrlConfig>());
    }
    // Read back after the additions above, so both pointers also cover the empty records just
    // added.
    adManagerConfig = registry.GetConfig<AdManagerConfig>();
    menuAdUrlConfig = registry.GetConfig<MenuAdUrlConfig>();
    // Without one the daily reward offers nothing.
    dailyLoginRewardConfig = registry.GetConfig<Adsetup::DailyLoginRewardsConfig>();
}

// Gives default values while no config is loaded, so callers can read settings without a null
// check. The fallback is static because a reference to it is returned.
const Data& AdManager::data() const {
    static const Data none;
    return adManagerConfig ? adManagerConfig->data : none;
}

bool AdManager::internetReachable() {
    return Utils::InternetRechability();
}

bool AdManager::menuPageIsUp() {
    return Menu::instance && Menu::instance->isActiveAndEnabled();
}

// Names for the log only; sendPageEvent has its own spellings for analytics. The switch has no
// default, which lets a compiler warn when a new page is not handled.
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

void AdManager::Initialize(std::function<void()> finished) {
    // Only the first call counts. A later call's `finished` is dropped and never run.
    if (initializeStarted_) {
        Log::warning("[AdManager] Initialize called again; the ads start once");
        return;
    }
    initializeStarted_ = true;
    finished_ = std::move(finished);
    if (!data().isMenuAdActive) {
        AfterInitialize();
        return;
    }
    const std::string url = menuAdUrlConfig ? menuAdUrlConfig->UrlData.MenuAdImageurl : std::string();
    // A failed download arrives as a null picture. That only rules out the menu ad;
    // AfterInitialize runs either way, so the start-up chain does not stop on a lost picture.
    Utils::DownloadImageAsync(*this, url, [this](std::shared_ptr<const Picture> picture) {
        canShowMenuAd = picture != nullptr;
        if (!canShowMenuAd)
            Log::info("MenuAdImageurl Texture not downloaded");
        else if (MenuAdImage)
            UiSprites::show(*MenuAdImage, menuAdSprite, std::move(picture));
        AfterInitialize();
    });
}

// Opens the interstitial gate and creates the wrapper before anyone is told. Listeners of
// OnInitialized and the `finished` callback may lead to RunActions, which needs the wrapper in
// place to load ads.
void AdManager::AfterInitialize() {
    istimerShowAd = true;
    if (!adNetwork) {
        const Data& d = data();
        adNetwork =
            std::make_unique<AdNetworkScript>(*this, d.interstitialAdId, d.rewardedAdId, d.bannerAdId);
        adNetwork->InitializeAds();
    }
    // Timer counts this down after an interstitial countdown, so it has to hold a full delay
    // before the first one.
    adPauseTimer = data().adToAdDelay;
    gameName = Device::productName();
    // From here on the steps happen once: a repeated call must neither raise the event nor run the
    // chain's callback again.
    if (initialized_) return;
    initialized_ = true;
    OnInitialized.raise();
    // The chain goes on (to the menu) once the ads have started.
    if (auto finished = std::move(finished_)) finished();
}

void AdManager::OpenMenuScene() {
    if (gameInit) gameInit->OpenMenuScene();
}

void AdManager::ShowNetworkErrorPopup() {
    if (gameInit) gameInit->ShowNetworkErrorPopup();
}

// Leaves the menu ad and the countdown page alone; ShowInterstitialAd closes the countdown page
// itself.
void AdManager::CloseAllPopUps() {
    for (auto* popup : {&exitPopUp, &ratePopup, &sharePopup, &offlineExitPopup, &networkErrorPopup})
        show(*popup, false);
}

// ---- the page hook ----

// Each page but the level itself is counted in analytics: the menu as page 1, the others with the level the
// page was opened for.
void AdManager::sendPageEvent(myPage page, int levelNo) {
    // The level number is part of the event name: failing level 7 sends "levelFail_7", and the
    // menu sends "Menu_1" whatever number was passed.
    const char* name = nullptr;
    switch (page) {
    case myPage::menu:
        levelNo = 1;
        name = "Menu";
        break;
    case myPage::upgrade:
        name = "Upgrade";
        break;
    case myPage::levelSelection:
        name = "LevelSelection";
        break;
    case myPage::levelComplete:
        name = "levelComplete";
        break;
    case myPage::levelFail:
        name = "levelFail";
        break;
    case myPage::PrelevelFail:
        name = "PrelevelFail";
        break;
    case myPage::inGame:
        return;
    }
    CloudController::logEvent(std::string(name) + "_" + std::to_string(levelNo), name, "");
}

// The entry point for a page change. `callback` is used only at a level end, where levelEnd passes
// it on; for the other pages it is dropped without being run.
void AdManager::RunActions(myPage currentPage, int levelNo, Callback callback) {
    Log::info(std::string("[AdManager] RunActions ") + pageName(currentPage) + " " + std::to_string(levelNo));
    sendPageEvent(currentPage, levelNo);
    switch (currentPage) {
    case myPage::menu:
        // canShowMenuAd is true only after the picture has arrived, so a menu opened without one
        // starts no wait.
        if (canShowMenuAd) startRoutine(ShowMenuAd());
        RequestBannerAd();
        RequestRewardedAd();
        AskPermission();
        break;
    case myPage::inGame:
        // Loaded while the level is played, so that the interstitial has time to arrive before
        // levelEnd wants to show it.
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

// Asks ShowInterstitialAd whether an ad is due. If so, the wrapper receives the page's callback;
// if not, or without a wrapper, the callback runs at once with true so that the game continues.
// The rate or share check follows in both cases.
void AdManager::levelEnd(int levelNo, Callback callback) {
    startRoutine(ShowInterstitialAd([this, levelNo, callback = std::move(callback)](bool r) {
        if (r && adNetwork)
            adNetwork->ShowInterstitialAd(callback);
        else if (callback)
            callback(true); // no countdown, or no wrapper to show with: the level end goes on
        CheckRateSharePopUp(levelNo);
    }));
}

// Answers through `callback`: false at once when no ad is due, true after the countdown has run.
// It shows no ad itself; levelEnd does that on true.
Routine AdManager::ShowInterstitialAd(Callback callback) {
    const Data& d = data();
    if (!istimerShowAd || !d.isInternalAdsActive) {
        callback(false);
        co_return;
    }
    // Each refusal here raises the index, including one for lack of internet. With
    // showAdFromLevelNumber at 3 and the index at 1, two level ends are refused and bring it to 3,
    // and the next one online passes, if nothing else changes the index.
    if (!internetReachable() || GameEnumsData::showAdFromIndex < d.showAdFromLevelNumber) {
        Log::info("done initialize ads because show ad from index is : " +
                  std::to_string(d.showAdFromLevelNumber));
        ++GameEnumsData::showAdFromIndex;
        callback(false);
        co_return;
    }
    // Shut before the first wait, so a second level end during the countdown or the cooling gets
    // false instead of a second countdown.
    istimerShowAd = false;
    show(showingAdPopup, true);
    int countdown = countdownFrom;
    write(showingAdTxt, std::to_string(countdown));
    // Real time, so the countdown runs on while the game is paused. From 3 the text shows 3, 2, 1
    // and 0 over three steps, and the page closes right after the 0 is written.
    while (countdown > 0) {
        co_await waitReal(countdownStep);
        Log::info("Countdown " + std::to_string(countdown));
        --countdown;
        write(showingAdTxt, std::to_string(countdown));
    }
    Log::info("Countdown finish " + std::to_string(countdown));
    show(showingAdPopup, false);
    callback(true);
    // Cooling starts only after the callback has returned, so the countdown itself does not count
    // towards the delay between ads.
    startRoutine(Timer());
}

// Counts adPauseTimer down by one per wait, then opens the gate and refills the counter for the
// next round. A delay of 30 takes thirty waits; a delay of 0 opens the gate at once.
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
    // The load comes after the show, so the request for the next video follows directly on this
    // one.
    adNetwork->ShowRewardedAd(std::move(callback));
    adNetwork->LoadRewardedAd();
}

void AdManager::RequestRewardedAd() {
    if (adNetwork) adNetwork->LoadRewardedAd();
}

// ---- daily reward ----

void AdManager::CheckDailyLoginReward(std::function<void(int)> callback) {
    // The checker lives only for this call, so nothing can be remembered in it between two checks.
    // The popup and the config may both be null here.
    Adsetup::DailyLoginRewardsManager checker;
    checker.CheckDailyLogin(dailyRewardPopup.get(), dailyLoginRewardConfig, std::move(callback));
}

void AdManager::OpenDailyLoginRewardPopup(Adsetup::DailyLoginRewardsPopup* popup,
                                          std::function<void(int)> callback) {
    // The manager's own popup is made active first, then the popup that came with the event
    // receives the config and the callback. The two are checked separately, as either can be null.
    if (Adsetup::DailyLoginRewardsPopup* shown = dailyRewardPopup.get()) shown->object().setActive(true);
    if (popup) popup->Initialize(dailyLoginRewardConfig, std::move(callback));
}

// ---- menu ad ----

Routine AdManager::ShowMenuAd() {
    co_await waitReal(menuAdDelay);
    // The served delay counts in tenths and is added to the scene's own: a served 25 waits 2.5
    // more after menuAdDelay.
    co_await waitReal(static_cast<float>(data().menuAdDelay) * 0.1f);
    // The wait is in real time and the served delay can be long: the player may have gone on to another
    // page or into a level meanwhile, where the menu ad has no place.
    if (!menuPageIsUp()) {
        Log::info("[AdManager] menu ad not shown: the main menu page is no longer up");
        co_return;
    }
    Log::info("show menu ad after successfully loaded");
    show(MenuAd, true);
    if (MenuAdHandler* handler = MenuAd ? MenuAd->get<MenuAdHandler>() : nullptr) handler->Initialize();
}

// ---- prompts, store pages and sharing ----

namespace {

// Only the first three levels of a list are offered; a shorter list offers the ones it has.
constexpr std::size_t listedLevelsOffered = 3;

// For the list 3, 6, 9, 12 the search ends after 9, so level 12 is not found. The min keeps the
// end iterator inside a shorter list, and an empty list matches nothing.
bool listed(const std::vector<int>& levels, int levelNumber) {
    const auto end =
        levels.begin() + static_cast<std::ptrdiff_t>(std::min(levels.size(), listedLevelsOffered));
    return std::find(levels.begin(), end, levelNumber) != end;
}

} // namespace

// Rating goes before sharing: a level found in both lists never leads to the share popup, even
// when the player has already rated and ShowRatePopup shows nothing.
void AdManager::CheckRateSharePopUp(int levelNumber) {
    if (!internetReachable() || !adManagerConfig) return;
    if (listed(adManagerConfig->rateData.levelNumber, levelNumber)) {
        ShowRatePopup();
        return;
    }
    if (listed(adManagerConfig->shareData.levelNumber, levelNumber)) ShowSharePopup();
}

void AdManager::ShowRatePopup() {
    if (GameEnumsData::isRadeDone.get() != 1 && internetReachable()) show(ratePopup, true);
}

void AdManager::ShowSharePopup() {
    if (GameEnumsData::isShareDone.get() != 1 && internetReachable()) show(sharePopup, true);
}

// The flag is set once the store page has been asked for, whether or not a rating follows, and
// from then on ShowRatePopup stays quiet.
void AdManager::RateApp() {
    OpenGameLink();
    Log::info("Rate::" + gameLink);
    GameEnumsData::isRadeDone = 1;
}

void AdManager::OpenGameLink() {
    StoreLinks::open(gameLink);
}

void AdManager::Share() {
    // Returning here leaves isShareDone unset, so the share popup can still come up at a later
    // listed level.
    if (!ShareApp::current) {
        Log::warning("[AdManager] nothing to share with in this scene");
        return;
    }
    ShareApp::current->shareMe();
    GameEnumsData::isShareDone = 1;
}

void AdManager::ShowMoreGames() {
    StoreLinks::open(StoreLinks::developerPage(ServiceSettings::studioStoreName));
}

// Called from update on each frame, so it acts only when the back key is reported. The online
// popup needs both the setting and a connection, and only it raises OnExitClick; in the other
// cases the offline popup is shown.
void AdManager::ShowExitPopup() {
    if (!Input::backKey()) return;
    if (data().isExitAdActive && internetReachable()) {
        show(exitPopUp, true);
        OnExitClick.raise();
        return;
    }
    show(offlineExitPopup, true);
}

// ---- once per installation ----

std::string AdManager::countryCodeIn(std::string_view body) {
    // Matched as exact text rather than parsed as JSON: a space after the colon would not match. A
    // body holding "country":"in" gives IN, while "country":"usa" gives an empty string because
    // its third character is not the quote.
    static constexpr std::string_view field = "\"country\":\"";
    const auto at = body.find(field);
    if (at == std::string_view::npos) return {};
    const std::string_view rest = body.substr(at + field.size());
    // Two letters and the closing quote; anything longer, shorter or unclosed names no country.
    if (rest.size() < 3 || rest[2] != '"') return {};
    std::string code;
    for (char c : rest.substr(0, 2)) {
        // Lower case is raised before the range check, so "in" and "IN" give the same code while a
        // digit or a sign rejects the whole answer.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return {};
        code += c;
    }
    return code;
}

// Asks until one lookup has succeeded. Only countryAnswered sets the flag here, and only for a
// readable code, so a failed attempt is repeated at the next launch.
void AdManager::DetectAndAssignUserCountry() {
    if (GameEnumsData::IsCountryDetected.get() == 1) {
        Log::info("[AutoCountryDetect] Country already detected earlier. Skipping detection.");
        return;
    }
    const std::string& url = ServiceSettings::countryUrl;
    if (url.empty()) {
        Log::info("[AutoCountryDetect] No country lookup address set; trying again at the next launch.");
        return;
    }
    // The address is one of the game's settings, so it may name a file.
    Web::current().get(*this, Utils::request(url, true, Utils::limits.maxDocumentBytes), countryAnswered);
}

void AdManager::countryAnswered(const WebResult& result) {
    if (!result.ok()) {
        Log::warning("[AutoCountryDetect] Country lookup failed: " + Utils::errorText(result));
        return;
    }
    const std::string code = countryCodeIn(result.body);
    if (code.empty()) {
        Log::warning("[AutoCountryDetect] Failed to parse country from response.");
        return;
    }
    Log::info("[AutoCountryDetect] Detected Country Code from IP: " + code);
    // The flag ends all later lookups, so it is set together with the code in one batch and
    // committed once.
    PreferenceStore::Batch batch(PreferenceStore::global());
    GameEnumsData::userCountryCode = code;
    GameEnumsData::IsCountryDetected = 1;
    batch.commit();
}

void AdManager::AskPermission() {
    PermissionManager().TryAskRequest(*this);
}

// ---- haptic pulses ----

void AdManager::ButtonClickHaptic() {
    // The haptic methods each play one fixed pulse and use no state of the manager, so they do not
    // depend on Initialize having run.
    Haptics::play(HapticType::mediumImpact);
}

void AdManager::GunShootHaptic() {
    Haptics::play(HapticType::heavyImpact);
}

void AdManager::GunLevelCompleteHaptic() {
    Haptics::play(HapticType::success);
}

} // namespace zeph
