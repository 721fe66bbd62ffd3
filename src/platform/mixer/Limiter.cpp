/*
 * Follows the louder channel's level frame by frame and scales both channels by the gain that
 * level calls for. The follower and its hold count persist between calls, so blocks must be
 * processed in playing order.
 */
#include "platform/mixer/Limiter.h"

#include <algorithm>
#include <cmath>

namespace zeph {

Limiter::Limiter(int sampleRate)
    : hold_(static_cast<int>(holdTime * static_cast<float>(std::max(sampleRate, 1)))),
      fall_(std::exp(-1.0f / (releaseTime * static_cast<float>(std::max(sampleRate, 1))))) {}

float Limiter::curve(float level) {
    if (!(level > knee)) return level;
    // A rational bend: unlike tanh it never rounds to the ceiling, so louder stays louder.
    const float room = ceiling - knee;
    // Level 0.9 gives over = 1 and so 0.8; level 1.1 gives 2 and about 0.833.
    const float over = (level - knee) / room;
    return knee + room * over / (1.0f + over);
}

float Limiter::gain() const {
    return follow_ > knee ? curve(follow_) / follow_ : 1.0f;
}

void Limiter::process(float* samples, int frames) {
    for (int i = 0; i < frames; ++i) {
        float& l = samples[2 * i];
        float& r = samples[2 * i + 1];
        if (!std::isfinite(l)) l = 0.0f;
        if (!std::isfinite(r)) r = 0.0f;
        const float level = std::max(std::abs(l), std::abs(r));
        if (level >= follow_) {
            follow_ = level;
            held_ = hold_;
        } else if (held_ > 0) {
            --held_;
        } else {
            // Never falls below the current level, so the gain always suits this frame.
            follow_ = std::max(follow_ * fall_, level);
        }
        const float g = gain();
        l *= g;
        r *= g;
    }
}

} // namespace zeph
