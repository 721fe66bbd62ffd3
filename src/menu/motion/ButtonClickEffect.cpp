/*
 * Answers a press with a brief vertical punch of the object's scale.
 */
#include "menu/motion/ButtonClickEffect.h"

#include "platform/core/RefList.h"
#include "platform/tween/Tween.h"

namespace zeph {

void ButtonClickEffect::awake() {
    image = object().get<Image>();
}

void ButtonClickEffect::references(RefList& refs) {
    refs.remap(image);
}

void ButtonClickEffect::onPointerDown(const PointerEvent&) {
    // A press during a running tween is ignored, so punches do not pile up.
    if (Tween::isTweening(object())) return;
    if (image && !image->raycastTarget) return;
    Tween::punchScale(object(), Vec3(0.0f, 0.5f, 0.0f), 0.2f);
}

} // namespace zeph
