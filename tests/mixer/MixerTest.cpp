/*
 * Plays sounds through a running engine and checks the samples the mixer puts out. A test adds
 * audio sources to engine objects and usually calls run(), which advances the engine in 10 ms
 * frames; the backend set on the audio system records the mixed interleaved stereo in its out
 * buffer, and left() takes one channel of it for comparison with values worked out by hand. Tests
 * with several cases clear that buffer between them, so that index 0 is the start of the current
 * case. Some tests also call mix() directly to see what it does with a given buffer.
 */
#include "platform/mixer/Mixer.h"

#include "MemoryAudioBackend.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

using namespace zeph;

namespace {

constexpr int rate = 8000;
constexpr float frameTime = 0.01f; // 80 sound frames per engine frame

using Recorder = test::MemoryAudioBackend<rate>;

class MixerTest : public ::testing::Test {
protected:
    MixerTest() {
        Log::setEcho(false);
        // Listener volume and pause are static and outlive a test, so they are reset here and
        // again in the destructor, which runs even when an ASSERT leaves the test early.
        AudioListener::setVolume(1.0f);
        AudioListener::setPaused(false);
        recorder = &static_cast<Recorder&>(AudioSystem::get().setBackend(std::make_unique<Recorder>(mixer)));
        // Test tones: a steady level and a ramp that shows where playback reads, both below the limiter's
        // knee.
        mixer.clips().store("level", 0.2f, std::vector<float>(static_cast<std::size_t>(0.2f * rate), 0.5f));
        // 800 samples rising from 0 towards 0.5, so a recorded value tells the place it was read
        // from: 0.25 is sample 400.
        std::vector<float> ramp(static_cast<std::size_t>(0.1f * rate));
        for (std::size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = 0.5f * static_cast<float>(i) / static_cast<float>(ramp.size());
        mixer.clips().store("ramp", 0.1f, ramp);
    }
    ~MixerTest() override {
        AudioListener::setVolume(1.0f);
        AudioListener::setPaused(false);
    }

    AudioSource& source(const char* clipName, float length, const char* object = "speaker") {
        AudioSource& s = engine.createObject(object).add<AudioSource>();
        s.clip = AudioClip::make(clipName, length);
        return s;
    }
    void run(float seconds) { engine.runFor(seconds, frameTime); }
    // Left channel of the recording from `from` seconds on.
    std::vector<float> left(float from = 0.0f) const {
        std::vector<float> l;
        // The cast to whole frames comes before the doubling, so the index stays even and on the
        // left channel: 0.25 s starts at float 4000.
        for (std::size_t i = static_cast<std::size_t>(from * rate) * 2; i < recorder->out.size(); i += 2)
            l.push_back(recorder->out[i]);
        return l;
    }
    // Samples at or below 1e-3 don't count, so a whole ramp gives 798, not 800: its first two
    // samples are 0 and 0.000625.
    static int sounding(const std::vector<float>& s) {
        return static_cast<int>(
            std::count_if(s.begin(), s.end(), [](float x) { return std::abs(x) > 1e-3f; }));
    }
    static float peak(const std::vector<float>& s) {
        float p = 0.0f;
        for (float x : s)
            p = std::max(p, std::abs(x));
        return p;
    }

    Engine engine;
    Mixer mixer{rate};
    Recorder* recorder = nullptr;
};

TEST_F(MixerTest, AOneShotPlaysOnceForItsLengthAndEnds) {
    AudioSource& s = engine.createObject("speaker").add<AudioSource>();
    s.playOneShot(AudioClip::make("level", 0.2f), 1.0f);
    run(0.5f);
    const std::vector<float> l = left();
    EXPECT_EQ(sounding(l), static_cast<int>(0.2f * rate));
    EXPECT_FLOAT_EQ(l[10], 0.5f);
    EXPECT_EQ(s.oneShotCount(), 0);
    EXPECT_EQ(sounding(left(0.25f)), 0) << "nothing after its end";
}

TEST_F(MixerTest, APlayedClipReadsItsSamplesInOrderFromItsPosition) {
    AudioSource& s = source("ramp", 0.1f);
    // Playback has to begin at sample 400, so the first recorded value is 0.25 and 400 samples
    // remain.
    s.setTime(0.05f);
    s.play();
    run(0.2f);
    const std::vector<float> l = left();
    const int half = static_cast<int>(0.05f * rate);
    ASSERT_EQ(sounding(l), half) << "the second half of the ramp";
    for (int i = 0; i < half; ++i)
        EXPECT_NEAR(l[i], 0.5f * static_cast<float>(half + i) / (2 * half), 1e-4f) << i;
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(MixerTest, ALoopWrapsToItsStartAcrossMixCalls) {
    AudioSource& s = source("ramp", 0.1f);
    s.loop = true;
    s.play();
    run(0.35f);
    const std::vector<float> l = left();
    const int n = static_cast<int>(0.1f * rate);
    // Makes sure three full passes were recorded, so the check below really crosses the wrap;
    // sample 800 must read 0 again.
    ASSERT_GE(l.size(), static_cast<std::size_t>(0.3f * rate));
    for (int i = 0; i < static_cast<int>(l.size()); ++i)
        ASSERT_NEAR(l[i], 0.5f * static_cast<float>(i % n) / n, 5e-4f) << i; // within a sample
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(MixerTest, PitchResamplesAndChangesHowLongASoundLasts) {
    struct Case {
        float pitch;
        float seconds; // how long the 0.1 s ramp sounds
    };
    for (Case c : {Case{1.0f, 0.1f}, Case{2.0f, 0.05f}, Case{0.5f, 0.2f}}) {
        SCOPED_TRACE(c.pitch);
        recorder->out.clear();
        AudioSource& s = source("ramp", 0.1f);
        s.pitch = c.pitch;
        s.play();
        run(0.3f);
        const std::vector<float> l = left();
        // The margin of 5 allows for the quiet start of the ramp that sounding() leaves out, up to
        // four samples at half pitch.
        EXPECT_NEAR(sounding(l), c.seconds * rate, 5.0f);
        // At twice the pitch the output's sample i is the clip's sample 2i (between samples when slower).
        const int n = static_cast<int>(0.1f * rate);
        for (int i : {1, 50, 150}) {
            if (i * c.pitch < n) {
                // At half pitch, sample 1 lies halfway between clip samples 0 and 1 and must be
                // 0.0003125. The tolerance is tighter than that, so taking either neighbour would
                // fail.
                EXPECT_NEAR(l[i], 0.5f * i * c.pitch / n, 1e-4f) << i;
            }
        }
        engine.destroy(s.object());
        run(frameTime);
    }
}

TEST_F(MixerTest, APitchThatHoldsPlaybackIsSilent) {
    // The steady clip matters here: playback stuck on one sample would put out a constant 0.5,
    // while the ramp would be silent at its start anyway.
    AudioSource& s = source("level", 0.2f);
    s.pitch = 0.0f;
    s.play();
    run(0.1f);
    EXPECT_EQ(sounding(left()), 0);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

TEST_F(MixerTest, SourceAndListenerVolumeScaleAndMuteSilences) {
    struct Case {
        float volume, listener;
        bool mute;
        float expected;
    };
    // Expected is 0.5 * volume * listener, as in 0.5 * 0.5 * 0.4 = 0.1. In the last row a volume
    // of 3 gives no more than a volume of 1.
    const Case cases[] = {{1.0f, 1.0f, false, 0.5f}, {0.5f, 1.0f, false, 0.25f}, {1.0f, 0.5f, false, 0.25f},
                          {0.5f, 0.4f, false, 0.1f}, {1.0f, 1.0f, true, 0.0f},   {3.0f, 1.0f, false, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.listener << " " << c.mute);
        recorder->out.clear();
        AudioListener::setVolume(c.listener);
        AudioSource& s = source("level", 0.2f);
        s.volume = c.volume;
        s.mute = c.mute;
        s.play();
        run(0.05f);
        const std::vector<float> l = left();
        // An empty recording would pass the muted case with a peak of 0, and l[100] would read
        // past the end.
        ASSERT_FALSE(l.empty());
        EXPECT_NEAR(peak(l), c.expected, 1e-5f);
        EXPECT_NEAR(l[100], c.expected, 1e-5f);
        engine.destroy(s.object());
        run(frameTime);
    }
}

TEST_F(MixerTest, OneShotsTakeTheirOwnScaleOverTheSourceVolume) {
    AudioSource& s = engine.createObject("speaker").add<AudioSource>();
    s.volume = 0.5f;
    s.playOneShot(AudioClip::make("level", 0.2f), 0.5f);
    run(0.05f);
    // Clip level, source volume and one-shot scale multiply: 0.5 * 0.5 * 0.5.
    EXPECT_NEAR(left()[100], 0.125f, 1e-5f);
}

TEST_F(MixerTest, ListenerPauseSilencesAndHoldsEverySource) {
    AudioSource& s = source("ramp", 0.1f);
    s.play();
    run(0.03f);
    const float at = s.time();
    float out[2 * 64];
    // Filled with ones so that a mixer returning early without clearing the buffer is noticed.
    std::fill(std::begin(out), std::end(out), 1.0f);
    AudioListener::setPaused(true);
    const std::vector<AudioSource*> sources{&s};
    mixer.mix(sources, out, 64);
    EXPECT_EQ(*std::max_element(std::begin(out), std::end(out)), 0.0f) << "the buffer is cleared, not left";
    run(0.2f);
    EXPECT_FLOAT_EQ(s.time(), at) << "held while paused";
    EXPECT_TRUE(s.isPlaying());

    AudioListener::setPaused(false);
    recorder->out.clear();
    run(0.02f);
    EXPECT_NEAR(left()[0], 0.5f * at / 0.1f, 1e-3f) << "goes on from where it stopped";
}

TEST_F(MixerTest, APausedSourceIsSilentAndGoesOnFromItsPlace) {
    AudioSource& s = source("ramp", 0.1f);
    s.play();
    run(0.03f);
    s.pause();
    const std::size_t before = recorder->out.size();
    run(0.1f);
    // The earlier size counts floats, so it is halved to frames and divided by the rate to get the
    // seconds left() takes.
    EXPECT_EQ(sounding(left(static_cast<float>(before / 2) / rate)), 0);
    recorder->out.clear();
    s.unPause();
    run(0.02f);
    // Paused at 0.03 s of the 0.1 s ramp, it goes on at 0.5 * 0.3 = 0.15.
    EXPECT_NEAR(left()[0], 0.15f, 1e-3f);
}

TEST_F(MixerTest, SourcesSumAndALoudSumIsTurnedDownBelowFullScale) {
    // Quiet sources add exactly; loud ones are turned down under the limiter's ceiling and stay louder than
    // one of them.
    struct Case {
        float volume, expected;
    };
    // Three sources at 0.4 sum to 3 * 0.5 * 0.4 = 0.6, which passes as it is. At full volume the
    // sum is 1.5, which the limiter bends along its curve.
    for (const Case c : {Case{0.4f, 0.6f}, Case{1.0f, Limiter::curve(1.5f)}}) {
        SCOPED_TRACE(c.volume);
        recorder->out.clear();
        AudioSource& a = source("level", 0.2f, "a");
        AudioSource& b = source("level", 0.2f, "b");
        AudioSource& c3 = source("level", 0.2f, "c");
        for (AudioSource* s : {&a, &b, &c3}) {
            s->volume = c.volume;
            s->play();
        }
        run(0.05f);
        const std::vector<float> l = left();
        EXPECT_NEAR(l[100], c.expected, 1e-5f);
        EXPECT_LT(peak(recorder->out), Limiter::ceiling);
        EXPECT_GT(l[100], 0.5f * c.volume);
        for (AudioSource* s : {&a, &b, &c3})
            engine.destroy(s->object());
        // The silence must be long enough for the gain to return to 1, or the plain sum checked at
        // the end would come out turned down.
        run(1.0f); // the limiter recovers in the silence
    }
    EXPECT_NEAR(mixer.limiter().gain(), 1.0f, 1e-4f);
    recorder->out.clear();
    AudioSource& a = source("level", 0.2f, "a");
    AudioSource& b = source("ramp", 0.1f, "b");
    b.volume = 0.4f;
    a.play();
    b.play();
    run(0.05f);
    EXPECT_NEAR(left()[200], 0.5f + 0.4f * 0.5f * 200.0f / 800.0f, 1e-5f) << "two quiet sources add";
}

TEST_F(MixerTest, BothChannelsCarryTheSound) {
    AudioSource& s = source("level", 0.2f);
    s.play();
    run(0.05f);
    ASSERT_GE(recorder->out.size(), 4u);
    for (std::size_t i = 0; i + 1 < recorder->out.size(); i += 2)
        ASSERT_EQ(recorder->out[i], recorder->out[i + 1]);
}

TEST_F(MixerTest, VoicesSoundTheSamplesOfTheirClipIdNotOfTheirNames) {
    // A clip named one way sounding another's samples, a clip known only by its length sounding its source's
    // clip id, and an id the library cannot make, which is silent.
    AudioSource& named = source("ramp", 0.1f);
    // The third argument is the clip id, and it alone picks the samples: this one must sound the
    // level despite its name.
    named.clip = AudioClip::make("ramp", 0.2f, "level");
    AudioSource& bare = engine.createObject("level").add<AudioSource>();
    bare.clipLength = 0.1f;
    bare.clipId = "ramp";
    bare.volume = 0.4f;
    AudioSource& unknown = source("level", 0.2f);
    unknown.clip = AudioClip::make("level", 0.2f, "no such clip");
    for (AudioSource* s : {&named, &bare, &unknown})
        s->play();
    run(0.05f);
    const std::vector<float> l = left();
    EXPECT_NEAR(l[200], 0.5f + 0.4f * 0.5f * 200.0f / 800.0f, 1e-5f) << "the level, the ramp, nothing";
    EXPECT_TRUE(unknown.isPlaying()) << "silent, but it still lasts its length";
}

TEST_F(MixerTest, AClipIdIsMadeOnceByTheLibrarysMakerAtItsLength) {
    int made = 0;
    mixer.clips().setMaker([&](std::string_view id, float length, int sampleRate) {
        ++made;
        EXPECT_EQ(id, "tone");
        EXPECT_EQ(sampleRate, rate);
        return std::vector<float>(static_cast<std::size_t>(length * static_cast<float>(sampleRate)), 0.25f);
    });
    mixer.clips().prepare({{"tone", 0.2f}, {"level", 0.2f}});
    EXPECT_EQ(made, 1) << "made ahead; a stored clip is not made again";
    AudioSource& a = source("tone", 0.2f);
    AudioSource& b = source("tone", 0.2f, "other");
    a.play();
    b.play();
    run(0.05f);
    EXPECT_NEAR(left()[100], 0.5f, 1e-5f);
    EXPECT_EQ(made, 1);
    AudioSource& longer = source("tone", 0.3f, "longer");
    longer.play();
    run(0.02f);
    EXPECT_EQ(made, 2) << "another length is another clip";
}

// Plays from inside the frame's input step, before the audio system's turn (as a button's click does).
class EarlyPlayer : public EngineSystem {
public:
    void readInput() override {
        if (oneShot) oneShot->playOneShot(AudioClip::make("level", 0.2f), 1.0f);
        if (clip) clip->play();
        // Cleared after use, so that each request plays in one frame and isn't repeated in the
        // next.
        oneShot = clip = nullptr;
    }
    AudioSource* oneShot = nullptr;
    AudioSource* clip = nullptr;
};

// A plain TEST, since the fixture's constructor reaches the audio system before a test could add
// its own system ahead of it.
TEST(MixerFrameTest, ASoundPlayedEarlyInAFrameIsHeardOnceFromItsStart) {
    Log::setEcho(false);
    Engine engine;
    EarlyPlayer& early = engine.system<EarlyPlayer>(); // its input step runs before the audio system's
    Mixer mixer(rate);
    mixer.clips().store("level", 0.2f, std::vector<float>(static_cast<std::size_t>(0.2f * rate), 0.5f));
    auto& recorder = static_cast<Recorder&>(AudioSystem::get().setBackend(std::make_unique<Recorder>(mixer)));
    AudioSource& a = engine.createObject("a").add<AudioSource>();
    AudioSource& b = engine.createObject("b").add<AudioSource>();
    b.clip = AudioClip::make("level", 0.2f);
    engine.runFrames(3, frameTime);
    early.oneShot = &a;
    early.clip = &b;
    engine.runFrames(40, frameTime);

    std::vector<float> l;
    for (std::size_t i = 0; i < recorder.out.size(); i += 2)
        l.push_back(recorder.out[i]);
    const auto expected = static_cast<std::size_t>(0.2f * rate);
    // Both start one frame later, together, and each sounds for its length: 0.5 + 0.5 while both play,
    // bent down by the limiter.
    const auto start = static_cast<std::size_t>(4 * frameTime * rate);
    // Three silent frames plus the one in which play is requested make 4 * 80 = 320 samples before
    // the sound. It then lasts 1600 samples, up to 1920. A sound heard twice or a late start of
    // either would miss the single curve(1.0) value.
    for (std::size_t i = 0; i < l.size(); ++i)
        ASSERT_NEAR(l[i], i >= start && i < start + expected ? Limiter::curve(1.0f) : 0.0f, 1e-3f) << i;
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FALSE(b.isPlaying());
}

TEST_F(MixerTest, NoSourcesOrNoFramesIsSilenceAndNoCrash) {
    float out[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    mixer.mix({}, out, 4);
    EXPECT_EQ(*std::max_element(std::begin(out), std::end(out)), 0.0f);
    // A null entry among the sources, zero frames and a null buffer must each be accepted without
    // a crash.
    mixer.mix({nullptr}, out, 4);
    mixer.mix({}, out, 0);
    mixer.mix({}, nullptr, 4);
}

} // namespace
