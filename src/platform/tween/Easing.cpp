/*
 * Computes eased fractions from a time fraction, with no state that changes. The curve functions
 * clamp t themselves, so they can be called directly or through evaluate(). A constant table ties
 * each enumerator to its name and function: evaluate() and name() index it, while fromName()
 * searches it. A new curve therefore needs an enumerator, a function and a table entry at the
 * matching position, which a static_assert checks.
 */
#include "platform/tween/Easing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

namespace zeph::easing {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float backOvershoot = 1.70158f;
// About 2.595. easeInOutBack halves the height of each half, and the larger constant keeps its dip
// near 0.1, about the same as easeInBack's.
constexpr float backInOutOvershoot = backOvershoot * 1.525f;

float clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

// Four parabolas of the same steepness. As 7.5625 is 2.75 squared, each arc meets the next at 1:
// at t = 1 / 2.75 the first gives 1, and the second gives 0.25 + 0.75. The added constants are the
// low points of the rebounds.
float bounceOut(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

struct Curve {
    Ease ease;
    std::string_view name;
    float (*function)(float);
};

// One table serves evaluate, name and fromName, in the order of the enumeration.
constexpr std::array<Curve, 32> curves{{
    {Ease::linear, "linear", linear},
    {Ease::easeInQuad, "easeInQuad", easeInQuad},
    {Ease::easeOutQuad, "easeOutQuad", easeOutQuad},
    {Ease::easeInOutQuad, "easeInOutQuad", easeInOutQuad},
    {Ease::easeInCubic, "easeInCubic", easeInCubic},
    {Ease::easeOutCubic, "easeOutCubic", easeOutCubic},
    {Ease::easeInOutCubic, "easeInOutCubic", easeInOutCubic},
    {Ease::easeInQuart, "easeInQuart", easeInQuart},
    {Ease::easeOutQuart, "easeOutQuart", easeOutQuart},
    {Ease::easeInOutQuart, "easeInOutQuart", easeInOutQuart},
    {Ease::easeInQuint, "easeInQuint", easeInQuint},
    {Ease::easeOutQuint, "easeOutQuint", easeOutQuint},
    {Ease::easeInOutQuint, "easeInOutQuint", easeInOutQuint},
    {Ease::easeInSine, "easeInSine", easeInSine},
    {Ease::easeOutSine, "easeOutSine", easeOutSine},
    {Ease::easeInOutSine, "easeInOutSine", easeInOutSine},
    {Ease::easeInExpo, "easeInExpo", easeInExpo},
    {Ease::easeOutExpo, "easeOutExpo", easeOutExpo},
    {Ease::easeInOutExpo, "easeInOutExpo", easeInOutExpo},
    {Ease::easeInCirc, "easeInCirc", easeInCirc},
    {Ease::easeOutCirc, "easeOutCirc", easeOutCirc},
    {Ease::easeInOutCirc, "easeInOutCirc", easeInOutCirc},
    {Ease::easeInBounce, "easeInBounce", easeInBounce},
    {Ease::easeOutBounce, "easeOutBounce", easeOutBounce},
    {Ease::easeInOutBounce, "easeInOutBounce", easeInOutBounce},
    {Ease::easeInBack, "easeInBack", easeInBack},
    {Ease::easeOutBack, "easeOutBack", easeOutBack},
    {Ease::easeInOutBack, "easeInOutBack", easeInOutBack},
    {Ease::easeInElastic, "easeInElastic", easeInElastic},
    {Ease::easeOutElastic, "easeOutElastic", easeOutElastic},
    {Ease::easeInOutElastic, "easeInOutElastic", easeInOutElastic},
    {Ease::spring, "spring", spring},
}};

// Indexing by enumerator is right only if entry i holds enumerator i.
constexpr bool inEnumOrder() {
    for (std::size_t i = 0; i < curves.size(); ++i)
        if (static_cast<std::size_t>(curves[i].ease) != i) return false;
    // Relies on spring being the last enumerator: its value 31 plus 1 must equal the 32 entries.
    return static_cast<std::size_t>(Ease::spring) + 1 == curves.size();
}
static_assert(inEnumOrder(), "the curve table follows the enumeration");

// A value outside the enumeration, such as one cast from a bad integer, falls back to linear; a
// negative one becomes a huge index and is caught by the same test.
const Curve& curveOf(Ease ease) {
    auto i = static_cast<std::size_t>(ease);
    return i < curves.size() ? curves[i] : curves[0];
}

// Walks `given` and skips its separators, while k counts the matched characters of `known`. The
// names in the table have no separators, so only one side needs skipping.
bool sameName(std::string_view given, std::string_view known) {
    std::size_t k = 0;
    for (char c : given) {
        if (c == '-' || c == '_' || c == ' ') continue;
        if (k >= known.size()) return false;
        // The casts matter because std::tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(c)) != std::tolower(static_cast<unsigned char>(known[k])))
            return false;
        ++k;
    }
    // Refuses a mere prefix: "ease-in" matches 6 characters of "easeInQuad" and stops short. An
    // empty name fails here as well.
    return k == known.size();
}

} // namespace

float linear(float t) {
    return clamp01(t);
}

float easeInQuad(float t) {
    t = clamp01(t);
    return t * t;
}
float easeOutQuad(float t) {
    t = clamp01(t);
    return 1.0f - (1.0f - t) * (1.0f - t);
}
float easeInOutQuad(float t) {
    t = clamp01(t);
    // The second half mirrors the first: t = 0.25 gives 0.125 and t = 0.75 gives 0.875. Both
    // formulas give 0.5 in the middle.
    return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
}

float easeInCubic(float t) {
    t = clamp01(t);
    return t * t * t;
}
float easeOutCubic(float t) {
    t = clamp01(t);
    return 1.0f - std::pow(1.0f - t, 3.0f);
}
float easeInOutCubic(float t) {
    t = clamp01(t);
    // The factor is 2 to the power minus one, so the halves meet at 0.5: here 4 * 0.125, for quart
    // 8 / 16, for quint 16 / 32.
    return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
}

float easeInQuart(float t) {
    t = clamp01(t);
    return t * t * t * t;
}
float easeOutQuart(float t) {
    t = clamp01(t);
    return 1.0f - std::pow(1.0f - t, 4.0f);
}
float easeInOutQuart(float t) {
    t = clamp01(t);
    return t < 0.5f ? 8.0f * std::pow(t, 4.0f) : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
}

float easeInQuint(float t) {
    t = clamp01(t);
    return std::pow(t, 5.0f);
}
float easeOutQuint(float t) {
    t = clamp01(t);
    return 1.0f - std::pow(1.0f - t, 5.0f);
}
float easeInOutQuint(float t) {
    t = clamp01(t);
    return t < 0.5f ? 16.0f * std::pow(t, 5.0f) : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
}

float easeInSine(float t) {
    t = clamp01(t);
    return 1.0f - std::cos(t * pi / 2.0f);
}
float easeOutSine(float t) {
    t = clamp01(t);
    return std::sin(t * pi / 2.0f);
}
float easeInOutSine(float t) {
    t = clamp01(t);
    return -(std::cos(pi * t) - 1.0f) / 2.0f;
}

float easeInExpo(float t) {
    t = clamp01(t);
    // The power gives 2^-10, about 0.001, at t = 0, so the start is set to exactly 0. easeOutExpo
    // needs the same at its end.
    return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
}
float easeOutExpo(float t) {
    t = clamp01(t);
    return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}
float easeInOutExpo(float t) {
    t = clamp01(t);
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                    : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
}

float easeInCirc(float t) {
    t = clamp01(t);
    // A quarter of a unit circle: t = 0.6 gives 1 - 0.8 = 0.2. Clamping t keeps the root's
    // argument from going negative.
    return 1.0f - std::sqrt(1.0f - t * t);
}
float easeOutCirc(float t) {
    t = clamp01(t);
    return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
}
float easeInOutCirc(float t) {
    t = clamp01(t);
    return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                    : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
}

float easeInBounce(float t) {
    // The falling bounce played backwards and upside down, so the small bounces come first.
    return 1.0f - bounceOut(1.0f - clamp01(t));
}
float easeOutBounce(float t) {
    return bounceOut(clamp01(t));
}
float easeInOutBounce(float t) {
    t = clamp01(t);
    return t < 0.5f ? (1.0f - bounceOut(1.0f - 2.0f * t)) / 2.0f : (1.0f + bounceOut(2.0f * t - 1.0f)) / 2.0f;
}

float easeInBack(float t) {
    t = clamp01(t);
    // Negative until t is about 0.63, with its lowest value near -0.1 at t = 0.42.
    return (backOvershoot + 1.0f) * t * t * t - backOvershoot * t * t;
}
float easeOutBack(float t) {
    // Shifts t to -1..0, so that the cubic ends at 1 with t = 0 and starts at 1 - 2.70158 +
    // 1.70158 = 0.
    t = clamp01(t) - 1.0f;
    return 1.0f + (backOvershoot + 1.0f) * t * t * t + backOvershoot * t * t;
}
float easeInOutBack(float t) {
    t = clamp01(t);
    constexpr float c = backInOutOvershoot;
    if (t < 0.5f) return (std::pow(2.0f * t, 2.0f) * ((c + 1.0f) * 2.0f * t - c)) / 2.0f;
    return (std::pow(2.0f * t - 2.0f, 2.0f) * ((c + 1.0f) * (2.0f * t - 2.0f) + c) + 2.0f) / 2.0f;
}

float easeInElastic(float t) {
    t = clamp01(t);
    // The formula leaves a small remainder of about 0.0005 at t = 0, so both ends are returned
    // exactly.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float c = 2.0f * pi / 3.0f;
    return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
}
float easeOutElastic(float t) {
    t = clamp01(t);
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float c = 2.0f * pi / 3.0f;
    // The phase 0.75 makes the sine -1 at t = 0, so the curve leaves from 0. One wave takes 0.3 of
    // the time, while the power shrinks it toward 1.
    return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
}
float easeInOutElastic(float t) {
    t = clamp01(t);
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float c = 2.0f * pi / 4.5f;
    // At t = 0.5 the angle is -1.125 * 80 degrees = -90, so the wave is -1 and both halves give
    // 0.5.
    const float wave = std::sin((20.0f * t - 11.125f) * c);
    return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * wave) / 2.0f
                    : (std::pow(2.0f, -20.0f * t + 10.0f) * wave) / 2.0f + 1.0f;
}

