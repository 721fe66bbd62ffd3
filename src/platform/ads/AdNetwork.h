#pragma once
// The test ad network: a stand-in for a phone's ad SDK with the same shape of calls and events, so the
// game's ad code runs unchanged against it.
//
//   AdNetwork::get().initialize(owner, [](const AdapterStatusMap& adapters) { ... });
//   InterstitialAd::load(owner, id, [](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {...});
//   if (ad->canShowAd()) ad->show();                 // events: ad->onAdFullScreenContentClosed = ...
//   rewarded->show([](const Reward& r) { ... });     // only when watched to the end
//   auto banner = BannerView::create(owner, id);  banner->loadAd();  banner->destroy();
//
// Every answer and event reaches the game through the engine's completion queue, for the owner named when
// the request was made, in the completions phase of a later frame (or of this frame's, when a tap in the
// input phase caused it): never inside the call that caused it, and never once the owner has gone.
//
// Loads are answered after the settings' delay in real time; whether a request fills is drawn from the
// network's own generator (seed()), so runs repeat and the game's random draws are not disturbed. An id
// the network does not know, or one of another format, fails at once (in the next frame) as an invalid
// request.
//
// A shown full-screen ad is an interface on its own top canvas (the element names below), kept across
// scene loads; it runs on real time, so it works while the game is paused. Tapping the panel is a click,
// tapping the close button closes it. A rewarded ad counts down rewardedSeconds: its close button takes
// taps only once the countdown is over, which pays the reward; the skip button closes it before that,
// without one. The network keeps the shown ad alive until it closes, whatever its owner does with it.
// A banner is a strip at the top (or bottom) edge of the screen, shown once an ad has loaded into it; a
// tap on it is a click.
#include "platform/ads/AdSettings.h"
#include "platform/ads/AdTypes.h"
#include "platform/core/Completions.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Trackable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace zeph {

class BannerView;
class Button;
class FullScreenAd;
class SceneObject;
class Text;

class AdNetwork : public EngineSystem {
public:
    // The names of the interface elements, for scenarios and tests.
    static constexpr const char* adCanvasName = "TestAd";               // the full-screen ad's canvas
    static constexpr const char* panelName = "TestAdPanel";             // the full-screen panel; a tap clicks
    static constexpr const char* titleName = "TestAdTitle";             // "Test ad"
    static constexpr const char* closeName = "TestAdClose";             // closes the ad
    static constexpr const char* timerName = "TestAdTimer";             // rewarded: the seconds left
    static constexpr const char* skipName = "TestAdSkip";               // rewarded: closes before the reward
    static constexpr const char* bannerCanvasName = "TestAdBannerView"; // one per banner view
    static constexpr const char* bannerName = "TestAdBanner";           // the banner strip; a tap clicks
    static constexpr const char* title = "Test ad";
    // Over everything the game draws; the full-screen ad over the banners.
    static constexpr int adSortOrder = 30000;
    static constexpr int bannerSortOrder = 29000;

    AdNetwork();
    ~AdNetwork() override;

    // The network of the current engine, made on first use with the default settings.
    static AdNetwork& get();

    // Applies to requests made from now on.
    void configure(AdSettings settings) { settings_ = std::move(settings); }
    const AdSettings& settings() const { return settings_; }
    void seed(std::uint32_t seed) { random_.seed(seed); }

    // Starts the network; `done` gets the adapters' states in a later frame (dropped when `owner` has gone).
    using InitializationCompletion = std::function<void(const AdapterStatusMap&)>;
    void initialize(const Trackable& owner, InitializationCompletion done);
    bool isInitialized() const { return initialized_; }

    // The full-screen ad on the screen, or nullptr.
    const FullScreenAd* shownAd() const;
    // Requests waiting for their answer.
    std::size_t pendingLoads() const { return pending_.size(); }

    void afterCalls(float dt, float realDt) override;

    // ---- for the ad classes ----
    // What a load request turned out as: an error, or the description of the filled response.
    using LoadAnswer = std::function<void(std::optional<AdError> error, const ResponseInfo& response)>;
    // Runs `answer` when the request is due (at once in the next frame for an invalid one).
    void requestLoad(const std::string& adUnitId, AdFormat format, LoadAnswer answer);
    // Puts `ad` on the screen, or returns the reason it cannot be.
    std::optional<AdError> present(std::shared_ptr<FullScreenAd> ad,
                                   std::function<void(const Reward&)> onReward);
    // The canvas of a banner view with its strip, on the screen.
    SceneObject& makeBannerStrip(const std::weak_ptr<BannerView>& view, AdSize size, AdPosition position);
    // A handle that reads empty once the network has gone, for objects that may outlive it.
    std::weak_ptr<AdNetwork*> link() const { return link_; }

private:
    struct Pending {
        double due = 0.0; // real time
        std::optional<AdError> error;
        ResponseInfo response;
        LoadAnswer answer;
    };
    struct Showing {
        std::shared_ptr<FullScreenAd> ad;
        std::function<void(const Reward&)> onReward;
        double shownAt = 0.0; // real time
        bool rewarded = false;
        bool earned = false;
        Ref<SceneObject> canvas;
        Ref<Button> close;
        Ref<SceneObject> skip;
        Ref<Text> timer;
    };

    // Uniform in [0, 1), the same on every platform for a seed.
    double draw();
    void buildPanel(Showing& s);
    void updateCountdown(Showing& s, double now);
    void clickShown();
    void closeShown();

    AdSettings settings_;
    std::mt19937 random_{1};
    bool initialized_ = false;
    std::uint64_t responses_ = 0;
    std::vector<Pending> pending_;
    std::vector<Pending> due_; // reused each frame
    std::optional<Showing> showing_;
    std::shared_ptr<AdNetwork*> link_;
};

} // namespace zeph
