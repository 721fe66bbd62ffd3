/*
 * Holds what full-screen ads share: asking for one, showing it and letting it go. postLoad hands
 * the answer on together with the poster and network link that the new ad will keep. showWith
 * passes the ad to the network's present, and a refusal from either side goes out as the same
 * failed event.
 */
#include "platform/ads/FullScreenAd.h"

#include "platform/core/Engine.h"

namespace zeph {

FullScreenAd::FullScreenAd(AdFormat format, std::string adUnitId, ResponseInfo response,
                           Completions::Poster poster, std::weak_ptr<AdNetwork*> network)
    : format_(format), adUnitId_(std::move(adUnitId)), response_(std::move(response)),
      poster_(std::move(poster)), network_(std::move(network)) {}

bool FullScreenAd::canShowAd() const {
    return state_ == State::ready && !destroyed_ && !network_.expired();
}

void FullScreenAd::destroy() {
    destroyed_ = true;
    // An ad on screen keeps its handlers for now, so events still to come can reach the owner.
    if (state_ != State::showing) clearHandlers();
}

void FullScreenAd::clearHandlers() {
    onAdPaid = nullptr;
    onAdImpressionRecorded = nullptr;
    onAdClicked = nullptr;
    onAdFullScreenContentOpened = nullptr;
    onAdFullScreenContentClosed = nullptr;
    onAdFullScreenContentFailed = nullptr;
}

void FullScreenAd::showWith(std::function<void(const Reward&)> onReward) {
    std::optional<AdError> refused;
    auto network = network_.lock();
    // Tested before the state, so an ad both used and destroyed is refused with notReady, not
    // alreadyUsed.
    if (destroyed_ || !network)
        refused = AdError{AdError::Code::notReady, "The ad has been destroyed."};
    else if (state_ != State::ready)
        refused = AdError{AdError::Code::alreadyUsed, "The ad has already been shown."};
    else
        refused = (*network)->present(shared_from_this(), std::move(onReward));
    if (refused) emit(onAdFullScreenContentFailed, *refused);
}

void FullScreenAd::postLoad(const Trackable& owner, const std::string& adUnitId, AdFormat format,
                            std::function<void(std::optional<AdError>, const ResponseInfo&,
                                               const Completions::Poster&, std::weak_ptr<AdNetwork*>)>
                                answer) {
    AdNetwork& network = AdNetwork::get();
    // The poster is made now because owner is only a reference and may be gone when the answer
    // comes.
    Completions::Poster poster = Engine::get().poster(owner);
    network.requestLoad(adUnitId, format,
                        [answer = std::move(answer), poster,
                         link = network.link()](std::optional<AdError> error, const ResponseInfo& response) {
                            answer(std::move(error), response, poster, link);
                        });
}

} // namespace zeph
