// The game's loudest sound, the rifle shot, fired again and again through the mixer: overlapping shots
// stay below full scale and are turned down rather than cut flat.
#include "MemoryAudioBackend.h"
#include "content/ClipSynth.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/mixer/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace zeph;

namespace {

constexpr int rate = 16000;
constexpr float frameTime = 1.0f / 60.0f;

using Recorder = test::MemoryAudioBackend<rate>;

TEST(ShotMixTest, OverlappingShotsStayBelowFullScaleAndNoSampleIsCutFlat) {
    Log::setEcho(false);
    Engine engine;
    Mixer mixer(rate);
    const std::vector<float> shot = ClipSynth(rate).synthesize("RifleShot", 1.4f);
    mixer.clips().store("RifleShot", 1.4f, shot);
    auto& recorder = static_cast<Recorder&>(AudioSystem::get().setBackend(std::make_unique<Recorder>(mixer)));

    // Eight rifles, one a frame apart and then a second volley, each at full volume.
    const int rifles = 8;
    std::vector<AudioSource*> guns;
    for (int i = 0; i < rifles; ++i)
        guns.push_back(&engine.createObject("rifle" + std::to_string(i)).add<AudioSource>());
    engine.runFrames(1);
    const std::size_t start = recorder.out.size() / 2;
    for (int volley = 0; volley < 2; ++volley)
        for (AudioSource* gun : guns) {
            gun->playOneShot(AudioClip::make("RifleShot", 1.4f), 1.0f);
            engine.runFrames(1);
        }
    engine.runFor(2.0f, frameTime);

    // What the shots add up to before the limiter: well over full scale.
    const auto spacing = static_cast<std::size_t>(std::lround(frameTime * rate));
    std::vector<float> sum(shot.size() + 2 * rifles * spacing, 0.0f);
    for (int k = 0; k < 2 * rifles; ++k)
        for (std::size_t i = 0; i < shot.size(); ++i)
            sum[k * spacing + i] += shot[i];
    float rawPeak = 0.0f;
    for (float x : sum)
        rawPeak = std::max(rawPeak, std::abs(x));
    ASSERT_GT(rawPeak, 1.5f);

    float peak = 0.0f, last = 0.0f;
    int flat = 0, longestFlat = 0;
    for (std::size_t i = 2 * start; i < recorder.out.size(); i += 2) {
        const float x = recorder.out[i];
        ASSERT_TRUE(std::isfinite(x));
        peak = std::max(peak, std::abs(x));
        // A clipped sound sits at one level for a run of samples; a loud one keeps moving.
        flat = std::abs(x) > Limiter::knee && x == last ? flat + 1 : 0;
        longestFlat = std::max(longestFlat, flat);
        last = x;
    }
    EXPECT_LT(peak, Limiter::ceiling);
    EXPECT_GT(peak, Limiter::knee) << "turned down, still loud";
    EXPECT_LT(longestFlat, 2);
}

} // namespace
