/*
 * Turns pointer positions on the background image into inputvector and moves the knob to match.
 * Press and drag share one calculation, while release, disabling and a tutorial lock all go
 * through Pointerup. Horizontal and Vertical are read by whoever moves the player.
 */
#include "player/Virtualjoystick.h"

#include "level/Tutorial.h"
#include "platform/core/RefList.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <glm/geometric.hpp>

namespace zeph {

void Virtualjoystick::start() {
    Bgimage = object().get<Image>();
    _Tutorialref = Tutorial::Obj;
}

// A stick disabled in mid-drag would otherwise keep its last input.
void Virtualjoystick::onDisable() {
    Pointerup();
}

void Virtualjoystick::references(RefList& refs) {
    refs.remap(Bgimage, Joystickimage, _Tutorialref);
}

// A copy starts at rest even when its source was being dragged.
void Virtualjoystick::onCopied() {
    inputvector = Vec3(0.0f);
}

void Virtualjoystick::OnPointerDown(const PointerEvent& event) {
    OnDrag(event);
    if (_Tutorialref && _Tutorialref->count == 1) _Tutorialref->callLater("Enableshootnow", 3.0f);
}

void Virtualjoystick::OnDrag(const PointerEvent& event) {
    if (_Tutorialref && _Tutorialref->Disablejoystick) {
        Pointerup();
        return;
    }
    RectTransform* background = Bgimage ? Bgimage->rectTransform() : nullptr;
    if (!background) return;
    Vec2 p;
    // A pointer that cannot be mapped onto the rectangle leaves the last input in place.
    if (!RectTransform::screenPointToLocalPointInRectangle(*background, event.position, event.pressCamera, p))
        return;
    const Vec2 size = background->size();
    if (size.x == 0.0f || size.y == 0.0f) return;
    // On a 200 by 200 background, a local point of (-50, 150) becomes (-0.25, 0.75), so the input
    // is (0.5, 0, 0.5) and the knob sits at (50, 50).
    p /= size;

    // The pivot is the bottom-right corner: p.x runs -1..0 and p.y 0..1, so the centre maps to zero.
    inputvector = Vec3(2.0f * p.x + 1.0f, 0.0f, 2.0f * p.y - 1.0f);
    const float length = glm::length(inputvector);
    // Limits the input to the unit circle: the corner (1, 0, 1) becomes about (0.71, 0, 0.71),
    // while shorter pushes keep their strength.
    if (length > 1.0f) inputvector = length > 0.00001f ? inputvector / length : Vec3(0.0f);

    if (Joystickimage)
        if (RectTransform* knob = Joystickimage->rectTransform())
            knob->setAnchoredPosition({inputvector.x * size.x / 2.0f, inputvector.z * size.y / 2.0f});
}

void Virtualjoystick::OnPointerUp(const PointerEvent&) {
    Pointerup();
}

void Virtualjoystick::Pointerup() {
    inputvector = Vec3(0.0f);
    if (Joystickimage)
        if (RectTransform* knob = Joystickimage->rectTransform()) knob->setAnchoredPosition({0.0f, 0.0f});
}

float Virtualjoystick::Horizontal() const {
    return inputvector.x != 0.0f ? inputvector.x : Input::getAxis("Horizontal");
}

float Virtualjoystick::Vertical() const {
    return inputvector.z != 0.0f ? inputvector.z : Input::getAxis("Vertical");
}

} // namespace zeph
