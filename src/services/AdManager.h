#pragma once
// The central services object: it owns the configuration registry, finishes the start-up once the ads
// document has been applied (menu ad picture, update check, ad network start, menu scene), decides for every
// page what the services do (RunActions), gates and paces the level-end interstitial with an on-screen
// countdown, and drives the banner and the rewarded video through the ad network wrapper.
//
// It lives on the loading scene's "Services" object, beside GameInit, and is kept across every later scene
// load; its countdown popup and menu ad are on its own canvas under that object, so they show over any
// scene. Everything else reaches it through AdManager::instance and tests that it exists first.
//
// Start-up: GameInit, on the same object, runs the chain (documents, update check, menu) and owns the
// configuration registry the prompts read; the manager takes its records from there. The chain's ads step
// is Initialize(finished): the menu ad picture, then the wrapper and the ad network, then `finished`. It
// runs once per manager: a second call is logged and ignored, so two wrappers are never made.
// isInitialized() and OnInitialized tell when it has finished. Without a GameInit (a level started on its
// own) the manager reads its own registry from `configsFolder`.
//
// The pacing gate: armed (istimerShowAd) -> countdown (3, 2, 1 at 0.5 s of real time each) -> cooling
// (Timer: adToAdDelay seconds of game time, so a pause lengthens it) -> armed. The level-end counter
// GameEnumsData::showAdFromIndex starts at 1 each launch and moves on each level end that finds the gate
// armed but offline or below data.showAdFromLevelNumber.
//
// After each level end the rate or the share prompt is offered for the levels the ads document lists (the
// rate prompt first, each until its action was taken once). Every frame the back key brings up the exit
// page (online, when the document allows it) or the offline exit prompt. On its first frame the manager
// looks up the player's country, once per installation.
#include "platform/core/Engine.h"
#include "platform/core/Notifier.h"
#include "services/AdManagerConfig.h"
#include "services/AdNetworkScript.h"
#include "services/ConfigRegistry.h"
#include "services/MenuAdUrlConfig.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zeph {

class GameInit;
class Image;
class Text;
struct WebResult;

namespace Adsetup {
class DailyLoginRewardsConfig;
class DailyLoginRewardsPopup;
} // namespace Adsetup

class AdManager : public BehaviourOf<AdManager> {
public:
    enum class myPage {
        menu = 0,
        upgrade = 1,
        levelSelection = 2,
        inGame = 3,
        levelComplete = 4,
        levelFail = 5,
        PrelevelFail = 6
    };
    using Callback = std::function<void(bool)>;

    static inline AdManager* instance = nullptr;
    static constexpr int menuBuildIndex = 1;
    // The sprite id the downloaded menu ad picture is registered under.
    static constexpr const char* menuAdSprite = "MenuAdDownloaded";
    static constexpr int countdownFrom = 3;
    static constexpr float countdownStep = 0.5f; // real seconds per digit

    // The registry and its two records (set on creation).
    ConfigRegistry configInstances;
    AdManagerConfig* adManagerConfig = nullptr;
    MenuAdUrlConfig* menuAdUrlConfig = nullptr;
    std::string configsFolder; // where the built-in records are read from when there is no GameInit

    float menuAdDelay = 1.2f; // real seconds from the menu page to the menu ad routine
    int adPauseTimer = 0;     // seconds of the cooling pause left

    // Pages and popups the manager switches; set by the scene.
    Ref<SceneObject> loadingPage;
    Ref<SceneObject> MenuAd;
    Ref<SceneObject> exitPopUp;
    Ref<SceneObject> ratePopup;
    Ref<SceneObject> sharePopup;
    Ref<SceneObject> privacyPopup;
    Ref<SceneObject> showingAdPopup;
    Ref<SceneObject> offlineExitPopup;
    Ref<SceneObject> networkErrorPopup;
    Ref<Image> MenuAdImage;
    Ref<Text> showingAdTxt; // the countdown digit

    bool istimerShowAd = true; // the pacing gate is armed
    std::string gameName = "Zephrallo";
    std::unique_ptr<AdNetworkScript> adNetwork; // made once, when the ads start
    bool canShowMenuAd = false;

    Ref<GameInit> gameInit; // the start-up script on the same object, found on creation

    // This game's details page in the store, set on creation (StoreLinks).
    std::string gameLink;

    // Raised each time the back key has switched the exit page on; the page fetches its picture on it.
    static inline Notifier<> OnExitClick;

