/*
 * Turns the camera's rotation since the last frame into a clamped tilt and eases the model toward
 * it; prevRotation carries the camera's angles between frames.
 */
#include "player/weaponSway.h"

#include "platform/core/RefList.h"

#include <algorithm>
#include <cmath>

namespace zeph {

void weaponSway::awake() {
    originalLocalRot = transform().localEulerAngles();
    if (myCamera) prevRotation = myCamera->transform().eulerAngles();
}

void weaponSway::references(RefList& refs) {
    refs.remap(myCamera);
}

void weaponSway::lateUpdate() {
    clamp = doaim ? maxrotate / 6.0f : maxrotate;
    const float dt = Time::deltaTime();
    if (myCamera) {
        // Raw angles in [0, 360): a turn across the seam gives one frame of full tilt, as it always has.
        const Vec3 e = myCamera->transform().eulerAngles();
        if (dt != 0.0f) {
            // A 3 degree turn in 0.02 s is 150 degrees per second; 150 / 20 floors to a tilt of 7.
            Ytilt = std::clamp(std::floor((e.y - prevRotation.y) / dt / 20.0f), -clamp, clamp);
            Xtilt = std::clamp(std::floor((e.x - prevRotation.x) / dt / 20.0f), -clamp, clamp);
        }
        // Stored even at zero dt, so turning during a pause causes no jump afterwards.
        prevRotation = e;
    }
    if (dt == 0.0f) return;
    const Quat target =
        math::fromEuler({originalLocalRot.x - Xtilt, originalLocalRot.y - Ytilt, originalLocalRot.z});
    transform().setLocalRotation(math::slerp(transform().localRotation(), target, smooth * dt * speed));
}

} // namespace zeph
