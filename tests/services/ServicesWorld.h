#pragma once
// A world for the services' tests: the ad network's test world with the loading scene's services object
// (the ad manager and its interface) on the shipped built-in configuration, the ad network quick to
// answer, and helpers that play a level end through the page hook.
#include "ads/AdWorld.h"

#include "scenes/ServicesBuilder.h"
#include "services/AdManager.h"
#include "state/GameEnumsData.h"

#include <optional>
#include <string>
#include <vector>

namespace zeph::testing {

class ServicesWorld : public AdWorld {
protected:
    ServicesWorld() {
        GameEnumsData::showAdFromIndex = 1;
        AdSettings s = settingsWith(1.0, 0.1);
        s.rewardedSeconds = 0.5;
        network.configure(s);
        engine.beginBuild();
        SceneObject& services = engine.createObject("AdServices");
        manager = &addAdManager(engine, services);
        manager->configsFolder = std::string(ZEPHRALLO_SOURCE_DIR) + "/assets/configs";
        engine.endBuild();
        frame();
    }
    ~ServicesWorld() override { GameEnumsData::showAdFromIndex = 1; }

    Data& data() { return manager->adManagerConfig->data; }

    // The start-up chain's end, with the menu ad picture left out.
    void initialize() {
        data().isMenuAdActive = false;
        manager->Initialize();
        run(0.3f);
    }

    void run(float seconds) { engine.runFor(seconds, frameTime); }

    // A level end through the page hook, with a callback that records its answers; plays the countdown.
    void levelEnd(AdManager::myPage page = AdManager::myPage::levelComplete) {
        manager->RunActions(page, 1, [this](bool r) { answers.push_back(r); });
        run(1.8f);
    }
    int countdowns() const { return Log::count("Countdown finish"); }
    bool popupUp() const { return manager->showingAdPopup->activeInHierarchy(); }

    AdManager* manager = nullptr;
    std::vector<bool> answers;
};

} // namespace zeph::testing
