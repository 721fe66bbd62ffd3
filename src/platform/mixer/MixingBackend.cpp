#include "platform/mixer/MixingBackend.h"

#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace zeph {

MixingBackend::MixingBackend(std::unique_ptr<AudioDevice> device, int sampleRate)
    : mixer_(sampleRate), device_(std::move(device)) {}

int MixingBackend::framesFor(float seconds) {
    const int rate = sampleRate();
    const int low = static_cast<int>(queueLow * rate), high = static_cast<int>(queueHigh * rate);
    // A long stall counts for no more than a full queue.
    carry_ = std::min(carry_ + static_cast<double>(seconds) * rate, static_cast<double>(high));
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

void MixingBackend::update(const std::vector<AudioSource*>& sources, float seconds) {
    // The listener is paused (or no time passed): nothing moves, and the device runs dry into silence.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
    if (!isOpen()) {
        for (AudioSource* s : sources)
            s->advance(seconds);
        return;
    }
    const int frames = framesFor(seconds);
    if (frames <= 0) return;
    buffer_.resize(2 * static_cast<std::size_t>(frames));
    mixer_.mixAndAdvance(sources, buffer_.data(), frames);
    // A device that is gone closes itself: silent from here on, keeping the time.
    device_->queue(buffer_.data(), frames);
}

} // namespace zeph
