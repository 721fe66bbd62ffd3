#include "platform/gles/ResolutionGovernor.h"

#include <gtest/gtest.h>

using namespace zeph;

namespace {

// Feeds `count` frames of `ms` milliseconds; returns the scale after them.
float feed(ResolutionGovernor& g, int count, double ms) {
    for (int i = 0; i < count; ++i)
        g.frameShown(ms / 1000.0);
    return g.scale();
}

constexpr int window = ResolutionGovernor::window;

} // namespace

TEST(ResolutionGovernor, SlowFramesLowerTheScaleInStepsDownToItsFloorAndFastOnesRaiseItBack) {
    ResolutionGovernor g;
    EXPECT_FLOAT_EQ(g.scale(), 1.0f);
    EXPECT_FLOAT_EQ(feed(g, window - 1, 50.0), 1.0f) << "judged on a full window only";
    EXPECT_FLOAT_EQ(feed(g, 1, 50.0), 0.9f);
    EXPECT_FLOAT_EQ(feed(g, window, 50.0), 0.8f);
    EXPECT_NEAR(feed(g, 10 * window, 50.0), ResolutionGovernor::lowest, 1e-6f) << "and no lower";
    // Frames inside the budget but not far inside keep it where it is.
    EXPECT_NEAR(feed(g, 5 * window, 25.0), ResolutionGovernor::lowest, 1e-6f);
    // Fast frames raise it a little a window, back to full and no further.
    EXPECT_NEAR(feed(g, window, 10.0), ResolutionGovernor::lowest + ResolutionGovernor::stepUp, 1e-6f);
    EXPECT_FLOAT_EQ(feed(g, 20 * window, 10.0), 1.0f);
}

TEST(ResolutionGovernor, AFewSlowFramesInAWindowChangeNothingAndAFixedScaleNeverMoves) {
    ResolutionGovernor g;
    for (int w = 0; w < 5; ++w) {
        feed(g, 3, 200.0); // a level loading, a program compiled
        feed(g, window - 3, 12.0);
    }
    EXPECT_FLOAT_EQ(g.scale(), 1.0f);

    ResolutionGovernor fixed(0.75f);
    EXPECT_FALSE(fixed.following());
    EXPECT_FLOAT_EQ(feed(fixed, 10 * window, 80.0), 0.75f);
    EXPECT_FLOAT_EQ(feed(fixed, 10 * window, 5.0), 0.75f);
}
