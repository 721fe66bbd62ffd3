#pragma once
// A full-screen ad that pays a reward when it is watched to the end (see FullScreenAd.h for its events and
// AdNetwork.h for how the test network shows it).
#include "platform/ads/FullScreenAd.h"

namespace zeph {

class RewardedAd : public FullScreenAd {
public:
    using LoadCompletion = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;
    static void load(const Trackable& owner, const std::string& adUnitId, LoadCompletion done);

    // Shows the ad; `onReward` runs once, through the frame loop for the ad's owner, when the player has
    // watched it to the end, and not at all when it is skipped or cannot be shown (then
    // onAdFullScreenContentFailed says why). It reaches the owner even when the ad is released meanwhile.
    void show(std::function<void(const Reward&)> onReward) { showWith(std::move(onReward)); }
    // What the ad pays.
    const Reward& rewardItem() const { return reward_; }

private:
    RewardedAd(const std::string& adUnitId, const ResponseInfo& response, const Completions::Poster& poster,
               std::weak_ptr<AdNetwork*> network, Reward reward)
        : FullScreenAd(AdFormat::rewarded, adUnitId, response, poster, std::move(network)),
          reward_(std::move(reward)) {}
    static std::shared_ptr<RewardedAd> make(const std::string& adUnitId, const ResponseInfo& response,
                                            const Completions::Poster& poster,
                                            std::weak_ptr<AdNetwork*> network);

    Reward reward_;
};

} // namespace zeph
