#include "services/AdNetworkScript.h"

#include "platform/ads/AdNetwork.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Log.h"

#include <cstdio>

namespace zeph {

namespace {

std::string paidLine(const char* kind, const AdValue& v) {
    return std::string(kind) + " ad paid " + std::to_string(v.valueMicros) + " " + v.currencyCode + ".";
}

// What tells the two full-screen formats apart in the log.
struct Texts {
    const char* kind;       // "Interstitial", "Rewarded"
    const char* loading;    // "Loading the interstitial ad."
    const char* loadFailed; // "interstitial ad failed to load an ad with error : "
};
const Texts interstitialTexts{"Interstitial", "Loading the interstitial ad.",
                              "interstitial ad failed to load an ad with error : "};
const Texts rewardedTexts{"Rewarded", "Loading the rewarded ad.",
                          "Rewarded ad failed to load an ad with error : "};

// The events every held full-screen ad logs; a show replaces the close and open-failure handlers with its
// own.
void logEvents(FullScreenAd& ad, const Texts& t) {
    const std::string k = t.kind;
    ad.onAdPaid = [kind = t.kind](const AdValue& v) { Log::info(paidLine(kind, v)); };
    ad.onAdImpressionRecorded = [k] { Log::info(k + " ad recorded an impression."); };
    ad.onAdClicked = [k] { Log::info(k + " ad was clicked."); };
    ad.onAdFullScreenContentOpened = [k] { Log::info(k + " ad full screen content opened."); };
    ad.onAdFullScreenContentClosed = [k] { Log::info(k + " ad full screen content closed."); };
    ad.onAdFullScreenContentFailed = [k](const AdError& e) {
        Log::info(k + " ad failed to open full screen content with error : " + e.describe());
    };
}

// Replaces `held` with a freshly requested ad of class T. Releasing an ad that is on the screen is safe:
// the network keeps it, and its events (a reward too) still reach the show that made it.
template <class T>
void loadInto(const Trackable& owner, std::shared_ptr<T>& held, const std::string& adUnitId, const Texts& t,
              std::weak_ptr<char> alive) {
    if (held) {
        held->destroy();
        held.reset();
    }
    Log::info(t.loading);
    T::load(owner, adUnitId,
            [&held, &t, alive = std::move(alive)](std::shared_ptr<T> ad, std::optional<AdError> error) {
                if (alive.expired()) return;
                if (!ad || error) {
                    Log::info(t.loadFailed + (error ? error->describe() : std::string("no ad")));
                    return;
                }
                Log::info(std::string(t.kind) +
                          " ad loaded with response : " + ad->responseInfo().describe());
                if (held) held->destroy();
                logEvents(*ad, t);
                held = std::move(ad);
            });
}

} // namespace

void AdNetworkScript::Once::operator()(bool result) const {
    if (!c_ || !*c_) return;
    Completion run = std::move(*c_);
    *c_ = nullptr;
    run(result);
}

AdNetworkScript::AdNetworkScript(const Trackable& owner, std::string interstitialAdId,
                                 std::string rewardedAdId, std::string bannerAdId)
    : interstitialAdId(std::move(interstitialAdId)), rewardedAdId(std::move(rewardedAdId)),
      bannerAdId(std::move(bannerAdId)), owner_(owner) {}

AdNetworkScript::~AdNetworkScript() {
    if (_bannerView) _bannerView->destroy();
}

void AdNetworkScript::InitializeAds() {
    AdNetwork::get().initialize(owner_, [](const AdapterStatusMap& adapters) {
        for (const auto& [name, status] : adapters) {
            if (status.state == AdapterState::notReady)
                Log::info("Adapter: " + name + " not ready.");
            else if (status.state == AdapterState::ready)
                Log::info("Adapter: " + name + " is initialized.");
        }
    });
}

// ---- interstitial ----

void AdNetworkScript::LoadInterstitialAd() {
    loadInto(owner_, _interstitialAd, interstitialAdId, interstitialTexts, life_);
}

void AdNetworkScript::ShowInterstitialAd(Completion onComplete) {
    if (!_interstitialAd || !_interstitialAd->canShowAd()) {
        Log::info("Interstitial ad is not ready yet.");
        if (onComplete) onComplete(true);
        return;
    }
    Log::info("Showing interstitial ad.");
    // This show's own completion: the ad's close or open failure answers it once, and only it.
    Once done(std::move(onComplete));
    interstitialAdComplet = done;
    _interstitialAd->onAdFullScreenContentClosed = [this, done, alive = std::weak_ptr<char>(life_)] {
        Log::info("Interstitial ad full screen content closed.");
        if (!alive.expired()) interstitialAdComplet = {};
        done(true);
    };
    _interstitialAd->onAdFullScreenContentFailed = [this, done,
                                                    alive = std::weak_ptr<char>(life_)](const AdError& e) {
        Log::info("Interstitial ad failed to open full screen content with error : " + e.describe());
        if (!alive.expired()) interstitialAdComplet = {};
        done(false);
    };
    _interstitialAd->show();
}

// ---- rewarded ----

void AdNetworkScript::LoadRewardedAd() {
    loadInto(owner_, _rewardedAd, rewardedAdId, rewardedTexts, life_);
}

void AdNetworkScript::ShowRewardedAd(Completion onComplete) {
    if (!_rewardedAd || !_rewardedAd->canShowAd()) return;
    Once done(std::move(onComplete));
    rewardedAdComplete = done;
    auto alive = std::weak_ptr<char>(life_);
    // Closing without the reward answers nothing, but the show is over: its completion goes.
    _rewardedAd->onAdFullScreenContentClosed = [this, alive] {
        Log::info("Rewarded ad full screen content closed.");
        if (!alive.expired()) rewardedAdComplete = {};
    };
    _rewardedAd->onAdFullScreenContentFailed = [this, done, alive](const AdError& e) {
        Log::info("Rewarded ad failed to open full screen content with error : " + e.describe());
        if (!alive.expired()) rewardedAdComplete = {};
        done(false);
    };
    // The reward handler holds the completion itself, not the field: the close may be delivered first, and
    // a later show replaces the field.
    _rewardedAd->show([done](const Reward& reward) {
        done(true);
        char amount[32];
        std::snprintf(amount, sizeof amount, "%g", reward.amount);
        Log::info("Rewarded ad rewarded the user. Type: " + reward.type + ", amount: " + amount + ".");
    });
}

// ---- banner ----

void AdNetworkScript::CreateBannerView() {
    Log::info("Creating banner view");
    if (_bannerView) _bannerView->destroy();
    _bannerView = BannerView::create(owner_, bannerAdId, AdSize::banner(), AdPosition::top);
}

void AdNetworkScript::ShowBannerAd() {
    if (!_bannerView) CreateBannerView();
    Log::info("Loading banner ad.");
    _bannerView->loadAd();
}

void AdNetworkScript::DestroyBannerView() {
    if (!_bannerView) return;
    Log::info("Destroying banner view.");
    _bannerView->destroy();
    _bannerView.reset();
}

} // namespace zeph
