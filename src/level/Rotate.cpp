/*
 * Advances a stored yaw and overwrites the transform's rotation every update.
 */
#include "level/Rotate.h"

namespace zeph {

void Rotate::start() {
    angle = transform().eulerAngles();
}

void Rotate::update() {
    angle.y += degreesPerSecond * Time::deltaTime();
    transform().setEulerAngles(angle);
}

} // namespace zeph
