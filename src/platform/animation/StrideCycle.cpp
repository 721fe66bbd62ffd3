/*
 * Turns ground movement into speed and phase: lateUpdate() measures the move since `last_` and
 * passes it to advance(), which smooths the speed before sizing the stride with it.
 */
#include "platform/animation/StrideCycle.h"

#include <algorithm>
#include <cmath>

namespace zeph {

StrideCycle::StrideCycle(const StrideCycle& other)
    : BehaviourOf<StrideCycle>(other), strideLength(other.strideLength), strideStretch(other.strideStretch),
      speedSmoothing(other.speedSmoothing), teleportDistance(other.teleportDistance) {}

void StrideCycle::advance(float distance, float dt) {
    if (dt <= 0.0f) return;
    distance = std::max(distance, 0.0f);
    const float measured = distance / dt;
    const float follow = speedSmoothing > 0.0f ? 1.0f - std::exp(-dt / speedSmoothing) : 1.0f;
    speed_ += (measured - speed_) * follow;
    // With the default settings, speed 2 gives a stride of 1.2 m, so 0.3 m adds 0.25 to the phase.
    // The minimum of 0.05 keeps the divisor positive.
    const float stride = std::max(strideLength + strideStretch * speed_, 0.05f);
    phase_ += distance / stride;
    phase_ -= std::floor(phase_);
}

void StrideCycle::start() {
    last_ = transform().position();
    measured_ = true;
}

void StrideCycle::lateUpdate() {
    const Vec3 now = transform().position();
    const float dt = Time::deltaTime();
    if (!measured_) {
        last_ = now;
        measured_ = true;
        return;
    }
    if (dt <= 0.0f) {
        last_ = now; // a paused world walks nowhere
        return;
    }
    const float moved = std::hypot(now.x - last_.x, now.z - last_.z);
    // Stored before the jump test, so the next frame measures from the landing place.
    last_ = now;
    if (moved > teleportDistance) {
        speed_ = 0.0f;
        return;
    }
    advance(moved, dt);
}

} // namespace zeph
