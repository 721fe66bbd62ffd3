/*
 * Answers load requests after a delay and runs one full-screen ad at a time. requestLoad settles
 * the outcome at once and parks it in pending_; afterCalls, run each frame, delivers what is due
 * and moves the countdown of the shown ad on. present() fills showing_, builds the panel and emits
 * the opening events, and closeShown() empties it again. Buttons and banners reach the network or
 * view through weak links, so a tap after either has gone does nothing.
 */
#include "platform/ads/AdNetwork.h"

#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPlace.h"

#include <cmath>

namespace zeph {

namespace {

SceneObject& element(Engine& e, const std::string& name, SceneObject& parent, const UiPlace& p) {
    SceneObject& o = e.createObject(name, &parent);
    placeRect(o, p);
    return o;
}

// Fills its parent and takes no pointer events, so a tap on the words goes to the button beneath.
Text& label(Engine& e, const std::string& name, SceneObject& parent, const std::string& content,
            int fontSize) {
    Text& t = element(e, name, parent, UiPlace::fill()).add<Text>(content);
    t.fontSize = fontSize;
    t.alignment = Text::Alignment::middleCenter;
    t.raycastTarget = false;
    return t;
}

// A root canvas kept across scene loads: an ad belongs to the device's screen, not to a scene.
SceneObject& adCanvas(Engine& e, const char* name, int sortOrder, Vec2 referenceResolution) {
    SceneObject& root = e.createObject(name);
    e.keepAcrossLoads(root);
    Canvas& canvas = root.add<Canvas>();
    canvas.sortOrder = sortOrder;
    canvas.referenceResolution = referenceResolution;
    return root;
}

// The picture gives the button its area and colour. An empty text makes no label, which the banner
// uses to add one in its own size.
Button& button(Engine& e, const char* name, SceneObject& parent, const UiPlace& p, glm::vec4 color,
               const std::string& text, std::function<void()> onClick) {
    SceneObject& o = element(e, name, parent, p);
    o.add<Image>().color = color;
    Button& b = o.add<Button>();
    b.onClick.addListener(std::move(onClick));
    if (!text.empty()) label(e, std::string(name) + "Label", o, text, 32).color = {0.1f, 0.1f, 0.1f, 1.0f};
    return b;
}

} // namespace

// The shared pointer holds the network's address and does not own the network; the weak copies
// handed out expire when the destructor resets it.
AdNetwork::AdNetwork() : link_(std::make_shared<AdNetwork*>(this)) {}

AdNetwork::~AdNetwork() {
    // Ads and banner views that outlive the network find it gone from here on.
    link_.reset();
}

AdNetwork& AdNetwork::get() {
    return Engine::get().system<AdNetwork>();
}

void AdNetwork::initialize(const Trackable& owner, InitializationCompletion done) {
    initialized_ = true;
    if (!done) return;
    // The adapter states are copied now, so a configure() before the answer runs does not change
    // what it reports.
    Engine::get().post(owner, [done = std::move(done), adapters = settings_.adapters] { done(adapters); });
}

const FullScreenAd* AdNetwork::shownAd() const {
    return showing_ ? showing_->ad.get() : nullptr;
}

// The shift keeps the top 27 of 32 bits and the divisor is 2^27, so the largest result is
// 134217727/134217728, still below 1.
double AdNetwork::draw() {
    // 27 bits of one draw: a double in [0, 1) that the standard fixes for a seed, unlike the distributions.
    return static_cast<double>(random_() >> 5) / 134217728.0;
}

// The checks go from unknown id to wrong format to the configured failure, and a number is drawn
// just for a request that passes all three. Refused requests therefore do not shift the random
// sequence.
void AdNetwork::requestLoad(const std::string& adUnitId, AdFormat format, LoadAnswer answer) {
    Pending p;
    p.answer = std::move(answer);
    const double now = Engine::get().realTime();
    auto unit = settings_.adUnits.find(adUnitId);
    if (unit == settings_.adUnits.end()) {
        // Refused before anything goes out: answered in the next frame.
        p.error = AdError{AdError::Code::invalidRequest, "Ad unit id \"" + adUnitId + "\" is not known."};
        p.due = now;
    } else if (unit->second != format) {
        p.error = AdError{AdError::Code::invalidRequest, "Ad unit id \"" + adUnitId + "\" is for " +
                                                             adFormatName(unit->second) + " ads, not " +
                                                             adFormatName(format) + " ads."};
        p.due = now;
    } else {
        // The outcome is fixed here and merely delivered later, so settings changed during the
        // wait do not affect it. As draw() stays below 1, a fill rate of 1 fills every request
        // that gets this far and a rate of 0 fills none.
        p.due = now + settings_.loadDelay;
        if (settings_.fail == AdSettings::Fail::load)
            p.error = AdError{AdError::Code::networkError,
                              "The request failed (the network is set to fail loads)."};
        else if (!(draw() < settings_.fillRate))
            p.error = AdError{AdError::Code::noFill, "No fill."};
        else
            p.response = ResponseInfo{"test-ad-" + std::to_string(++responses_), "TestAdapter"};
    }
    pending_.push_back(std::move(p));
}

void AdNetwork::afterCalls(float, float) {
    const double now = Engine::get().realTime();
    if (!pending_.empty()) {
        // Compacts pending_ in place and in order: with A, B, C waiting and B due, A stays, C
        // moves to slot 1 and the size becomes 2. The index test avoids moving an entry onto
        // itself.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            // The small tolerance lets a request through when rounding leaves its due time a hair
            // after now.
            if (pending_[i].due <= now + 1e-9)
                due_.push_back(std::move(pending_[i]));
            else if (kept++ != i)
                pending_[kept - 1] = std::move(pending_[i]);
        }
        pending_.resize(kept);
        // An answer may ask for more; those wait in pending_ for a later frame.
        for (auto& p : due_)
            p.answer(p.error, p.response);
        due_.clear();
    }
    if (showing_) updateCountdown(*showing_, now);
}

