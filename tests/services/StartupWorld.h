#pragma once
// A launch of the game from its loading scene, with the served documents and the network under the test's
// control: short time limits, a fresh in-memory store, the addresses set before the scene loads.
#include "ShippedCatalog.h"

#include "menu/GameInit.h"
#include "net/LoopbackServers.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Web.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scenes/SceneCatalog.h"
#include "services/AdManagerConfig.h"
#include "services/MenuAdUrlConfig.h"
#include "services/PrivacyPolicy.h"
#include "services/ServiceSettings.h"
#include "services/Utils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace zeph::test {

using namespace std::chrono_literals;

// A served ads document whose values differ from the built-in ones, and a promotion document.
inline const std::string servedAds = R"({
    "data": {"interstitialAdId": "served-interstitial", "adToAdDelay": 7, "showAdFromLevelNumber": 2,
             "account": 1, "unknownKey": true},
    "rateData": {"description": "served rate", "levelNumber": [2, 4, 6]},
    "shareData": {"description": "served share", "levelNumber": [3, 5, 7]},
    "liveVersionData": {"liveVersion": 1.0, "description": "served update"},
    "extraSection": {"ignored": 1}
})";
inline const std::string servedPromotion =
    R"({"UrlData": {"MenuAdImgLink": "https://served.example.com/menu"}})";

// The built-in values the tests tell apart from the served ones.
constexpr int builtInAdToAdDelay = 30;
inline const std::string builtInRateDescription = "Enjoying the hunt? Rate us five stars!";

struct Launch {
    std::string adsUrl{};   // empty: the built-in file
    std::string promoUrl{}; // empty: the built-in file
    bool accepted = true;   // the privacy notice accepted on an earlier launch
    bool offline = false;
    std::string installedVersion{}; // empty: the build's
};

class StartupWorld {
public:
    Engine engine;

    explicit StartupWorld(const Launch& launch) {
        Log::setEcho(false);
        Log::clear();
        Utils::limits.connectTimeout = 1000ms;
        Utils::limits.timeLimit = 1000ms;
        ServiceSettings::adsDataPath = launch.adsUrl;
        ServiceSettings::menuAdDataPath = launch.promoUrl;
        if (launch.accepted) PrivacyPolicy::firstTime = 1;
        engine.system<Web>().setOffline(launch.offline);
        engine.setBuildList(sceneBuildList(shippedCatalog(), SceneSettings{}));
        // Outside a frame the scene loads at once; the chain starts with the first frame, after what the test
        // sets on the script.
        engine.loadScene(0);
        if (GameInit* g = init(); g && !launch.installedVersion.empty())
            g->installedVersion = launch.installedVersion;
    }
    ~StartupWorld() {
        ServiceSettings::adsDataPath.clear();
        ServiceSettings::menuAdDataPath.clear();
        Utils::limits = ServiceWebLimits{};
    }

    GameInit* init() const { return engine.findFirst<GameInit>(true); }
    AdManagerConfig& ads() { return init()->adManagerConfig(); }
    MenuAdUrlConfig& promotion() { return init()->menuAdUrlConfig(); }

    // Frames until `done`, waiting on the transfers between them; false after ten seconds.
    bool runUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine.system<Web>().waitForActivity(5);
            engine.frame(1.0f / 60.0f);
        }
        return true;
    }
    // Until nothing is in flight and a few frames have passed.
    void settle() {
        runUntil([&] { return engine.system<Web>().activeCount() == 0; });
        engine.runFrames(5);
    }

    bool visible(const std::string& path) const {
        SceneObject* o = engine.find(path);
        return o && o->activeInHierarchy();
    }
    bool onMenu() const { return engine.sceneName() == "MainMenu"; }
    bool networkErrorShown() const { return visible("ServicesCanvas/NetworkErrorPopup"); }

    void press(const std::string& path) {
        SceneObject* o = engine.find(path);
        ASSERT_TRUE(o && o->activeInHierarchy()) << path;
        ASSERT_TRUE(o->get<Button>()) << path;
        o->get<Button>()->press();
    }
    void retry() { press("ServicesCanvas/NetworkErrorPopup/Card/RetryButton"); }
};

} // namespace zeph::test
