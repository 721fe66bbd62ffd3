#include "platform/desktop/SdlAudioBackend.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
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

// The device SDL opens, fed with SDL_QueueAudio (no callback).
class SdlAudioDevice : public AudioDevice {
public:
    ~SdlAudioDevice() override {
        close();
        if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // False (with the one log line) when no device opens.
    bool open(int sampleRate) {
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
            return false;
        }
        if (device_ == 0) {
            silentBecause(SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audioInit_ = false;
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    bool isOpen() const override { return device_ != 0; }
    int queuedFrames() const override {
        return device_ != 0 ? static_cast<int>(SDL_GetQueuedAudioSize(device_) / bytesPerFrame) : 0;
    }
    bool queue(const float* samples, int frames) override {
        if (device_ == 0) return false;
        if (SDL_QueueAudio(device_, samples, static_cast<Uint32>(frames * bytesPerFrame)) == 0) return true;
        // The device is gone (unplugged): silent from here on.
        silentBecause(SDL_GetError());
        close();
        return false;
    }

private:
    void close() {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        device_ = 0;
    }

    std::uint32_t device_ = 0;
    bool audioInit_ = false;
};

std::unique_ptr<AudioDevice> openDevice(int sampleRate) {
    auto device = std::make_unique<SdlAudioDevice>();
    device->open(sampleRate);
    return device;
}

} // namespace

SdlAudioBackend::SdlAudioBackend() : MixingBackend(openDevice(sampleRate), sampleRate) {}

} // namespace zeph
