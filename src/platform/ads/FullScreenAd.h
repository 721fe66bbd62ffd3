#pragma once
// What the interstitial and the rewarded ad share: the events of a full-screen ad and its one show.
//
// The game sets the handlers it wants after the load; each event is delivered through the frame loop to
// the owner the ad was loaded for, with the handler that was set when the event happened, and is dropped
// when that owner has gone. An ad is shown once: ready -> showing -> used.
//
// Releasing the ad (dropping the last shared_ptr, or destroy()) is safe at any time: while it is shown the
// network keeps it, and its panel and events, until it closes; destroy() then clears its handlers.
#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdTypes.h"
#include "platform/core/Completions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zeph {

class Trackable;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;

    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdFormat format() const { return format_; }
    const std::string& adUnitId() const { return adUnitId_; }
    const ResponseInfo& responseInfo() const { return response_; }
    // Loaded, not shown yet, not destroyed, and the network is there.
    bool canShowAd() const;
    bool isShowing() const { return state_ == State::showing; }
    bool isDestroyed() const { return destroyed_; }
    // The ad will not be shown; a shown one stays until it closes, then lets its handlers go.
    void destroy();

protected:
    FullScreenAd(AdFormat format, std::string adUnitId, ResponseInfo response, Completions::Poster poster,
                 std::weak_ptr<AdNetwork*> network);

    // Shows the ad, or reports through onAdFullScreenContentFailed why it cannot.
    void showWith(std::function<void(const Reward&)> onReward);

    // Asks the network for an ad of `format`; `done` gets the ad or the error in a later frame, for
    // `owner`. `make` builds the ad of the caller's class from the filled response.
    template <class T>
    static void request(const Trackable& owner, const std::string& adUnitId, AdFormat format,
                        std::function<void(std::shared_ptr<T>, std::optional<AdError>)> done,
                        std::shared_ptr<T> (*make)(const std::string&, const ResponseInfo&,
                                                   const Completions::Poster&, std::weak_ptr<AdNetwork*>));

private:
    friend class AdNetwork;
    enum class State { ready, showing, used };

    // The handler's copy is posted, so an event that happened reaches the owner even when the handlers
    // are cleared before it is delivered.
    template <class... A, class... V> void emit(const std::function<void(A...)>& handler, V&&... values) {
        if (!handler) return;
        poster_.post([h = handler, ... v = std::forward<V>(values)] { h(v...); });
    }
    void clearHandlers();
    static void postLoad(const Trackable& owner, const std::string& adUnitId, AdFormat format,
                         std::function<void(std::optional<AdError>, const ResponseInfo&,
                                            const Completions::Poster&, std::weak_ptr<AdNetwork*>)>
                             answer);

    AdFormat format_;
    std::string adUnitId_;
    ResponseInfo response_;
    Completions::Poster poster_;
    std::weak_ptr<AdNetwork*> network_;
    State state_ = State::ready;
    bool destroyed_ = false;
};

template <class T>
void FullScreenAd::request(const Trackable& owner, const std::string& adUnitId, AdFormat format,
                           std::function<void(std::shared_ptr<T>, std::optional<AdError>)> done,
                           std::shared_ptr<T> (*make)(const std::string&, const ResponseInfo&,
                                                      const Completions::Poster&,
                                                      std::weak_ptr<AdNetwork*>)) {
    postLoad(owner, adUnitId, format,
             [done = std::move(done), make,
              adUnitId](std::optional<AdError> error, const ResponseInfo& response,
                        const Completions::Poster& poster, std::weak_ptr<AdNetwork*> network) {
                 if (!done) return;
                 std::shared_ptr<T> ad;
                 if (!error) ad = make(adUnitId, response, poster, std::move(network));
                 poster.post([done, ad, error] { done(ad, error); });
             });
}

} // namespace zeph
