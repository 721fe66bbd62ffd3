/*
 * Supplies the interstitial format and a factory to the shared request code, which calls the
 * factory only when a load has filled.
 */
#include "platform/ads/InterstitialAd.h"

namespace zeph {

void InterstitialAd::load(const Trackable& owner, const std::string& adUnitId, LoadCompletion done) {
    request<InterstitialAd>(owner, adUnitId, AdFormat::interstitial, std::move(done), &InterstitialAd::make);
}

std::shared_ptr<InterstitialAd> InterstitialAd::make(const std::string& adUnitId,
                                                     const ResponseInfo& response,
                                                     const Completions::Poster& poster,
                                                     std::weak_ptr<AdNetwork*> network) {
    // The constructor is not public, so make_shared cannot call it, while new inside a member can.
    return std::shared_ptr<InterstitialAd>(
        new InterstitialAd(AdFormat::interstitial, adUnitId, response, poster, std::move(network)));
}

} // namespace zeph
