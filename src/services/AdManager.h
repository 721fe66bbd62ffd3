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
// Start-up seam: GameInit calls Initialize() once the ads document has been applied (or given up on). The
// chain runs once per manager: a second call is logged and ignored, so two wrappers are never made.
// isInitialized() and OnInitialized tell when it has finished (the wrapper exists, the menu was asked for).
//
// The pacing gate: armed (istimerShowAd) -> countdown (3, 2, 1 at 0.5 s of real time each) -> cooling
// (Timer: adToAdDelay seconds of game time, so a pause lengthens it) -> armed. The level-end counter
// GameEnumsData::showAdFromIndex starts at 1 each launch and moves on each level end that finds the gate
// armed but offline or below data.showAdFromLevelNumber.
#include "platform/core/Engine.h"
#include "platform/core/Notifier.h"
#include "services/AdManagerConfig.h"
#include "services/AdNetworkScript.h"
#include "services/ConfigRegistry.h"
#include "services/MenuAdUrlConfig.h"

#include <functional>
#include <memory>
#include <string>

namespace zeph {

class Image;
class Text;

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
    static constexpr int countdownFrom = 3;
    static constexpr float countdownStep = 0.5f; // real seconds per digit

    // The registry and its two records (set on creation).
    ConfigRegistry configInstances;
    AdManagerConfig* adManagerConfig = nullptr;
    MenuAdUrlConfig* menuAdUrlConfig = nullptr;
    std::string configsFolder; // where the built-in records are read from; empty: the game's assets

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

    // Raised once, when the start-up chain has finished (the wrapper exists and the menu was asked for).
    Notifier<> OnInitialized;

    AdManager();
    AdManager(const AdManager& other);

    void awake() override;
    void start() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    // ---- called by other parts ----
    // The page hook: what the services do when `currentPage` opens (or a level ends). `callback`, when
    // given, hears when a level end's ad is over.
    void RunActions(myPage currentPage, int levelNo, Callback callback = {});
    // Shows a rewarded video; `callback` gets true once, when the reward is earned. Then loads the next one.
    void ShowRewardVideoWithCallback(Callback callback);
    void ShowNetworkErrorPopup();
    // Hides the loading page and loads the menu: only once "firstTime" is 1 and while the loading scene is
    // the active one, so a late call never pulls the player out of the menu or a level.
    void OpenMenuScene();
    template <class T> T* GetConfig() const { return configInstances.GetConfig<T>(); }
    void DestroyBannerAd();
    void RequestRewardedAd();

    // ---- the start-up chain ----
    // Menu ad picture, update check, then AfterInitialize. Runs once.
    void Initialize();
    bool isInitialized() const { return initialized_; }
    // Whether the installed version is below the store's; a version that does not parse is no update.
    bool IsUpdateAvailable() const;
    static bool versionBelow(const std::string& installed, float live);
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
    // The level-end routine: answers true when the countdown ran and an interstitial should show.
    Routine ShowInterstitialAd(Callback callback);
    Routine Timer();
    Routine ShowMenuAd();
    void levelEnd(int levelNo, Callback callback);
    void checkForUpdate();

    bool initializeStarted_ = false;
    bool initialized_ = false;
};

} // namespace zeph
