/*
 * Checks AudioSource playback against the engine's clock: the main clip, overlapping one-shots,
 * pausing, volumes, copying, and what a backend receives. Each test makes sources through the
 * fixture, starts them and runs the engine in 1/60 s frames, with no sound needed because
 * positions advance by real time. Listener volume and pause are global, so the fixture resets them
 * around every test. End times are checked by sampling a little before and a little after the
 * expected moment, which keeps frame rounding out of the result.
 */
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace zeph;

namespace {

// Step of every run() call; tolerances below are given in multiples of it, since a position can be
// off by a frame's worth of playback.
constexpr float frame = 1.0f / 60.0f;

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        Log::setEcho(false);
        AudioListener::setVolume(1.0f);
        AudioListener::setPaused(false);
    }
    // The listener's state is static and outlives the fixture, so a test that pauses or silences
    // it must not pass that on to whatever runs next in the process.
    ~AudioSourceTest() override {
        AudioListener::setVolume(1.0f);
        AudioListener::setPaused(false);
    }

    // Makes a new object with its own source on each call. With no argument, or a null one, the
    // source gets cry, so a test that wants a source without a clip has to clear the clip itself.
    AudioSource& source(std::shared_ptr<const AudioClip> c = nullptr) {
        AudioSource& s = engine.createObject("speaker").add<AudioSource>();
        s.clip = c ? std::move(c) : cry;
        return s;
    }
    void run(float seconds) { engine.runFor(seconds, frame); }

    Engine engine;
    std::shared_ptr<const AudioClip> cry = AudioClip::make("cry", 1.5f);
    std::shared_ptr<const AudioClip> click = AudioClip::make("click", 1.0f);
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthInRealTimeWhateverTheTimeScale) {
    // At scale 0 game time stands still, yet the 1.5 s clip must still be playing at 1.45 s and
    // over at 1.55 s, just as at scale 1.
    for (float scale : {1.0f, 0.0f, 0.2f}) {
        SCOPED_TRACE(scale);
        engine.setTimeScale(scale);
        AudioSource& s = source();
        s.play();
        EXPECT_TRUE(s.isPlaying()) << "playing from the moment it is played";
        run(1.45f);
        EXPECT_TRUE(s.isPlaying());
        run(0.1f);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_FLOAT_EQ(s.time(), 0.0f);
        engine.destroy(s.object());
    }
}

TEST_F(AudioSourceTest, PitchScalesHowLongTheClipLasts) {
    struct Case {
        float pitch;
        float stillPlayingAt, silentAt;
    };
    // The 1.5 s clip lasts length divided by pitch: 0.75 s at pitch 2 and 3 s at pitch 0.5. Each
    // pair of times brackets that moment by 0.05 s.
    for (const Case k : {Case{2.0f, 0.7f, 0.8f}, Case{0.5f, 2.95f, 3.05f}}) {
        SCOPED_TRACE(k.pitch);
        AudioSource& s = source();
        s.pitch = k.pitch;
        s.play();
        run(k.stillPlayingAt);
        EXPECT_TRUE(s.isPlaying());
        run(k.silentAt - k.stillPlayingAt);
        EXPECT_FALSE(s.isPlaying());
        engine.destroy(s.object());
    }
}

TEST_F(AudioSourceTest, APitchOfZeroOrBelowHoldsPlayback) {
    for (float pitch : {0.0f, -1.0f}) {
        SCOPED_TRACE(pitch);
        AudioSource& s = source();
        s.play();
        run(0.5f);
        // Changed in mid-clip, so the test sees a position that is held, not one that never left
        // zero. Five seconds would be ample for the clip to end if it still moved.
        s.pitch = pitch;
        float held = s.time();
        run(5.0f);
        EXPECT_TRUE(s.isPlaying());
        EXPECT_FLOAT_EQ(s.time(), held);
        engine.destroy(s.object());
    }
}

TEST_F(AudioSourceTest, TheTimeIsThePlaybackPosition) {
    AudioSource& s = source();
    s.play();
    run(0.5f);
    EXPECT_NEAR(s.time(), 0.5f, frame);
    s.pitch = 2.0f;
    // A quarter second at pitch 2 covers half a second of clip, from 0.5 to 1.0. Each frame now
    // moves the position by two frames' worth, hence the doubled tolerance.
    run(0.25f);
    EXPECT_NEAR(s.time(), 1.0f, frame * 2);
}

