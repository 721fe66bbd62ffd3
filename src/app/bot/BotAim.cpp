#include "app/bot/BotAim.h"

#include <algorithm>
#include <cmath>

namespace zeph {

float BotAim::wrap(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f) degrees -= 360.0f;
    if (degrees <= -180.0f) degrees += 360.0f;
    return degrees;
}

namespace {
Vec2 difference(Vec2 to, Vec2 from) {
    return {BotAim::wrap(to.x - from.x), to.y - from.y};
}
} // namespace

void BotAim::observe(Vec2 view, bool scoped) {
    scoped_ = scoped;
    if (!seen_) {
        seen_ = true;
        view_ = goal_ = view;
        lastDrag_ = Vec2(0.0f);
        lastScoped_ = scoped;
        return;
    }
    // The picture closed `ease` of the way to its goal in the last frame: the goal is that far beyond.
    const Vec2 step = difference(view, view_);
    Vec2 inferred = view_ + step / ease;
    inferred.x = wrap(inferred.x);
    // What the last drag did to the goal teaches the gain (sideways only: looking up and down stops at the
    // ends of its range). A frame that changed the scope teaches nothing.
    if (inferredOnce_ && std::abs(lastDrag_.x) > 4.0f && scoped == lastScoped_) {
        const int i = scoped ? 1 : 0;
        const float sample = difference(inferred, inferred_).x / lastDrag_.x;
        if (sample > 0.0f) {
            const float bounded = std::clamp(sample, gain_[i] * 0.25f, gain_[i] * 4.0f);
            gain_[i] = felt_[i] ? gain_[i] + (bounded - gain_[i]) * 0.3f : bounded;
            felt_[i] = true;
        }
    }
    inferred_ = inferred;
    inferredOnce_ = true;
    view_ = view;
    goal_ = inferred;
    lastDrag_ = Vec2(0.0f);
    lastScoped_ = scoped;
}

Vec2 BotAim::dragFor(Vec2 want) const {
    Vec2 pixels = difference(want, goal_) / gain();
    const float length = glm::length(pixels);
    if (length > maxStep) pixels *= maxStep / length;
    return pixels;
}

void BotAim::dragged(Vec2 pixels) {
    goal_ += pixels * gain();
    goal_.x = wrap(goal_.x);
    lastDrag_ += pixels;
}

bool BotAim::settled(float within) const {
    return glm::length(difference(goal_, view_)) < within;
}

} // namespace zeph
