#pragma once
// A full-screen ad shown between levels (see FullScreenAd.h for its events and AdNetwork.h for how the
// test network shows it).
#include "platform/ads/FullScreenAd.h"

namespace zeph {

class InterstitialAd : public FullScreenAd {
public:
    // The ad, or the error, for `adUnitId`, delivered to `owner` in a later frame.
    using LoadCompletion =
        std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;
    static void load(const Trackable& owner, const std::string& adUnitId, LoadCompletion done);

    // Shows the ad; when it cannot be shown, onAdFullScreenContentFailed says why.
    void show() { showWith(nullptr); }

private:
    using FullScreenAd::FullScreenAd;
    static std::shared_ptr<InterstitialAd> make(const std::string& adUnitId, const ResponseInfo& response,
                                                const Completions::Poster& poster,
                                                std::weak_ptr<AdNetwork*> network);
};

} // namespace zeph
