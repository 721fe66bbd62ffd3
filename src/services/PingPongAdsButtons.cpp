/*
 * Starts an endless scale pulse on a button after a delay, calling the animation method by its
 * bound name.
 */
#include "services/PingPongAdsButtons.h"

#include "platform/tween/Tween.h"

namespace zeph {

PingPongAdsButtons::PingPongAdsButtons() {
    bind("PingPongAnim", &PingPongAdsButtons::PingPongAnim);
}

void PingPongAdsButtons::start() {
    callLater("PingPongAnim", startAfter);
}

void PingPongAdsButtons::PingPongAnim() {
    // A repeated call must not start a second tween on the same scale.
    if (pulse_.isActive()) return;
    const float z = object().transform().localScale().z;
    pulse_ = Tween::scale(object(), Vec3(x, y, z), time).ease(easetype).ignoreTimeScale().loopPingPong();
}

} // namespace zeph
