#include "platform/desktop/SdlAudioBackend.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

namespace zeph {

namespace {

constexpr int bytesPerFrame = 2 * static_cast<int>(sizeof(float));

void silentBecause(const char* what) {
    Log::warning(std::string("No audio device (") + what + "): the game plays without sound");
}

// While the drivers probe for a device, the sound libraries below SDL write their own complaints to
// standard error (ALSA a dozen lines on a machine without a card); the one line above says it all.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

} // namespace

SdlAudioBackend::SdlAudioBackend() : mixer_(sampleRate) {
    mixer_.synth().prepare(ClipSynth::gameClips());

    {
        QuietStderr quiet;
        audioInit_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (audioInit_) {
            SDL_AudioSpec want{};
            want.freq = sampleRate;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = 512;
            want.callback = nullptr; // fed with SDL_QueueAudio from the main thread
            SDL_AudioSpec have{};
            // No changes allowed: SDL converts to whatever the hardware takes.
            device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        }
    }
    if (!audioInit_) {
        silentBecause(SDL_GetError());
        return;
    }
    if (device_ == 0) {
        silentBecause(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInit_ = false;
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioBackend::queuedFrames() const {
    return device_ != 0 ? static_cast<int>(SDL_GetQueuedAudioSize(device_) / bytesPerFrame) : 0;
}

int SdlAudioBackend::framesFor(float seconds) {
    const int low = static_cast<int>(queueLow * sampleRate), high = static_cast<int>(queueHigh * sampleRate);
    // A long stall counts for no more than a full queue.
    carry_ = std::min(carry_ + static_cast<double>(seconds) * sampleRate, static_cast<double>(high));
    int frames = static_cast<int>(std::floor(carry_));
    carry_ -= frames;
    // Keep the device's queue between the marks: top up after a slow frame or at the start, hold back
    // when the frames run faster than the device plays.
    const int queued = queuedFrames();
    if (queued + frames < low)
        frames = low - queued;
    else if (queued + frames > high)
        frames = std::max(0, high - queued);
    return frames;
}

void SdlAudioBackend::followTheme() {
    if (!Engine::exists()) return;
    std::string scene = Engine::get().sceneName();
    for (char& c : scene)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* theme : {"forest", "snow", "desert"})
        if (scene.find(theme) != std::string::npos) {
            if (mixer_.theme() != theme) mixer_.setTheme(theme);
            return;
        }
}

void SdlAudioBackend::update(const std::vector<AudioSource*>& sources, float seconds) {
    // The listener is paused (or no time passed): nothing moves, and the device runs dry into silence.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
    if (device_ == 0) {
        for (AudioSource* s : sources)
            s->advance(seconds);
        return;
    }
    followTheme();
    const int frames = framesFor(seconds);
    if (frames > 0) {
        buffer_.resize(2 * static_cast<std::size_t>(frames));
        mixer_.mixAndAdvance(sources, buffer_.data(), frames);
        if (SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(frames * bytesPerFrame)) != 0) {
            // The device is gone (unplugged): stay silent from here on, keeping the time.
            silentBecause(SDL_GetError());
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
    }
}

} // namespace zeph
