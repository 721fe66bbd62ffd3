#pragma once
// The start-up step of the loading scene and the chain that follows it, run once per launch:
//   1. both configuration documents are fetched at once: the ads document into the AdManagerConfig, the
//      promotion document into the MenuAdUrlConfig of the registry;
//   2. the ads document's answer goes on with the chain, whether it was applied or not (a failure keeps the
//      built-in values); a connection error instead brings up the network-error prompt, whose Retry calls
//      Initialize again. Only this document shows or hides that prompt: the promotion document is logged
//      on failure and keeps its built-ins;
//   3. the update check: the update prompt when the store's version is newer, until it is closed;
//   4. the ads start: `initializeAds` (the ad manager's Initialize), which says when it has finished;
//   5. OpenMenuScene: the menu (build index 1), once the privacy notice has been accepted ("firstTime").
// Retry while the ads document is in flight is ignored, and an answer after the chain began does not run it
// again. The menu is loaded only from the loading scene, so a late step can never pull a player out of a
// level; Accept on the privacy notice loads it at once (the chain goes on behind the menu).
//
// The script lives on the services object, which is kept across scene loads.
#include "platform/core/Engine.h"
#include "services/ConfigRegistry.h"

#include <functional>
#include <memory>
#include <string>

namespace zeph {

class AdManagerConfig;
class LiveVersionControllerPopup;
class MenuAdUrlConfig;
class NetworkErrorPopup;

class GameInit : public BehaviourOf<GameInit> {
public:
    static constexpr int loadingBuildIndex = 0;
    static constexpr int menuBuildIndex = 1;

    // The two document addresses (`adsDataPath`, `menuAdDataPath`) and the folder of the built-in records.
    // The scene sets them from the services' settings.
    std::string adsDataPath;
    std::string menuAdDataPath;
    std::string configsFolder;
    // The installed version the update check compares; the build's when empty.
    std::string installedVersion;

    Ref<SceneObject> loadingPage;
    Ref<SceneObject> privacyPopup;
    Ref<NetworkErrorPopup> networkErrorPopup;
    Ref<LiveVersionControllerPopup> liveVersionPopup;

    // The ad manager's Initialize: starts the ads and calls `finished` once it has. Empty: nothing to start.
    std::function<void(std::function<void()> finished)> initializeAds;

    GameInit();

    void awake() override;
    void start() override;
    void references(RefList& refs) override;

    // The configuration registry: the ad manager's when it gave one (useRegistry), else this script's own,
    // loaded from `configsFolder` when the script wakes.
    ConfigRegistry& registry() { return registry_ ? *registry_ : *ownRegistry_; }
    void useRegistry(ConfigRegistry& registry) { registry_ = &registry; }
    AdManagerConfig& adManagerConfig();
    MenuAdUrlConfig& menuAdUrlConfig();

    // Fetches both documents (Retry runs it again). Ignored while the ads document is in flight and once the
    // chain has begun.
    void Initialize();
    // Loads the menu when the privacy notice has been accepted, from the loading scene only, once.
    void OpenMenuScene();
    void ShowNetworkErrorPopup();

    // Where the chain is, for tests and the log.
    enum class Step { waiting, downloading, networkError, updatePrompt, startingAds, ready };
    Step step() const { return step_; }
    bool menuRequested() const { return menuRequested_; }

private:
    void onAdsDocument(int outcome);
    void updateCheck();
    void startAds();
    void adsStarted();

    ConfigRegistry* registry_ = nullptr;
    std::shared_ptr<ConfigRegistry> ownRegistry_ = std::make_shared<ConfigRegistry>();
    Step step_ = Step::waiting;
    bool adsInFlight_ = false;
    bool promotionInFlight_ = false;
    bool promotionApplied_ = false;
    bool chainBegun_ = false;
    bool menuRequested_ = false;
};

} // namespace zeph
