#pragma once
// The ad network wrapper: holds the three ad-unit ids, at most one loaded interstitial, one loaded rewarded
// ad and one banner view, and turns the network's events into one completion per show request.
//
// A plain object that the ad manager makes once, after the configuration has been applied, and keeps for the
// rest of the run. The network answers through the completion queue for `owner` (the ad manager), so
// nothing here runs once the owner has gone.
//
// Each show gets its own completion, called at most once and then let go: a later event of the same ad, or
// any event of another one, never reaches an older caller. A rewarded ad that the next load releases while
// it is on the screen still pays its caller (the network keeps a shown ad until it closes).
#include "platform/ads/AdTypes.h"

#include <functional>
#include <memory>
#include <string>

namespace zeph {

class BannerView;
class InterstitialAd;
class RewardedAd;
class Trackable;

class AdNetworkScript {
public:
    using Completion = std::function<void(bool)>;

    // Note the order of the ids: interstitial, rewarded, banner.
    AdNetworkScript(const Trackable& owner, std::string interstitialAdId, std::string rewardedAdId,
                    std::string bannerAdId);
    ~AdNetworkScript();
    AdNetworkScript(const AdNetworkScript&) = delete;
    AdNetworkScript& operator=(const AdNetworkScript&) = delete;

    void InterstitialAdID(std::string id) { interstitialAdId = std::move(id); }
    void RewardedAdID(std::string id) { rewardedAdId = std::move(id); }
    void BannerAdId(std::string id) { bannerAdId = std::move(id); }

    // Starts the network; its answer logs each adapter's state.
    void InitializeAds();

    void LoadInterstitialAd();
    // Shows the held interstitial; `onComplete` gets true when it closes and false when it fails to open.
    // With none ready it gets true at once, so the level end goes on.
    void ShowInterstitialAd(Completion onComplete);

    void LoadRewardedAd();
    // Shows the held rewarded ad; `onComplete` gets true when the reward is earned and false when the ad
    // fails to open. With none ready nothing happens and no callback is made.
    void ShowRewardedAd(Completion onComplete);

    void CreateBannerView();
    void ShowBannerAd();
    void DestroyBannerView();

    // What is held, for the manager's tests and logs.
    bool hasInterstitial() const { return _interstitialAd != nullptr; }
    bool hasRewardedAd() const { return _rewardedAd != nullptr; }
    const BannerView* bannerView() const { return _bannerView.get(); }

    // A completion that runs at most once; copies share the one run.
    class Once {
    public:
        Once() = default;
        explicit Once(Completion c) : c_(std::make_shared<Completion>(std::move(c))) {}
        void operator()(bool result) const;
        explicit operator bool() const { return c_ && *c_; }

    private:
        std::shared_ptr<Completion> c_;
    };

    // The completion of the interstitial and of the rewarded show in progress; empty between shows.
    Once interstitialAdComplet;
    Once rewardedAdComplete;
    std::string interstitialAdId;
    std::string rewardedAdId;
    std::string bannerAdId;

private:
    const Trackable& owner_;
    std::shared_ptr<InterstitialAd> _interstitialAd;
    std::shared_ptr<RewardedAd> _rewardedAd;
    std::shared_ptr<BannerView> _bannerView;
    // Load answers come back through the owner's queue; this one tells them whether the wrapper is still
    // there (a test may drop it before its owner).
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

} // namespace zeph
