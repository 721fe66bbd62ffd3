/*
 * Loads banner ads through the ad network and keeps the strip that shows them. loadAd sends a
 * request whose answer comes back to loaded, which makes the canvas on success and then posts the
 * events to the owner. The view holds only a weak link to the network, so each use first checks
 * that it is still there.
 */
#include "platform/ads/BannerView.h"

#include "platform/core/Engine.h"

namespace zeph {

std::shared_ptr<BannerView> BannerView::create(const Trackable& owner, std::string adUnitId, AdSize size,
                                               AdPosition position) {
    return std::shared_ptr<BannerView>(new BannerView(owner, std::move(adUnitId), size, position));
}

BannerView::BannerView(const Trackable& owner, std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position), poster_(Engine::get().poster(owner)),
      network_(AdNetwork::get().link()) {}

BannerView::~BannerView() {
    removeCanvas();
}

void BannerView::loadAd() {
    auto network = network_.lock();
    if (destroyed_ || !network) return;
    // With a weak pointer a pending request does not keep the view alive; an answer after its
    // release does nothing.
    std::weak_ptr<BannerView> self = weak_from_this();
    (*network)->requestLoad(adUnitId_, AdFormat::banner,
                            [self](std::optional<AdError> error, const ResponseInfo&) {
                                if (auto view = self.lock()) view->loaded(error);
                            });
}

void BannerView::loaded(const std::optional<AdError>& error) {
    auto network = network_.lock();
    if (destroyed_ || !network) return;
    if (error) {
        emit(onBannerAdLoadFailed, *error);
        return;
    }
    // While the canvas lives a later load reuses it, so a reload adds no second strip.
    if (!canvas_) canvas_ = &(*network)->makeBannerStrip(weak_from_this(), size_, position_);
    loaded_ = true;
    emit(onBannerAdLoaded);
    emit(onAdImpressionRecorded);
    emit(onAdPaid, (*network)->settings().paid);
}

void BannerView::destroy() {
    destroyed_ = true;
    removeCanvas();
    // Events already posted hold their own copy of the handler, so clearing stops only later ones.
    onBannerAdLoaded = nullptr;
    onBannerAdLoadFailed = nullptr;
    onAdPaid = nullptr;
    onAdImpressionRecorded = nullptr;
    onAdClicked = nullptr;
}

void BannerView::removeCanvas() {
    // The canvas may already be on its way out with the engine.
    SceneObject* canvas = canvas_.get();
    canvas_ = nullptr;
    if (canvas && !canvas->isDestroyed() && !network_.expired() && Engine::exists())
        Engine::get().destroy(*canvas);
}

} // namespace zeph