std::optional<AdError> AdNetwork::present(std::shared_ptr<FullScreenAd> ad,
                                          std::function<void(const Reward&)> onReward) {
    // This refusal leaves the ad's state as it was, so it can be shown later; the failed opening
    // below uses the ad up.
    if (showing_) return AdError{AdError::Code::anotherAdShowing, "Another ad is already showing."};
    if (settings_.fail == AdSettings::Fail::open) {
        ad->state_ = FullScreenAd::State::used;
        return AdError{AdError::Code::openFailed,
                       "The ad failed to open (the network is set to fail opens)."};
    }
    ad->state_ = FullScreenAd::State::showing;
    Showing& s = showing_.emplace();
    s.ad = std::move(ad);
    s.onReward = std::move(onReward);
    s.shownAt = Engine::get().realTime();
    s.rewarded = s.ad->format() == AdFormat::rewarded;
    buildPanel(s);
    // Run at once so the timer has its text from the start instead of staying blank until the next
    // afterCalls.
    updateCountdown(s, s.shownAt);
    FullScreenAd& shown = *s.ad;
    shown.emit(shown.onAdFullScreenContentOpened);
    shown.emit(shown.onAdImpressionRecorded);
    shown.emit(shown.onAdPaid, settings_.paid);
    return std::nullopt;
}

void AdNetwork::buildPanel(Showing& s) {
    Engine& e = Engine::get();
    std::weak_ptr<AdNetwork*> link = link_;
    // Turns a member function into a tap handler that locks the link first; the canvas can outlive
    // the network, so a plain `this` could dangle.
    auto call = [link](void (AdNetwork::*method)()) {
        return [link, method] {
            if (auto network = link.lock()) ((*network)->*method)();
        };
    };
    SceneObject& root = adCanvas(e, adCanvasName, adSortOrder, Vec2(1280.0f, 720.0f));
    s.canvas = &root;

    SceneObject& panel = element(e, panelName, root, UiPlace::fill());
    panel.add<Image>().color = {0.08f, 0.09f, 0.12f, 1.0f};
    panel.add<Button>().onClick.addListener(call(&AdNetwork::clickShown));
    label(e, titleName, panel, title, 72);
    auto& kind = label(e, "TestAdKind", panel, s.rewarded ? "Rewarded" : "Interstitial", 32);
    kind.object().get<RectTransform>()->setAnchoredPosition(Vec2(0.0f, -90.0f));

    Button& close = button(e, closeName, panel, UiPlace::corner(Vec2(1.0f), Vec2(-24.0f), Vec2(72.0f)),
                           {0.9f, 0.9f, 0.9f, 1.0f}, "X", call(&AdNetwork::closeShown));
    s.close = &close;
    // An interstitial stops here with its close button usable and no timer or skip button, which
    // is why updateCountdown tests those references.
    if (!s.rewarded) return;
    close.interactable = false;
    s.timer = &label(e, timerName,
                     element(e, "TestAdTimerBox", panel,
                             UiPlace::corner(Vec2(0.0f, 1.0f), Vec2(24.0f, -24.0f), Vec2(420.0f, 72.0f))),
                     "", 36);
    s.timer->alignment = Text::Alignment::middleLeft;
    // Skip closes the ad just as the close button does. No reward follows because the callback in
    // showing_ has not been posted yet and goes away with it.
    s.skip = &button(e, skipName, panel,
                     UiPlace::corner(Vec2(1.0f, 0.0f), Vec2(-24.0f, 24.0f), Vec2(180.0f, 64.0f)),
                     {0.7f, 0.7f, 0.7f, 1.0f}, "Skip", call(&AdNetwork::closeShown))
                  .object();
}

