/*
 * Supplies the rewarded format to the shared request code and gives each new ad its reward.
 */
#include "platform/ads/RewardedAd.h"

namespace zeph {

void RewardedAd::load(const Trackable& owner, const std::string& adUnitId, LoadCompletion done) {
    request<RewardedAd>(owner, adUnitId, AdFormat::rewarded, std::move(done), &RewardedAd::make);
}

std::shared_ptr<RewardedAd> RewardedAd::make(const std::string& adUnitId, const ResponseInfo& response,
                                             const Completions::Poster& poster,
                                             std::weak_ptr<AdNetwork*> network) {
    // The reward is copied when the ad is made. If the network has gone by then, it has an empty
    // type and an amount of 0.
    auto locked = network.lock();
    Reward reward = locked ? (*locked)->settings().reward : Reward{};
    return std::shared_ptr<RewardedAd>(
        new RewardedAd(adUnitId, response, poster, std::move(network), reward));
}

} // namespace zeph
