/*
 * Finds or makes the listener in the current engine's context and stores its volume.
 */
#include "platform/audio/AudioListener.h"

#include "platform/core/EngineContext.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zeph {

AudioListener& AudioListener::current() {
    return EngineContext::current().get<AudioListener>(
        [] { return std::unique_ptr<AudioListener>(new AudioListener); });
}

void AudioListener::setVolume(float volume) {
    // NaN is tested first because std::clamp would let it through.
    current().volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

} // namespace zeph