    // Raised once, when the ads have started (the wrapper exists).
    Notifier<> OnInitialized;

    // The daily reward: the menu scene's popup (the scene sets it as it is built) and the registry's record.
    Ref<Adsetup::DailyLoginRewardsPopup> dailyRewardPopup;
    Adsetup::DailyLoginRewardsConfig* dailyLoginRewardConfig = nullptr;
    // Raised by the daily check when a new day's reward is on offer; the manager opens the popup while it
    // lives.
    static inline Notifier<Adsetup::DailyLoginRewardsPopup*, std::function<void(int)>> ShowDailyRewardsPopup;

    AdManager();
    AdManager(const AdManager& other);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    // ---- called by other parts ----
    // The page hook: what the services do when `currentPage` opens (or a level ends). `callback`, when
    // given, hears when a level end's ad is over.
    void RunActions(myPage currentPage, int levelNo, Callback callback = {});
    // Shows a rewarded video; `callback` gets true once, when the reward is earned. Then loads the next one.
    void ShowRewardVideoWithCallback(Callback callback);
    // Both go to the start-up script (which loads the menu only once "firstTime" is 1 and only from the
    // loading scene); without one they do nothing.
    void ShowNetworkErrorPopup();
    void OpenMenuScene();
    template <class T> T* GetConfig() const { return configInstances.GetConfig<T>(); }
    void DestroyBannerAd();
    void RequestRewardedAd();
    // The main menu page's daily check: `callback` gets the coins of a claim.
    void CheckDailyLoginReward(std::function<void(int)> callback);
    // Shows the daily-reward popup and fills `popup` from the record.
    void OpenDailyLoginRewardPopup(Adsetup::DailyLoginRewardsPopup* popup, std::function<void(int)> callback);

    // ---- prompts, store pages and sharing ----
    // After a level end: the rate prompt when `levelNumber` is among the first three of rateData's levels,
    // else the share prompt when it is among shareData's. Nothing offline.
    void CheckRateSharePopUp(int levelNumber);
    // Each only while its action has not been taken ("ratedone", "sharedone") and the network is reachable.
    void ShowRatePopup();
    void ShowSharePopup();
    // Opens the store page and remembers that the player rated.
    void RateApp();
    void OpenGameLink();
    // Shares the game's link (ShareApp), then remembers that the player shared.
    void Share();
    // The studio's developer page in the store.
    void ShowMoreGames();
    // Runs every frame: on the back key, the exit page (and OnExitClick) or the offline exit prompt.
    void ShowExitPopup();

    // ---- once per installation ----
    // Looks the country up at ServiceSettings::countryUrl unless one was stored; stores it when found.
    void DetectAndAssignUserCountry();
    // The code of a lookup's answer: the two ASCII letters right after "country":" and before the next
    // quote, upper-cased; empty for anything else.
    static std::string countryCodeIn(std::string_view body);
    // Asks for the notification permission (a new PermissionManager each time).
    void AskPermission();

    // ---- haptic pulses ----
    void ButtonClickHaptic();
    void GunShootHaptic();
    void GunLevelCompleteHaptic();

    // ---- the start-up chain ----
    // The menu ad picture, then AfterInitialize, then `finished`. Runs once.
    void Initialize(std::function<void()> finished);
    void Initialize() { Initialize({}); }
    bool isInitialized() const { return initialized_; }
    // The wrapper made and the ad network started, the pacing gate armed.
    void AfterInitialize();

    // ---- inside the manager ----
    void LoadAllConfigs();
    void LoadInterstitialAd();
    void RequestBannerAd();
    void ShowBannerBottom();
    void CloseAllPopUps();
    // The served ads configuration ("data"); a fresh record's values when there is none.
    const Data& data() const;
    // Whether the main menu page is on the screen now.
    static bool menuPageIsUp();
    // Whether the network looks reachable.
    static bool internetReachable();

    static const char* pageName(myPage page);

private:
    static void sendPageEvent(myPage page, int levelNo);
    static void countryAnswered(const WebResult& result);
    // The level-end routine: answers true when the countdown ran and an interstitial should show.
    Routine ShowInterstitialAd(Callback callback);
    Routine Timer();
    Routine ShowMenuAd();
    void levelEnd(int levelNo, Callback callback);

    std::function<void()> finished_; // the chain's continuation, until the ads have started
    int dailyRewardsToken_ = 0;      // the popup opener's subscription
    bool initializeStarted_ = false;
    bool initialized_ = false;
};

} // namespace zeph
