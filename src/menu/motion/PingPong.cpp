/*
 * TweenIn, called by its bound name, returns early while pulse_ is active, so repeated requests
 * leave a single pulse.
 */
#include "menu/motion/PingPong.h"

#include "platform/tween/Tween.h"

namespace zeph {

PingPong::PingPong() {
    bind("TweenIn", &PingPong::TweenIn);
}

void PingPong::onEnable() {
    callLater("TweenIn", startAfter);
}

void PingPong::TweenIn() {
    if (pulse_.isActive()) return;
    pulse_ = Tween::scaleBy(object(), Vec3(X, Y, 1.0f), time).ease(effectType).loopPingPong();
}

} // namespace zeph
