// Frame time figures: median, nearest-rank percentiles and the worst frame.
#include "platform/core/FrameStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zeph {
namespace {

// Feeds frame times in seconds to FrameStats and checks the millisecond figures it derives. The
// percentile function is tested alone on sorted lists first, then through add, figures and
// summary, where the frames arrive unsorted, include one long hitch, or are invalid.
TEST(WindowFrameStats, NearestRankPercentiles) {
    struct Case {
        std::vector<double> sorted;
        double p;
        double expected;
    };
    // The rank is p percent of the count, rounded up and counted from 1, with no averaging between
    // neighbours. For two times, 50% gives rank 1 and 51% gives 1.02, so rank 2. An empty list
    // gives 0.
    const Case cases[] = {
        {{}, 50.0, 0.0},
        {{7.0}, 50.0, 7.0},
        {{7.0}, 99.0, 7.0},
        {{1.0, 2.0}, 50.0, 1.0},
        {{1.0, 2.0}, 51.0, 2.0},
        {{1.0, 2.0, 3.0, 4.0}, 75.0, 3.0},
        {{1.0, 2.0, 3.0, 4.0}, 100.0, 4.0},
        {{1.0, 2.0, 3.0, 4.0}, 1.0, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FrameStats::percentile(c.sorted, c.p), c.expected)
            << c.sorted.size() << " times, " << c.p << "%";
    // 95% of 20 frames is the 19th, not the 20th: no floating-point slip past the rank.
    std::vector<double> twenty;
    for (int i = 1; i <= 20; ++i)
        twenty.push_back(i);
    EXPECT_DOUBLE_EQ(FrameStats::percentile(twenty, 95.0), 19.0);
}

// 37 shares no factor with 100, so the formula yields each of 1 to 100 ms exactly once: 1, 38, 75,
// 12 and so on. Nearest rank then makes the median 50, not 50.5.
TEST(WindowFrameStats, FiguresAreMillisecondsWhateverTheOrderOfFrames) {
    FrameStats stats;
    // 1..100 ms, added out of order.
    for (int i = 0; i < 100; ++i)
        stats.add(((i * 37) % 100 + 1) / 1000.0);
    auto f = stats.figures();
    EXPECT_EQ(f.frames, 100u);
    EXPECT_NEAR(f.medianMs, 50.0, 1e-9);
    EXPECT_NEAR(f.p95Ms, 95.0, 1e-9);
    EXPECT_NEAR(f.p99Ms, 99.0, 1e-9);
    EXPECT_NEAR(f.worstMs, 100.0, 1e-9);
}

TEST(WindowFrameStats, OneHitchShowsAsTheWorstFrameOnly) {
    FrameStats stats;
    for (int i = 0; i < 199; ++i)
        stats.add(1.0 / 60.0);
    stats.add(0.25);
    auto f = stats.figures();
    EXPECT_NEAR(f.medianMs, 16.667, 1e-3);
    // Of 200 frames the 99th percentile is rank 198, still an ordinary frame; the hitch sorts to
    // rank 200.
    EXPECT_NEAR(f.p99Ms, 16.667, 1e-3);
    EXPECT_NEAR(f.worstMs, 250.0, 1e-9);
    EXPECT_EQ(stats.summary(), "frames 200: median 16.7 ms, 95th 16.7 ms, 99th 16.7 ms, worst 250.0 ms");
}

TEST(WindowFrameStats, BadTimesAreDroppedAndNoFramesGiveZeros) {
    FrameStats stats;
    EXPECT_EQ(stats.summary(), "frames 0: median 0.0 ms, 95th 0.0 ms, 99th 0.0 ms, worst 0.0 ms");
    stats.add(-0.01);
    stats.add(std::numeric_limits<double>::quiet_NaN());
    stats.add(std::numeric_limits<double>::infinity());
    EXPECT_EQ(stats.count(), 0u);
    // Zero is a valid time and counts; only negative and non-finite values are dropped.
    stats.add(0.0);
    stats.add(0.02);
    EXPECT_EQ(stats.count(), 2u);
    EXPECT_NEAR(stats.figures().worstMs, 20.0, 1e-9);
}

} // namespace
} // namespace zeph