// Once earned is set this returns early, so the switch to the earned state happens once per
// showing.
void AdNetwork::updateCountdown(Showing& s, double now) {
    if (!s.rewarded || s.earned) return;
    const double left = settings_.rewardedSeconds - (now - s.shownAt);
    if (left > 1e-9) {
        // Rounded up, so the text does not reach 0 before the reward: 5 s with 1.2 s gone leaves
        // 3.8 and reads "Reward in 4 s".
        if (s.timer) s.timer->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
        return;
    }
    s.earned = true;
    if (s.timer) s.timer->text = "Reward earned";
    if (s.close) s.close->interactable = true;
    if (s.skip) s.skip->setActive(false);
    // Taking the callback out leaves it empty, so it is posted at most once. The cast relies on
    // s.rewarded, which was set from the ad's format.
    if (auto onReward = std::exchange(s.onReward, nullptr))
        s.ad->poster_.post(
            [onReward, reward = static_cast<const RewardedAd&>(*s.ad).rewardItem()] { onReward(reward); });
}

void AdNetwork::clickShown() {
    if (showing_) showing_->ad->emit(showing_->ad->onAdClicked);
}

void AdNetwork::closeShown() {
    if (!showing_) return;
    // The state is moved out and showing_ emptied first, so the network already counts as free
    // while the rest is torn down. The local `s` keeps the ad alive until the end.
    Showing s = std::move(*showing_);
    showing_.reset();
    // Something else may have destroyed the canvas already, so it is checked before being
    // destroyed here.
    if (SceneObject* canvas = s.canvas.get(); canvas && !canvas->isDestroyed())
        Engine::get().destroy(*canvas);
    FullScreenAd& ad = *s.ad;
    ad.state_ = FullScreenAd::State::used;
    ad.emit(ad.onAdFullScreenContentClosed);
    // For an ad its owner destroyed while it was on screen: the handlers stay until the closing
    // event has been emitted, then go.
    if (ad.destroyed_) ad.clearHandlers();
    // The network's hold on the ad ends with `s`.
}

SceneObject& AdNetwork::makeBannerStrip(const std::weak_ptr<BannerView>& view, AdSize size,
                                        AdPosition position) {
    Engine& e = Engine::get();
    // Laid out in points of a landscape phone, so the standard banner takes its usual share of the screen.
    SceneObject& root = adCanvas(e, bannerCanvasName, bannerSortOrder, Vec2(640.0f, 360.0f));
    // The anchor is the middle of the top or bottom edge; a position other than top lands at the
    // bottom.
    const Vec2 edge = position == AdPosition::top ? Vec2(0.5f, 1.0f) : Vec2(0.5f, 0.0f);
    button(e, bannerName, root,
           UiPlace::corner(edge, Vec2(0.0f),
                           Vec2(static_cast<float>(size.width), static_cast<float>(size.height))),
           {0.95f, 0.8f, 0.25f, 1.0f}, "", [view] {
               if (auto v = view.lock()) v->clicked();
           });
    // Added separately because button() would give its label size 32, and this strip uses 24.
    label(e, "TestAdBannerText", *root.find(bannerName), title, 24).color = {0.1f, 0.1f, 0.1f, 1.0f};
    return root;
}

} // namespace zeph
