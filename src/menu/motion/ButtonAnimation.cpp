/*
 * Shows a press by scaling the button: the pointer handlers only set _pressed, and update compares
 * it with mb_btnDown to start one tween for each change.
 */
#include "menu/motion/ButtonAnimation.h"

#include "platform/tween/Tween.h"

namespace zeph {

void ButtonAnimation::onPointerDown(const PointerEvent&) {
    _pressed = true;
}

void ButtonAnimation::onPointerUp(const PointerEvent&) {
    _pressed = false;
}

void ButtonAnimation::update() {
    // Depth is carried over, so only width and height change.
    const float z = transform().localScale().z;
    if (_pressed && !mb_btnDown) {
        Tween::scale(object(), Vec3(0.9f, 0.9f, z), 0.1f).ignoreTimeScale();
        mb_btnDown = true;
    } else if (!_pressed && mb_btnDown) {
        Tween::scale(object(), Vec3(1.0f, 1.0f, z), 0.0f).ignoreTimeScale();
        mb_btnDown = false;
    }
}

} // namespace zeph
