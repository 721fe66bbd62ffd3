#include "platform/desktop/SdlAudioBackend.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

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

// How the queue is kept between its marks and the sources follow the device's time is the mixing backend's
// (tests/mixer, on a clock of the test's own); here only what SDL's device adds.
TEST_F(MixerSdlBackendTest, OnTheDummyDriverItOpensAndTheFirstFrameFillsTheQueueToItsLowMark) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto& backend =
        static_cast<SdlAudioBackend&>(AudioSystem::get().setBackend(std::make_unique<SdlAudioBackend>()));
    ASSERT_TRUE(backend.isOpen());
    EXPECT_EQ(Log::count("No audio device"), 0);
    EXPECT_EQ(backend.mixer().sampleRate(), SdlAudioBackend::sampleRate);

    AudioSource& s = shot();
    s.play();
    engine.runFrames(1);
    // The queue was empty, so the first frame queued exactly up to the low mark: the sound starts without
    // a gap, and the clip moved on by what was queued.
    EXPECT_NEAR(s.time(), SdlAudioBackend::queueLow, 1e-3f);
    EXPECT_LE(backend.queuedFrames(),
              static_cast<int>(SdlAudioBackend::queueLow * SdlAudioBackend::sampleRate));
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
