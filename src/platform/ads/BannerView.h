#pragma once
// A banner: a strip at an edge of the screen that shows an ad once one has loaded into it.
//
// Events reach the owner named at create() through the frame loop, as for full-screen ads. A view made
// and never loaded shows nothing. destroy() takes the strip off the screen and drops a load in progress;
// a view released without destroy() is destroyed with its last shared_ptr.
#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdTypes.h"
#include "platform/core/Completions.h"
#include "platform/core/Trackable.h"

#include <functional>
#include <memory>
#include <string>

namespace zeph {

class SceneObject;

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    std::function<void()> onBannerAdLoaded;
    std::function<void(const AdError&)> onBannerAdLoadFailed;
    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;

    static std::shared_ptr<BannerView> create(const Trackable& owner, std::string adUnitId,
                                              AdSize size = AdSize::banner(),
                                              AdPosition position = AdPosition::top);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Requests an ad; the strip shows it when it has loaded (an ad already shown stays until then).
    void loadAd();
    void destroy();

    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    // An ad has loaded into the view and it has not been destroyed.
    bool isLoaded() const { return loaded_ && !destroyed_; }
    bool isDestroyed() const { return destroyed_; }
    // The banner's own canvas, holding the strip (AdNetwork::bannerName), once an ad has loaded.
    SceneObject* canvasObject() const { return canvas_.get(); }

private:
    friend class AdNetwork;
    BannerView(const Trackable& owner, std::string adUnitId, AdSize size, AdPosition position);

    template <class... A, class... V> void emit(const std::function<void(A...)>& handler, V&&... values) {
        if (!handler) return;
        poster_.post([h = handler, ... v = std::forward<V>(values)] { h(v...); });
    }
    void loaded(const std::optional<AdError>& error);
    void clicked() { emit(onAdClicked); }
    void removeCanvas();

    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    Completions::Poster poster_;
    std::weak_ptr<AdNetwork*> network_;
    Ref<SceneObject> canvas_;
    bool loaded_ = false;
    bool destroyed_ = false;
};

} // namespace zeph