TEST_F(AudioSourceTest, PlayStartsWhereTheTimeWasSetAndOtherwiseFromTheBeginning) {
    AudioSource& s = source();
    // A time set on a stopped source is kept as the starting point for the next play, whereas play
    // on a source already playing goes back to zero, as checked further down.
    s.setTime(1.0f);
    s.play();
    EXPECT_FLOAT_EQ(s.time(), 1.0f);
    run(0.45f);
    EXPECT_TRUE(s.isPlaying());
    run(0.1f);
    EXPECT_FALSE(s.isPlaying()) << "half a second was left of the clip";

    s.play();
    run(0.5f);
    s.play(); // restarts
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    s.setTime(99.0f);
    EXPECT_FLOAT_EQ(s.time(), 1.5f) << "clamped to the clip";
    s.setTime(-3.0f);
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    // NaN compares false with every number, so a clamp made of plain comparisons could let it
    // through; it has to come out as the start of the clip.
    s.setTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

TEST_F(AudioSourceTest, ALoopingClipPlaysUntilStopped) {
    AudioSource& s = source();
    s.loop = true;
    s.play();
    run(10.0f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_GE(s.time(), 0.0f);
    EXPECT_LT(s.time(), 1.5f);
    // Ten seconds is six full passes of 1.5 s plus 1.0 s, so the position should be near 1.0. A
    // loop that dropped the overshoot at each wrap would drift away from that.
    EXPECT_NEAR(s.time(), std::fmod(10.0f, 1.5f), 2 * frame);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    run(1.0f);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, StopEndsTheClipAndEveryOneShot) {
    AudioSource& s = source();
    s.play();
    s.playOneShot(click);
    run(0.3f);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.oneShotCount(), 0);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEachLastsItsOwnLength) {
    AudioSource& s = source();
    s.playOneShot(click);
    run(0.5f);
    s.playOneShot(click, 0.5f);
    s.playOneShot(cry);
    EXPECT_EQ(s.oneShotCount(), 3);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FALSE(s.isClipPlaying()) << "one-shots leave the clip alone";
    EXPECT_EQ(s.clip, cry);
    run(0.6f); // the first click has ended
    EXPECT_EQ(s.oneShotCount(), 2);
    run(0.5f); // so has the second
    EXPECT_EQ(s.oneShotCount(), 1);
    run(0.5f); // and the cry
    EXPECT_EQ(s.oneShotCount(), 0);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, AMixerHearsTheClipAndEachOneShotAtTheirVolumes) {
    AudioSource& s = source();
    s.volume = 0.8f;
    s.loop = true;
    s.play();
    run(0.5f);
    s.playOneShot(click, 0.5f);
    s.playOneShot(click, 7.0f);
    AudioListener::setVolume(0.5f);
    // The clip's voice comes first, then the one-shots in the order they were played. Each volume
    // is source times one-shot scale times listener: 0.8 * 0.5 = 0.4 for the clip, 0.8 * 0.5 * 0.5
    // = 0.2 for the first click, and 0.8 * 1 * 0.5 = 0.4 for the second, whose 7 is cut to 1. No
    // frame has run since the clicks began, so their time is zero.
    auto voices = s.voices();
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_EQ(voices[0].clip, cry);
    EXPECT_TRUE(voices[0].loop);
    EXPECT_NEAR(voices[0].time, 0.5f, frame);
    EXPECT_FLOAT_EQ(voices[0].volume, 0.4f);
    EXPECT_EQ(voices[1].clip, click);
    EXPECT_FLOAT_EQ(voices[1].time, 0.0f);
    EXPECT_FLOAT_EQ(voices[1].volume, 0.2f);
    EXPECT_FLOAT_EQ(voices[2].volume, 0.4f) << "a volume scale above 1 counts as 1";
    EXPECT_EQ(voices[0].id, cry->id) << "each voice says the samples it sounds";
    EXPECT_EQ(voices[1].id, click->id);
    s.pause();
    EXPECT_TRUE(s.voices().empty());

    // A clip known by its length only sounds its source's clip id.
    AudioSource& bare = source();
    bare.clip = nullptr;
    bare.clipLength = 1.0f;
    bare.clipId = "Shiras moose";
    bare.play();
    ASSERT_EQ(bare.voices().size(), 1u);
    EXPECT_EQ(bare.voices()[0].id, "Shiras moose");
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrWhileTheSourceIsOff) {
    AudioSource& none = source();
    none.clip = nullptr;
    none.play();
    none.playOneShot(nullptr);
    none.playOneShot(AudioClip::make("empty", 0.0f));
    EXPECT_FALSE(none.isPlaying());

    AudioSource& off = source();
    // Play requests made while the object is inactive are dropped.
    off.object().setActive(false);
    off.play();
    off.playOneShot(click);
    EXPECT_FALSE(off.isPlaying());

    AudioSource& disabled = source();
    disabled.play();
    disabled.setEnabled(false);
    EXPECT_FALSE(disabled.isPlaying()) << "disabling stops it";
    // Enabling again does not resume what disabling stopped; playOnAwake is not set here, so the
    // source stays silent.
    disabled.setEnabled(true);
    EXPECT_FALSE(disabled.isPlaying());
}

TEST_F(AudioSourceTest, AClipLengthAloneStandsForAnUnnamedClip) {
    AudioSource& s = source();
    s.clip = nullptr;
    s.clipLength = 0.5f;
    EXPECT_FLOAT_EQ(s.length(), 0.5f);
    s.play();
    run(0.45f);
    EXPECT_TRUE(s.isPlaying());
    run(0.1f);
    EXPECT_FALSE(s.isPlaying());
    // The clip's 1.5 s replaces the 0.5 s in clipLength, which is still set but no longer
    // consulted.
    s.clip = cry;
    EXPECT_FLOAT_EQ(s.length(), 1.5f) << "a set clip comes first";
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnpauseGoesOn) {
    AudioSource& s = source();
    s.play();
    s.playOneShot(click);
    run(0.5f);
    s.pause();
    // At the pause the clip has 1.0 s left and the click 0.5 s. After unpausing, 0.95 s brings the
    // clip to 1.45 s with the click gone, and another 0.1 s ends the clip too.
    float at = s.time();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    run(3.0f);
    EXPECT_FLOAT_EQ(s.time(), at);
    EXPECT_EQ(s.oneShotCount(), 1);
    s.unPause();
    EXPECT_TRUE(s.isPlaying());
    run(0.95f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.oneShotCount(), 0) << "the one-shot had half a second left";
    run(0.1f);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PausingTheListenerHoldsEverySource) {
    AudioSource& a = source();
    AudioSource& b = source(click);
    a.play();
    b.play();
    run(0.25f);
    AudioListener::setPaused(true);
    run(5.0f);
    // Unlike a source's own pause, a paused listener leaves isPlaying true; the position merely
    // stops and the effective volume reads zero.
    EXPECT_TRUE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
    EXPECT_NEAR(b.time(), 0.25f, frame);
    EXPECT_FLOAT_EQ(a.effectiveVolume(), 0.0f);
    AudioListener::setPaused(false);
    // Brings both to about 1.05 s, past the end of the 1 s click but short of the 1.5 s cry.
    run(0.8f);
    EXPECT_FALSE(b.isPlaying());
    EXPECT_TRUE(a.isPlaying());
}

TEST_F(AudioSourceTest, MuteAndTheListenerVolumeGiveTheEffectiveVolume) {
    struct Case {
        const char* name;
        float volume;
        bool mute;
        float listener;
        float effective;
    };
    const Case cases[] = {
        {"full", 0.8f, false, 1.0f, 0.8f},
        {"muted", 0.8f, true, 1.0f, 0.0f},
        {"listener silent", 0.8f, false, 0.0f, 0.0f},
        {"listener at half", 0.8f, false, 0.5f, 0.4f},
        {"a source volume above 1 counts as 1", 3.0f, false, 1.0f, 1.0f},
        {"a negative source volume counts as 0", -1.0f, false, 1.0f, 0.0f},
    };
    // One source serves all the cases and is never played: the effective volume follows from the
    // settings alone. The source volume is limited to 0..1 before the listener's factor applies,
    // so 3.0 counts as 1.0.
    AudioSource& s = source();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        s.volume = k.volume;
        s.mute = k.mute;
        AudioListener::setVolume(k.listener);
        EXPECT_FLOAT_EQ(s.effectiveVolume(), k.effective);
    }
}

