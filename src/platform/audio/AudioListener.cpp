#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

namespace zeph {

void AudioListener::setVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

} // namespace zeph
