#pragma once
// Easing curves: each maps the fraction t of a tween's time (0..1) to the fraction of its way (0 at t = 0,
// 1 at t = 1; "back", "elastic" and "spring" pass beyond 0 or 1 in between). The formulas are the standard
// ones (Penner's set, back with overshoot 1.70158) plus the usual spring with a damped overshoot.
// Inputs outside [0, 1] are clamped.
#include <optional>
#include <string_view>

namespace zeph {

enum class Ease {
    linear,
    easeInQuad,
    easeOutQuad,
    easeInOutQuad,
    easeInCubic,
    easeOutCubic,
    easeInOutCubic,
    easeInQuart,
    easeOutQuart,
    easeInOutQuart,
    easeInQuint,
    easeOutQuint,
    easeInOutQuint,
    easeInSine,
    easeOutSine,
    easeInOutSine,
    easeInExpo,
    easeOutExpo,
    easeInOutExpo,
    easeInCirc,
    easeOutCirc,
    easeInOutCirc,
    easeInBounce,
    easeOutBounce,
    easeInOutBounce,
    easeInBack,
    easeOutBack,
    easeInOutBack,
    easeInElastic,
    easeOutElastic,
    easeInOutElastic,
    spring,
};

namespace easing {

float linear(float t);
float easeInQuad(float t);
float easeOutQuad(float t);
float easeInOutQuad(float t);
float easeInCubic(float t);
float easeOutCubic(float t);
float easeInOutCubic(float t);
float easeInQuart(float t);
float easeOutQuart(float t);
float easeInOutQuart(float t);
float easeInQuint(float t);
float easeOutQuint(float t);
float easeInOutQuint(float t);
float easeInSine(float t);
float easeOutSine(float t);
float easeInOutSine(float t);
float easeInExpo(float t);
float easeOutExpo(float t);
float easeInOutExpo(float t);
float easeInCirc(float t);
float easeOutCirc(float t);
float easeInOutCirc(float t);
float easeInBounce(float t);
float easeOutBounce(float t);
float easeInOutBounce(float t);
float easeInBack(float t);
float easeOutBack(float t);
float easeInOutBack(float t);
float easeInElastic(float t);
float easeOutElastic(float t);
float easeInOutElastic(float t);
float spring(float t);

// The curve named by `ease` at t.
float evaluate(Ease ease, float t);

// The name as written in code ("easeOutBack").
std::string_view name(Ease ease);
// The curve of a name from scene data. Case, '-', '_' and spaces are ignored, so "easeOutBack",
// "EaseOutBack" and "ease-out-back" name the same curve; empty for an unknown name.
std::optional<Ease> fromName(std::string_view name);

// The offset of a punch at t, as a fraction of its amount: starts and ends at 0, first swings toward +1,
// makes `vibrato` oscillations (at least 1) that die away linearly. `elasticity` (0..1) scales the swings
// to the other side: 0 never passes the start, 1 swings as far back as forward.
float punch(float t, int vibrato, float elasticity);

} // namespace easing
} // namespace zeph
