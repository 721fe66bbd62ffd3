#pragma once
// A world for the ad network's tests: the interface world with an owner for the ads' events, a record of
// every event as "kind event", and taps on the ads' elements by name.
#include "ui/UiWorld.h"

#include "platform/ads/AdNetwork.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zeph::testing {

// Stands for the game object the ads are loaded for.
class AdOwner : public BehaviourOf<AdOwner> {};

class AdWorld : public UiWorld {
protected:
    using Events = std::vector<std::string>;

    AdWorld() : owner(engine.createObject("Services").add<AdOwner>()), network(AdNetwork::get()) {
        resize(1280, 720);
    }

    AdSettings settingsWith(double fill, double delay, AdSettings::Fail fail = AdSettings::Fail::none) {
        AdSettings s;
        s.fillRate = fill;
        s.loadDelay = delay;
        s.fail = fail;
        return s;
    }

    // Records every event of `ad` as "name event".
    void wire(FullScreenAd& ad, const std::string& name) {
        ad.onAdPaid = [this, name](const AdValue& v) {
            events.push_back(name + " paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
        };
        ad.onAdImpressionRecorded = [this, name] { events.push_back(name + " impression"); };
        ad.onAdClicked = [this, name] { events.push_back(name + " clicked"); };
        ad.onAdFullScreenContentOpened = [this, name] { events.push_back(name + " opened"); };
        ad.onAdFullScreenContentClosed = [this, name] { events.push_back(name + " closed"); };
        ad.onAdFullScreenContentFailed = [this, name](const AdError& e) {
            events.push_back(name + " failed " + std::to_string(static_cast<int>(e.code)));
        };
    }
    void wire(BannerView& view, const std::string& name) {
        view.onBannerAdLoaded = [this, name] { events.push_back(name + " loaded"); };
        view.onBannerAdLoadFailed = [this, name](const AdError& e) {
            events.push_back(name + " load failed " + std::to_string(static_cast<int>(e.code)));
        };
        view.onAdPaid = [this, name](const AdValue&) { events.push_back(name + " paid"); };
        view.onAdImpressionRecorded = [this, name] { events.push_back(name + " impression"); };
        view.onAdClicked = [this, name] { events.push_back(name + " clicked"); };
    }

    // Loads an ad of class T for the owner and plays frames until the answer came.
    template <class T>
    std::shared_ptr<T> loaded(const std::string& id, std::optional<AdError>* error = nullptr) {
        std::shared_ptr<T> ad;
        bool answered = false;
        T::load(owner, id, [&](std::shared_ptr<T> a, std::optional<AdError> e) {
            ad = std::move(a);
            if (error) *error = e;
            answered = true;
        });
        for (int i = 0; i < 600 && !answered; ++i)
            frame();
        EXPECT_TRUE(answered);
        return ad;
    }
    std::shared_ptr<InterstitialAd> interstitial() {
        return loaded<InterstitialAd>(AdSettings::testInterstitialId);
    }
    std::shared_ptr<RewardedAd> rewarded() { return loaded<RewardedAd>(AdSettings::testRewardedId); }

    // A finger down and up on the centre of the element of that name; the frames it takes.
    void tap(const std::string& name) {
        SceneObject* o = engine.find(name);
        ASSERT_NE(o, nullptr) << name;
        Rect r = o->get<RectTransform>()->screenRect();
        script.tap(0, Vec2(r.x + r.width / 2, r.y + r.height / 2));
        frames(2);
    }
    bool onScreen(const std::string& name) const { return engine.find(name) != nullptr; }
    int count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events)
            n += e == event;
        return n;
    }

    AdOwner& owner;
    AdNetwork& network;
    Events events;
};

} // namespace zeph::testing
