/*
 * Invokes the click listeners, from code or a pointer click, while the button can take input.
 */
#include "platform/ui/Button.h"

namespace zeph {

void Button::press() {
    if (isActiveAndEnabled() && isInteractable()) onClick.invoke();
}

void Button::onPointerClick(const PointerEvent&) {
    press();
}

} // namespace zeph
