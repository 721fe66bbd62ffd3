// The mixing backend against a device whose playback follows a clock the test moves, so what is queued and
// how far the sources move never depend on how fast this machine runs.
#include "platform/mixer/MixingBackend.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace zeph;

namespace {

constexpr int rate = 8000;
constexpr float frameTime = 1.0f / 60.0f;

// A device that plays its queue at `rate` frames a second of the test's clock.
class ClockedDevice : public AudioDevice {
public:
    double clock = 0.0; // seconds, moved by the test
    bool gone = false;  // the next queue fails, as an unplugged device does

    bool isOpen() const override { return open_; }
    int queuedFrames() const override {
        if (!open_) return 0;
        const long played = std::lround(clock * rate);
        return static_cast<int>(std::max(0L, queued_ - played));
    }
    bool queue(const float* samples, int frames) override {
        if (gone) {
            open_ = false;
            return false;
        }
        // The queue starts filling from where the device has played to.
        queued_ = std::max(queued_, std::lround(clock * rate)) + frames;
        received.insert(received.end(), samples, samples + 2 * static_cast<std::ptrdiff_t>(frames));
        return true;
    }
    std::vector<float> received; // interleaved stereo

private:
    bool open_ = true;
    long queued_ = 0; // frames queued since the start, on the clock's count
};

class MixingBackendTest : public ::testing::Test {
protected:
    MixingBackendTest() {
        Log::setEcho(false);
        AudioListener::setVolume(1.0f);
        AudioListener::setPaused(false);
        auto owned = std::make_unique<ClockedDevice>();
        device = owned.get();
        backend = &static_cast<MixingBackend&>(
            AudioSystem::get().setBackend(std::make_unique<MixingBackend>(std::move(owned), rate)));
        backend->mixer().clips().store("level", 1.0f, std::vector<float>(rate, 0.5f));
    }
    ~MixingBackendTest() override { AudioListener::setPaused(false); }

    AudioSource& playing(float length = 1.0f) {
        AudioSource& s = engine.createObject("speaker").add<AudioSource>();
        s.clip = AudioClip::make("level", length);
        s.play();
        return s;
    }
    // One engine frame of `seconds`, the device's clock moving with it.
    void frame(float seconds = frameTime, bool clockMoves = true) {
        if (clockMoves) device->clock += seconds;
        engine.frame(seconds);
    }

    static constexpr int low = static_cast<int>(MixingBackend::queueLow * rate);
    static constexpr int high = static_cast<int>(MixingBackend::queueHigh * rate);

    Engine engine;
    ClockedDevice* device = nullptr;
    MixingBackend* backend = nullptr;
};

TEST_F(MixingBackendTest, TheFirstFrameFillsTheQueueToItsLowMarkAndTheSourceMovesByThat) {
    AudioSource& s = playing();
    frame(frameTime, false);
    EXPECT_EQ(backend->queuedFrames(), low);
    EXPECT_NEAR(s.time(), MixingBackend::queueLow, 1e-4f);
    EXPECT_NEAR(device->received[2 * (low - 1)], 0.5f, 1e-5f) << "the clip's sound, from its start";
}

TEST_F(MixingBackendTest, FramesFasterThanTheDeviceStopAtTheHighMarkAndTheClipKeepsToTheDevicesTime) {
    AudioSource& s = playing();
    // Frames go by while the device plays nothing: the queue stops at its high mark, and so does the clip.
    for (int i = 0; i < 120; ++i)
        frame(frameTime, false);
    EXPECT_EQ(backend->queuedFrames(), high);
    EXPECT_NEAR(s.time(), MixingBackend::queueHigh, 1e-4f);
    EXPECT_TRUE(s.isPlaying()) << "two seconds of frames, but no second of sound";

    // Then the device plays on at the frames' pace: the queue stays below its high mark and the clip
    // moves with what the device played.
    for (int i = 0; i < 30; ++i) {
        frame();
        ASSERT_LE(backend->queuedFrames(), high);
        ASSERT_GE(backend->queuedFrames(), low);
    }
    EXPECT_NEAR(s.time(), device->clock + static_cast<double>(backend->queuedFrames()) / rate, 2.0 / rate);
}

TEST_F(MixingBackendTest, AStalledFrameQueuesNoMoreThanTheHighMark) {
    AudioSource& s = playing(100.0f);
    backend->mixer().clips().store("level", 100.0f, std::vector<float>(100 * rate, 0.5f));
    frame();
    const float before = s.time();
    device->clock += 1e6;
    engine.frame(1e30f);
    EXPECT_LE(backend->queuedFrames(), high);
    EXPECT_LE(s.time() - before, MixingBackend::queueHigh + 1e-3f);
}

TEST_F(MixingBackendTest, TheClipEndsWhenTheDeviceHasPlayedItsSound) {
    AudioSource& s = playing(0.15f);
    backend->mixer().clips().store("level", 0.15f,
                                   std::vector<float>(static_cast<std::size_t>(0.15f * rate), 0.5f));
    int frames = 0;
    while (s.isPlaying() && frames < 60) {
        frame();
        ++frames;
    }
    EXPECT_FALSE(s.isPlaying());
    // Its sound was queued once, whole: 0.15 s of it.
    const auto sounding = std::count_if(device->received.begin(), device->received.end(),
                                        [](float x) { return std::abs(x) > 1e-3f; });
    EXPECT_NEAR(static_cast<double>(sounding), 2 * 0.15 * rate, 4.0);
}

TEST_F(MixingBackendTest, WhileTheListenerIsPausedNothingIsQueuedAndNothingMoves) {
    AudioSource& s = playing();
    frame();
    frame();
    const float at = s.time();
    const std::size_t received = device->received.size();
    AudioListener::setPaused(true);
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(backend->queuedFrames(), 0) << "the device played out what it had";
    EXPECT_EQ(device->received.size(), received);
    EXPECT_FLOAT_EQ(s.time(), at);
}

TEST_F(MixingBackendTest, WithoutADeviceOrOnceItIsGoneTheTimeStillPasses) {
    MixingBackend silent(nullptr, rate);
    EXPECT_FALSE(silent.isOpen());
    EXPECT_EQ(silent.queuedFrames(), 0);

    AudioSource& s = playing(0.5f);
    frame();
    frame();
    device->gone = true;
    frame();
    EXPECT_FALSE(backend->isOpen());
    EXPECT_EQ(backend->queuedFrames(), 0);
    for (int i = 0; i < 40; ++i)
        frame();
    EXPECT_FALSE(s.isPlaying()) << "a silent clip still lasts its length";
}

} // namespace
