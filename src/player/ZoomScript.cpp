/*
 * Follows the pointer from a press on the slider until the button is released, moving the handle
 * and deriving ZoomValue from its height.
 */
#include "player/ZoomScript.h"

#include "platform/core/RefList.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

#include <cmath>

namespace zeph {

void ZoomScript::awake() {
    myScript = this;
}

void ZoomScript::start() {
    // Worked out once; changing either limit later needs this updated too.
    Height_Total = Height_Max - Height_Min;
}

void ZoomScript::onDestroy() {
    if (myScript == this) myScript = nullptr;
}

void ZoomScript::references(RefList& refs) {
    refs.remap(SliderObj);
}

void ZoomScript::onPointerDown(const PointerEvent&) {
    Touch_Enable = true;
}

void ZoomScript::update() {
    if (!Touch_Enable) return;
    const Vec2 pointer = Input::mousePosition();
    if (const Camera* main = Camera::main())
        Pos_Touch = Vec2(main->screenToViewportPoint(Vec3(pointer, 0.0f)));
    else
        Pos_Touch = pointer / Input::screenSize();
    // Outside the limits the handle and ZoomValue keep their last state; the Height_Total check
    // also prevents a division by zero.
    if (Height_Min <= Pos_Touch.y && Pos_Touch.y <= Height_Max && Height_Total > 0.0f && SliderObj) {
        Transform& handle = SliderObj->transform();
        Vec3 at = handle.position();
        // Uses the handle's height before the move below: limits 0.2 and 0.8 with at.y 0.4 give 16
        // * 0.2 / 0.6 = 5.33, cut to 5.
        ZoomValue =
            static_cast<int>(std::trunc(2.0f * 10.0f * Height_Max * (at.y - Height_Min) / Height_Total));
        handle.setPosition({at.x, Pos_Touch.y, 10.0f});
    }
    if (Input::mouseButtonUp(0)) Touch_Enable = false;
}

} // namespace zeph
