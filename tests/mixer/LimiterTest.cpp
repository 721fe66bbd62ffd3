/*
 * Runs the limiter over made-up stereo sound and compares the buffer before and after. Tests build
 * a mono tone, double it into two channels and keep a copy of the input, since process() works in
 * place and takes a count of frames, half the number of floats. Together they pin a range up to
 * the knee that is left alone, a ceiling that is not reached, and a gain that carries over between
 * calls, recovers in quiet and is shared by both channels.
 */
#include "platform/mixer/Limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace zeph;

namespace {

constexpr int rate = 8000;
constexpr float pi = 3.14159265f;

// Interleaved stereo with the same sound on both sides.
std::vector<float> stereo(const std::vector<float>& mono) {
    std::vector<float> s;
    for (float x : mono) {
        s.push_back(x);
        s.push_back(x);
    }
    return s;
}

std::vector<float> sine(float amplitude, float hz, float seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(2.0f * pi * hz * static_cast<float>(i) / rate);
    return s;
}

float peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float x : s)
        p = std::max(p, std::abs(x));
    return p;
}

TEST(LimiterTest, SoundUnderTheKneePassesUnchanged) {
    for (float amplitude : {0.1f, 0.5f, Limiter::knee}) {
        SCOPED_TRACE(amplitude);
        Limiter limiter(rate);
        const std::vector<float> in = stereo(sine(amplitude, 220.0f, 0.2f));
        std::vector<float> out = in;
        limiter.process(out.data(), static_cast<int>(out.size() / 2));
        EXPECT_EQ(out, in);
    }
}

TEST(LimiterTest, ALoudSoundStaysUnderTheCeilingAndKeepsItsShape) {
    for (float amplitude : {1.0f, 2.0f, 8.0f, 50.0f}) {
        SCOPED_TRACE(amplitude);
        Limiter limiter(rate);
        const std::vector<float> in = stereo(sine(amplitude, 200.0f, 0.5f));
        std::vector<float> out = in;
        limiter.process(out.data(), static_cast<int>(out.size() / 2));
        EXPECT_LT(peak(out), Limiter::ceiling);
        EXPECT_GT(peak(out), Limiter::knee) << "turned down, not away";
        // Once the first peak has passed the gain is steady, so the output is the sine scaled whole:
        // the same ratio to the input at every sample away from zero crossings, nothing cut flat.
        const std::size_t settled = 2 * rate / 200 * 2;
        // The scan starts at float 160: 2 * 8000 / 200 is 80 frames, two periods of the sine,
        // doubled for stereo. Steps of two then stay on the left channel.
        float low = 1.0f, high = 0.0f;
        for (std::size_t i = settled; i < in.size(); i += 2)
            if (std::abs(in[i]) > 0.2f * amplitude) {
                low = std::min(low, out[i] / in[i]);
                high = std::max(high, out[i] / in[i]);
            }
        EXPECT_LT(high - low, 0.02f * high);
    }
}

TEST(LimiterTest, TheCurveRisesEverMoreSlowlyAndNeverReachesTheCeiling) {
    float last = 0.0f;
    for (float level = 0.0f; level < 100.0f; level += 0.05f) {
        const float y = Limiter::curve(level);
        ASSERT_LT(y, Limiter::ceiling) << level;
        ASSERT_GE(y, last) << level;
        // Beyond this point the previous level was above the knee as well, so both values come
        // from the bent part of the curve.
        if (level > Limiter::knee + 0.05f) {
            ASSERT_GT(y, last) << "louder stays louder at " << level;
        }
        last = y;
    }
    EXPECT_EQ(Limiter::curve(0.4f), 0.4f);
}

TEST(LimiterTest, BlocksJoinAsOneAndTheGainRecoversAfterTheNoise) {
    std::vector<float> mono = sine(3.0f, 150.0f, 0.1f);
    const std::vector<float> after = sine(0.5f, 300.0f, 1.0f);
    mono.insert(mono.end(), after.begin(), after.end());
    const std::vector<float> in = stereo(mono);

    std::vector<float> whole = in, pieces = in;
    Limiter one(rate), many(rate);
    one.process(whole.data(), static_cast<int>(whole.size() / 2));
    const int frames = static_cast<int>(pieces.size() / 2);
    // Block sizes run 1, 2, up to 37 and start again at 1, with the last cut to what remains. Any
    // state lost between calls would make the pieces differ from the single pass.
    for (int at = 0, n = 1; at < frames; at += n, n = n % 37 + 1)
        many.process(pieces.data() + 2 * at, std::min(n, frames - at));
    EXPECT_EQ(whole, pieces);

    // Right after the loud part the quiet sound is still turned down; a second later it is whole again.
    const std::size_t justAfter = 2 * static_cast<std::size_t>(0.1f * rate + 10);
    // Frame 810 is ten frames past the loud part, where the quiet sine is near 0.35, well away
    // from a zero crossing.
    EXPECT_LT(std::abs(whole[justAfter]), std::abs(in[justAfter]) * 0.9f);
    EXPECT_NEAR(one.gain(), 1.0f, 1e-3f);
}

TEST(LimiterTest, BothChannelsShareTheGainAndBadSamplesAreSilenced) {
    Limiter limiter(rate);
    std::vector<float> s = {4.0f,     0.5f, std::nanf(""),
                            INFINITY, 0.3f, -std::numeric_limits<float>::infinity()};
    limiter.process(s.data(), 3);
    EXPECT_LT(s[0], Limiter::ceiling);
    EXPECT_FLOAT_EQ(s[1] / s[0], 0.5f / 4.0f) << "the quiet side is turned down as much as the loud one";
    EXPECT_EQ(s[2], 0.0f);
    EXPECT_EQ(s[3], 0.0f);
    EXPECT_EQ(s[5], 0.0f);
    // This finite sample comes after a NaN and beside an infinity, so it would show a gain spoilt
    // by either.
    EXPECT_TRUE(std::isfinite(s[4]));
}

} // namespace
