#pragma once
// A sound device fed from the main thread: it plays queued interleaved stereo float frames at its own pace,
// and how far it has played is the only clock the mixing backend follows.
namespace zeph {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // It is open and takes sound.
    virtual bool isOpen() const = 0;
    // Frames queued and not yet played (0 when closed).
    virtual int queuedFrames() const = 0;
    // Queues `frames` stereo frames (2 × frames floats); false when the device is gone, which closes it.
    virtual bool queue(const float* samples, int frames) = 0;
};

} // namespace zeph
