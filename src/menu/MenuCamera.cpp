/*
 * Orbits the menu camera round its target and lets a drag steer it. Each update clamps the pitch,
 * applies the offsets left by the frame before, reads the pointer, works out and halves the new
 * offsets, and ends by looking at the target. lateUpdate then puts back the idle spin when no drag
 * is on.
 */
#include "menu/MenuCamera.h"

#include "platform/core/RefList.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace zeph {

namespace {

// Folds an angle into the range above -180 up to and including 180: 350 becomes -10, -190 becomes
// 170 and -180 becomes 180.
float signedAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

} // namespace

MenuCamera::MenuCamera() {
    bind("SetCameraDistance", &MenuCamera::SetCameraDistance);
    bind("MoveTheCamera", &MenuCamera::MoveTheCamera);
}

void MenuCamera::start() {
    instance = this;
    touchRightLimit = static_cast<float>(Input::screenWidth());
}

void MenuCamera::onDestroy() {
    if (instance == this) instance = nullptr;
}

void MenuCamera::references(RefList& refs) {
    refs.remap(target, pivot);
}

float MenuCamera::pitch() const {
    return signedAngle(transform().localEulerAngles().x);
}

void MenuCamera::clampPitch() {
    const float now = pitch();
    const float clamped = std::clamp(now, minPitch, maxPitch);
    if (clamped == now) return;
    // The camera looks at the target from where it stands, so the limit moves it round the target too:
    // turning only its rotation would be undone by the look at the end of the frame.
    if (SceneObject* t = target.get())
        transform().rotateAround(t->transform().position(), transform().right(), clamped - now);
    // Setting the angle outright removes the rounding left by the turn, and enforces the limit
    // when there is no target.
    Vec3 euler = transform().localEulerAngles();
    euler.x = clamped;
    transform().setLocalEulerAngles(euler);
}

void MenuCamera::update() {
    clampPitch();
    SceneObject* t = target.get();
    const float dt = Time::deltaTime();
    if (_rotateAround && t) {
        const Vec3 centre = t->transform().position();
        if (SceneObject* p = pivot.get())
            p->transform().rotateAround(centre, math::up(), xOffset * 50.0f * dt);
        const float now = pitch();
        // A drag's offset is held to 10 and then halved, so it moves the pitch at no more than 5 *
        // 20 = 100 degrees a second.
        if ((yOffset1 < 0.0f && now < dragDownLimit) || (yOffset1 > 0.0f && now > dragUpLimit))
            transform().rotateAround(centre, transform().right(), yOffset1 * -20.0f * dt);
        readPointer();
    }
    float vertical = yOffset1;
    if (isSingleTouchEnabled) {
        const Vec2 pointer = Input::mousePosition();
        xDiff = pointer.x - initialPos.x;
        if (xDiff != 0.0f) tempXDiff = xDiff;
        yDiff = pointer.y - initialPos.y;
        // Moving the start point along makes the differences per frame, not per drag. Below the
        // 0.01 threshold the old offset stays and fades by half each frame.
        initialPos = Vec3(pointer, 0.0f);
        if (std::abs(xDiff) > 0.01f) xOffset = xDiff * response;
        if (std::abs(yDiff) > 0.01f) vertical = yDiff * response;
        vertical = std::clamp(vertical, -10.0f, 10.0f);
    }
    xOffset *= 0.5f;
    yOffset1 = vertical * 0.5f;
    if (t) transform().lookAt(t->transform().position());
}

void MenuCamera::readPointer() {
    const Vec2 pointer = Input::mousePosition();
    const bool pressed = Input::mouseButton(0) && pointer.x > touchLeftLimit && pointer.x < touchRightLimit;
    if (!pressed) {
        isSingleTouchEnabled = false;
        return;
    }
    if (Input::mouseButtonDown(0)) {
        // Taken before update computes the differences, so the first frame of a drag measures zero
        // and not the jump from the previous drag's end. Leaving the band ends the drag, and only
        // a new press starts another.
        initialPos = Vec3(pointer, 0.0f);
        isSingleTouchEnabled = true;
    }
    if (Input::mouseButtonUp(0)) isSingleTouchEnabled = false;
}

void MenuCamera::lateUpdate() {
    if (!_rotateAround || isSingleTouchEnabled) return;
    // The halving in update would let the orbit die out; this restores 0.05 * 2 = 0.1 each frame.
    xDiff = tempXDiff > 0.0f ? 0.05f : -0.05f;
    xOffset = xDiff * response;
}

void MenuCamera::SetCameraDistance() {
    SceneObject* t = target.get();
    if (!t) return;
    const Vec3 centre = t->transform().position();
    transform().setPosition(centre + Vec3(0.0f, 10.0f, -startCameraDis));
    transform().lookAt(centre);
}

void MenuCamera::MoveTheCamera() {
    xOffset -= 180.0f;
}

} // namespace zeph