float spring(float t) {
    // The sine's frequency grows with t while (1 - t)^2.2 damps it. At t = 0.5 the result is
    // already about 1.05; at t = 1 the sine term vanishes and the last factor is 1, leaving
    // exactly 1.
    t = clamp01(t);
    return (std::sin(t * pi * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f) + t) *
           (1.0f + 1.2f * (1.0f - t));
}

float evaluate(Ease ease, float t) {
    return curveOf(ease).function(t);
}

std::string_view name(Ease ease) {
    return curveOf(ease).name;
}

std::optional<Ease> fromName(std::string_view name) {
    for (const Curve& c : curves)
        if (sameName(name, c.name)) return c.ease;
    return std::nullopt;
}

// With vibrato 4 the first peak is near t = 1/16, about 0.94. The next swing, near t = 3/16, is
// negative: about -0.81 at elasticity 1, and -0.41 at 0.5.
float punch(float t, int vibrato, float elasticity) {
    if (t <= 0.0f || t >= 1.0f) return 0.0f;
    const float wave = std::sin(2.0f * pi * static_cast<float>(std::max(vibrato, 1)) * t);
    const float swing = wave < 0.0f ? wave * std::clamp(elasticity, 0.0f, 1.0f) : wave;
    return swing * (1.0f - t);
}

} // namespace zeph::easing
