#pragma once
// The sound of the desktop build: an SDL audio device (48 kHz, stereo, float) fed from the main thread.
// Once a frame the audio system hands over the sources; the backend mixes as much sound as the frame's real
// time covers (more when the device's queue runs low, less when it runs ahead), queues it with
// SDL_QueueAudio and moves the sources on by exactly the time it queued. So the game's state is read on the
// main thread only and no callback thread touches it.
//
// Where no audio device opens (no sound card, SDL_AUDIODRIVER naming nothing usable) it says so in one log
// line and plays silently, keeping the time like the null backend. Every clip the game plays is
// synthesized when the backend is made.
#include "platform/audio/AudioBackend.h"
#include "platform/desktop/Mixer.h"

#include <cstdint>
#include <vector>

namespace zeph {

class SdlAudioBackend : public AudioBackend {
public:
    static constexpr int sampleRate = 48000;
    // Sound kept queued ahead of the device, seconds: at least the low mark, at most the high one.
    static constexpr float queueLow = 0.05f;
    static constexpr float queueHigh = 0.15f;

    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // A device is open and being fed.
    bool isOpen() const { return device_ != 0; }
    Mixer& mixer() { return mixer_; }
    // Frames waiting in the device's queue (0 without a device).
    int queuedFrames() const;

    void update(const std::vector<AudioSource*>& sources, float seconds) override;

private:
    // How many frames this update mixes for `seconds` of real time.
    int framesFor(float seconds);
    void followTheme();

    Mixer mixer_;
    std::uint32_t device_ = 0;
    bool audioInit_ = false;
    double carry_ = 0.0; // fraction of a frame not yet mixed
    std::vector<float> buffer_;
};

} // namespace zeph
