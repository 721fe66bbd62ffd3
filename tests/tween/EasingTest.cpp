/*
 * Checks the easing curves and the punch swing as pure functions of time, with no engine or scene
 * behind them. The curves are reached in three ways, through evaluate with an enum value, through
 * functions of their own and through names looked up as text, and the tests tie these together so
 * that they agree. Loops over the enum cover what holds for all curves, the fixed ends and the
 * name lookup, while a table of numbers pins down the shapes in between. Punch is tested apart,
 * because it takes further arguments and returns to zero where a curve ends at one.
 */
#include "platform/tween/Easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace zeph;

namespace {

// The loops over all curves cast each integer from 0 up to this value to an Ease, so it has to
// name the last enumerator. A curve declared after it would be skipped by them without any
// failure.
constexpr Ease lastEase = Ease::spring;

std::string label(Ease e) {
    return std::string(easing::name(e));
}

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i <= static_cast<int>(lastEase); ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(label(e));
        // The tolerance leaves room for curves built from powers, sines or roots, whose float
        // results need not hit 0 and 1 exactly.
        EXPECT_NEAR(easing::evaluate(e, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(easing::evaluate(e, 1.0f), 1.0f, 1e-6f);
        // Outside the range the ends hold.
        EXPECT_NEAR(easing::evaluate(e, -0.5f), 0.0f, 1e-6f);
        EXPECT_NEAR(easing::evaluate(e, 1.5f), 1.0f, 1e-6f);
    }
}

TEST(EasingTest, CurvesGiveTheValuesOfTheStandardFormulas) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Values for 0.25 and 0.75 matter most in the in-out curves, which join two halves. For
    // easeInOutQuad, 0.25 gives 2 * 0.25 * 0.25 = 0.125, and 0.75 gives 1 - 0.5 * 0.5 / 2 = 0.875,
    // its mirror image. Bounce-in is bounce-out reversed, so 0.234375 at 0.5 is 1 - 0.765625.
    const Case cases[] = {
        {Ease::linear, 0.25f, 0.25f},
        {Ease::linear, 0.5f, 0.5f},
        {Ease::easeInQuad, 0.25f, 0.0625f},
        {Ease::easeInQuad, 0.5f, 0.25f},
        {Ease::easeOutQuad, 0.25f, 0.4375f},
        {Ease::easeOutQuad, 0.5f, 0.75f},
        {Ease::easeInOutQuad, 0.25f, 0.125f},
        {Ease::easeInOutQuad, 0.5f, 0.5f},
        {Ease::easeInOutQuad, 0.75f, 0.875f},
        {Ease::easeInCubic, 0.5f, 0.125f},
        {Ease::easeOutCubic, 0.5f, 0.875f},
        {Ease::easeInOutCubic, 0.25f, 0.0625f},
        {Ease::easeInQuart, 0.5f, 0.0625f},
        {Ease::easeOutQuart, 0.5f, 0.9375f},
        {Ease::easeInOutQuart, 0.25f, 0.03125f},
        {Ease::easeInQuint, 0.5f, 0.03125f},
        {Ease::easeOutQuint, 0.5f, 0.96875f},
        {Ease::easeInOutQuint, 0.25f, 0.015625f},
        {Ease::easeInSine, 0.25f, 0.0761205f},
        {Ease::easeOutSine, 0.25f, 0.3826834f},
        {Ease::easeInOutSine, 0.25f, 0.1464466f},
        {Ease::easeInExpo, 0.25f, 0.0055243f},
        {Ease::easeOutExpo, 0.25f, 0.8232233f},
        {Ease::easeInOutExpo, 0.25f, 0.015625f},
        {Ease::easeInCirc, 0.25f, 0.0317542f},
        {Ease::easeOutCirc, 0.25f, 0.6614378f},
        {Ease::easeInOutCirc, 0.25f, 0.0669873f},
        {Ease::easeOutBounce, 0.25f, 0.47265625f},
        {Ease::easeOutBounce, 0.5f, 0.765625f},
        {Ease::easeInBounce, 0.25f, 0.02734375f},
        {Ease::easeInBounce, 0.5f, 0.234375f},
        {Ease::easeInOutBounce, 0.5f, 0.5f},
        {Ease::easeOutBack, 0.25f, 0.8174097f},
        {Ease::easeOutBack, 0.5f, 1.0876975f},  // past the end: the overshoot
        {Ease::easeInBack, 0.25f, -0.0641366f}, // before the start: the wind-up
        {Ease::easeInBack, 0.5f, -0.0876975f},
        {Ease::easeInOutBack, 0.25f, -0.0996818f},
        {Ease::easeInOutBack, 0.5f, 0.5f},
        {Ease::easeInOutBack, 0.75f, 1.0996818f},
        {Ease::easeOutElastic, 0.25f, 0.9116117f},
        {Ease::easeOutElastic, 0.5f, 1.015625f},
        {Ease::easeInElastic, 0.25f, -0.0055243f},
        {Ease::easeInElastic, 0.5f, -0.015625f},
        {Ease::easeInOutElastic, 0.25f, 0.0119694f},
        {Ease::spring, 0.25f, 0.6633367f},
        {Ease::spring, 0.5f, 1.0510158f},
        {Ease::spring, 0.75f, 0.9863451f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(label(c.ease) + " at " + std::to_string(c.t));
        // Many table entries are rounded to seven decimals, so the tolerance has to cover that
        // rounding as well as float error.
        EXPECT_NEAR(easing::evaluate(c.ease, c.t), c.expected, 2e-6f);
    }
}

TEST(EasingTest, EaseOutBackOvershootsByAboutTenPercent) {
    // The top of the overshoot lies between the table's points (the curve is at 1.0877 at 0.5), so
    // it is searched for in steps of 0.001.
    float peak = 0.0f;
    for (int i = 0; i <= 1000; ++i)
        peak = std::max(peak, easing::easeOutBack(static_cast<float>(i) / 1000.0f));
    EXPECT_NEAR(peak, 1.1f, 1e-3f);
}

TEST(EasingTest, NamedFunctionsAreTheCurvesOfTheirEnumValues) {
    EXPECT_FLOAT_EQ(easing::easeOutBack(0.3f), easing::evaluate(Ease::easeOutBack, 0.3f));
    EXPECT_FLOAT_EQ(easing::spring(0.3f), easing::evaluate(Ease::spring, 0.3f));
    EXPECT_FLOAT_EQ(easing::easeInQuad(0.3f), easing::evaluate(Ease::easeInQuad, 0.3f));
}

TEST(EasingTest, EveryCurveIsFoundByItsNameInTheUsualSpellings) {
    for (int i = 0; i <= static_cast<int>(lastEase); ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(label(e));
        // fromName returns an optional, so a name that isn't found fails this comparison as well
        // as one that maps to another curve.
        EXPECT_EQ(easing::fromName(easing::name(e)), e);
    }
    // Capitals, hyphens and underscores make no difference to the lookup.
    EXPECT_EQ(easing::fromName("EaseOutBack"), Ease::easeOutBack);
    EXPECT_EQ(easing::fromName("ease-out-back"), Ease::easeOutBack);
    EXPECT_EQ(easing::fromName("ease_in_out_quad"), Ease::easeInOutQuad);
    EXPECT_EQ(easing::fromName("Linear"), Ease::linear);
    // The whole name has to match: a beginning such as easeOut or one letter too many finds
    // nothing. Punch is a function beside the curves and not an Ease, so its name isn't found
    // either.
    for (const char* unknown : {"", "easeOut", "easeOutBackX", "bounce", "punch"}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(easing::fromName(unknown).has_value());
    }
}

TEST(EasingTest, APunchStartsAndEndsAtRestSwingsForwardFirstAndDiesAway) {
    EXPECT_FLOAT_EQ(easing::punch(0.0f, 4, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(easing::punch(1.0f, 4, 1.0f), 0.0f);
    // The first swing is toward the amount, close to all of it.
    EXPECT_GT(easing::punch(1.0f / 16.0f, 4, 1.0f), 0.9f);
    // Later swings are smaller, and swing back past the start.
    EXPECT_LT(easing::punch(3.0f / 16.0f, 4, 1.0f), -0.7f);
    // By 13/16 of the time a decay in a straight line leaves 1 - 0.8125 = 0.1875 of the swing,
    // just under this limit.
    EXPECT_LT(std::abs(easing::punch(13.0f / 16.0f, 4, 1.0f)), 0.2f);
    float lowest = 0.0f, lowestRigid = 0.0f;
    for (int i = 0; i <= 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        lowest = std::min(lowest, easing::punch(t, 4, 0.5f));
        lowestRigid = std::min(lowestRigid, easing::punch(t, 4, 0.0f));
    }
    // The deepest back swing comes near t = 3/16, where 1 - 3/16 = 0.8125 of the size is left;
    // elasticity 0.5 makes that about -0.406. The steps of 0.01 pass beside 3/16, hence the wide
    // tolerance.
    EXPECT_NEAR(lowest, -0.5f * 0.8125f, 0.05f) << "elasticity halves the back swings";
    EXPECT_FLOAT_EQ(lowestRigid, 0.0f) << "no elasticity: it never passes the start";
}

} // namespace
