/*
 * Fades an alpha that is kept apart from the colour. crossFadeAlpha records start, target and
 * duration, and update then moves alpha_ linearly between them. effectiveAlpha multiplies the
 * result into what is drawn.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace zeph {

Graphic::Graphic(const Graphic& other)
    : Behaviour(other), color(other.color), raycastTarget(other.raycastTarget), alpha_(other.alpha_) {}

RectTransform* Graphic::rectTransform() const {
    return object().get<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return Canvas::rootOf(object());
}

void Graphic::setAlpha(float alpha) {
    alpha_ = math::clamp(alpha, 0.0f, 1.0f);
    fading_ = false;
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    float target = math::clamp(alpha, 0.0f, 1.0f);
    if (duration <= 0.0f) {
        setAlpha(target);
        return;
    }
    fading_ = true;
    // Starting from the present alpha lets a new fade take over a running one without a jump.
    fadeFrom_ = alpha_;
    fadeTo_ = target;
    fadeDuration_ = duration;
    fadeElapsed_ = 0.0f;
    fadeRealTime_ = ignoreTimeScale;
    fadeStartFrame_ = Engine::get().frameCount();
}

float Graphic::effectiveAlpha() const {
    return color.a * alpha_ * CanvasGroup::alphaAt(object());
}

void Graphic::update() {
    if (!fading_) return;
    Engine& e = Engine::get();
    // Skips the starting frame, so it makes no difference whether this update runs before or after
    // the call.
    if (e.frameCount() <= fadeStartFrame_) return;
    fadeElapsed_ += fadeRealTime_ ? e.unscaledDeltaTime() : e.deltaTime();
    // A little slack so that a fade of whole frames ends on its last frame despite float sums.
    if (fadeElapsed_ + 1e-5f >= fadeDuration_) {
        // The target is assigned, not interpolated, since 0.55 s elapsed of 0.5 would overshoot
        // with a factor of 1.1.
        alpha_ = fadeTo_;
        fading_ = false;
        return;
    }
    alpha_ = math::lerp(fadeFrom_, fadeTo_, fadeElapsed_ / fadeDuration_);
}

} // namespace zeph
