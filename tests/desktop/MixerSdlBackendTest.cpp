#include "platform/desktop/SdlAudioBackend.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace zeph;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

class MixerSdlBackendTest : public ::testing::Test {
protected:
    MixerSdlBackendTest() {
        Log::setEcho(false);
        Log::clear();
        AudioListener::setVolume(1.0f);
        AudioListener::setPaused(false);
    }
    ~MixerSdlBackendTest() override { AudioListener::setPaused(false); }

    AudioSource& shot() {
        AudioSource& s = engine.createObject("gun").add<AudioSource>();
        s.clip = AudioClip::make("RifleShot", 1.4f);
        return s;
    }

    Engine engine;
};

TEST_F(MixerSdlBackendTest, OnTheDummyDriverItOpensAndKeepsTheQueueBetweenItsMarks) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto& backend =
        static_cast<SdlAudioBackend&>(AudioSystem::get().setBackend(std::make_unique<SdlAudioBackend>()));
    ASSERT_TRUE(backend.isOpen());
    EXPECT_EQ(Log::count("No audio device"), 0);
    EXPECT_TRUE(backend.mixer().synth().isCached("RifleShot", 1.4f)) << "made at start-up";

    AudioSource& s = shot();
    s.play();
    engine.runFrames(1);
    // The first frame fills the queue up to its low mark at once: the sound starts without a gap.
    const int low = static_cast<int>(SdlAudioBackend::queueLow * SdlAudioBackend::sampleRate);
    const int high = static_cast<int>(SdlAudioBackend::queueHigh * SdlAudioBackend::sampleRate);
    EXPECT_GE(backend.queuedFrames() + 2048, low);
    EXPECT_NEAR(s.time(), SdlAudioBackend::queueLow, 1e-3f) << "moved on by what was queued";

    // Frames far faster than the device plays: the queue stops at its high mark and so does the clip,
    // which keeps to the time the device really played.
    const auto start = std::chrono::steady_clock::now();
    engine.runFrames(120);
    const float real = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(backend.queuedFrames(), high);
    EXPECT_LE(s.time(), SdlAudioBackend::queueHigh + real + 0.02f);
    EXPECT_TRUE(s.isPlaying()) << "two seconds of frames, but not two seconds of sound";

    // A stalled frame of absurd length queues no more than the high mark either.
    const float before = s.time();
    engine.frame(1e30f);
    EXPECT_LE(backend.queuedFrames(), high);
    EXPECT_LE(s.time() - before, SdlAudioBackend::queueHigh + 1e-3f);
}

TEST_F(MixerSdlBackendTest, InRealTimeTheClipEndsWhenItsSoundHasPlayed) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioSystem::get().setBackend(std::make_unique<SdlAudioBackend>());
    AudioSource& s = engine.createObject("click").add<AudioSource>();
    s.clip = AudioClip::make("DryClick", 0.15f);
    s.play();
    auto last = std::chrono::steady_clock::now();
    const auto end = last + std::chrono::milliseconds(600);
    while (std::chrono::steady_clock::now() < end && s.isPlaying()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto now = std::chrono::steady_clock::now();
        engine.frame(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(MixerSdlBackendTest, WhileTheListenerIsPausedNothingIsQueuedAndNothingMoves) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto& backend =
        static_cast<SdlAudioBackend&>(AudioSystem::get().setBackend(std::make_unique<SdlAudioBackend>()));
    AudioSource& s = shot();
    s.play();
    engine.runFrames(2);
    const float at = s.time();
    AudioListener::setPaused(true);
    // The device plays out what it had and then gets nothing more.
    for (int i = 0; i < 300 && backend.queuedFrames() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        engine.runFrames(1);
    }
    engine.runFrames(10);
    EXPECT_EQ(backend.queuedFrames(), 0);
    EXPECT_FLOAT_EQ(s.time(), at);
}

TEST_F(MixerSdlBackendTest, WithoutAUsableDeviceItSaysSoOnceAndKeepsTheTime) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    auto& backend =
        static_cast<SdlAudioBackend&>(AudioSystem::get().setBackend(std::make_unique<SdlAudioBackend>()));
    EXPECT_FALSE(backend.isOpen());
    EXPECT_EQ(backend.queuedFrames(), 0);
    AudioSource& s = shot();
    s.play();
    engine.runFor(1.35f);
    EXPECT_TRUE(s.isPlaying());
    engine.runFor(0.1f);
    EXPECT_FALSE(s.isPlaying()) << "a silent clip still lasts its length";
    EXPECT_EQ(Log::count("No audio device"), 1) << "one line, not one a frame";
}

TEST_F(MixerSdlBackendTest, AMissingSoundCardLeavesNoLibraryChatterOnStandardError) {
    ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    const std::string path = testing::TempDir() + "mixer_stderr.txt";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);
    bool open = false;
    {
        SdlAudioBackend backend;
        open = backend.isOpen();
    }
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    if (open) GTEST_SKIP() << "this machine has a sound card";
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    EXPECT_EQ(text.str(), "");
    EXPECT_EQ(Log::count("No audio device"), 1);
}

} // namespace
