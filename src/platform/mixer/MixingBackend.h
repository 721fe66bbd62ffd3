#pragma once
// The sound of a build with speakers: a device fed from the main thread. Once a frame the audio system hands
// over the sources; the backend mixes as much sound as the frame's real time covers (more when the device's
// queue runs low, less when it runs ahead), queues it and moves the sources on by exactly the time it queued.
// So the game's state is read on the main thread only and no device thread touches it.
//
// Without an open device it plays silently and keeps the time like the null backend.
#include "platform/audio/AudioBackend.h"
#include "platform/mixer/AudioDevice.h"
#include "platform/mixer/Mixer.h"

#include <memory>
#include <vector>

namespace zeph {

class MixingBackend : public AudioBackend {
public:
    // Sound kept queued ahead of the device, seconds: at least the low mark, at most the high one.
    static constexpr float queueLow = 0.05f;
    static constexpr float queueHigh = 0.15f;

    // `device` may be null (no device: silent).
    explicit MixingBackend(std::unique_ptr<AudioDevice> device, int sampleRate = Mixer::defaultSampleRate);

    bool isOpen() const { return device_ && device_->isOpen(); }
    Mixer& mixer() { return mixer_; }
    int sampleRate() const { return mixer_.sampleRate(); }
    // Frames waiting in the device's queue (0 without a device).
    int queuedFrames() const { return isOpen() ? device_->queuedFrames() : 0; }

    void update(const std::vector<AudioSource*>& sources, float seconds) override;

private:
    // How many frames this update mixes for `seconds` of real time.
    int framesFor(float seconds);

    Mixer mixer_;
    std::unique_ptr<AudioDevice> device_;
    double carry_ = 0.0; // fraction of a frame not yet mixed
    std::vector<float> buffer_;
};

} // namespace zeph