TEST_F(AudioSourceTest, TheListenerVolumeStaysWithinZeroAndOne) {
    struct Case {
        float set, kept;
    };
    for (const Case k : {Case{0.3f, 0.3f}, Case{2.0f, 1.0f}, Case{-1.0f, 0.0f},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
        AudioListener::setVolume(k.set);
        EXPECT_FLOAT_EQ(AudioListener::volume(), k.kept);
    }
}

TEST_F(AudioSourceTest, ASourceSetToPlayOnAwakePlaysEachTimeItIsEnabled) {
    SceneObject& o = engine.createObject("ambience");
    // Inactive before the source is added, so that clip and playOnAwake are in place by the time
    // it is first enabled.
    o.setActive(false);
    AudioSource& s = o.add<AudioSource>();
    s.clip = cry;
    s.playOnAwake = true;
    EXPECT_FALSE(s.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    run(2.0f);
    EXPECT_FALSE(s.isPlaying());
    // The clip has run out by now, so only the fresh activation can start it again.
    o.setActive(false);
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, ACopyTakesTheSettingsButNotThePlayback) {
    // The settings copied are given distinctive values, and the source is half a second into its
    // clip, so a copy that kept its defaults or took over the playback would show.
    AudioSource& s = source();
    s.volume = 0.3f;
    s.pitch = 1.2f;
    s.loop = true;
    s.mute = true;
    s.clipLength = 1.5f;
    s.clipId = "Grey wolf"; // a spawned animal's cry
    s.play();
    run(0.5f);
    auto* copy = engine.copyOf(s.object()).get<AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->clip, cry);
    EXPECT_FLOAT_EQ(copy->clipLength, 1.5f);
    EXPECT_EQ(copy->clipId, "Grey wolf");
    EXPECT_FLOAT_EQ(copy->volume, 0.3f);
    EXPECT_FLOAT_EQ(copy->pitch, 1.2f);
    EXPECT_TRUE(copy->loop);
    EXPECT_TRUE(copy->mute);
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_FLOAT_EQ(copy->time(), 0.0f);
}

// Records what the audio system hands a backend.
class RecordingBackend : public AudioBackend {
public:
    // One call of update. The pointers are kept only for comparing, since a recorded source may be
    // destroyed before the test looks at the record.
    struct Update {
        std::vector<AudioSource*> sources;
        float seconds;
    };
    // Points at a vector owned by the test, because the backend itself is handed over to the audio
    // system; the vector must live as long as the backend is in use.
    std::vector<Update>* log;
    explicit RecordingBackend(std::vector<Update>& into) : log(&into) {}
    void update(const std::vector<AudioSource*>& sources, float seconds) override {
        log->push_back({sources, seconds});
    }
};

TEST_F(AudioSourceTest, TheBackendGetsTheEnabledSourcesAndTheRealTimeOfEachFrame) {
    std::vector<RecordingBackend::Update> updates;
    AudioSystem::get().setBackend(std::make_unique<RecordingBackend>(updates));
    AudioSource& a = source();
    AudioSource& b = source();
    b.setEnabled(false);
    // With game time stopped, the backend must still be told the full 0.05 s of the frame. b is
    // disabled and so is left out of the list.
    engine.setTimeScale(0.0f);
    engine.frame(0.05f);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].sources, std::vector<AudioSource*>{&a});
    EXPECT_FLOAT_EQ(updates[0].seconds, 0.05f);

    // While the listener is paused the backend is still called each frame, but with zero seconds,
    // so that nothing it plays moves on.
    AudioListener::setPaused(true);
    engine.destroy(a.object());
    engine.frame(0.05f); // a goes at the end of this frame
    engine.frame(0.05f);
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_FLOAT_EQ(updates[1].seconds, 0.0f);
    EXPECT_TRUE(updates[2].sources.empty());

    // Putting no backend back gives the null one, which plays by the clock again.
    AudioListener::setPaused(false);
    AudioSystem::get().setBackend(nullptr);
    b.setEnabled(true);
    b.play();
    run(1.6f);
    EXPECT_FALSE(b.isPlaying());
}

} // namespace
