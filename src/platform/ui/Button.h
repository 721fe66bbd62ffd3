#pragma once
// A push button: onClick is invoked when a finger goes down and lifts on it while it is interactable.
// When the event system delivers the click, a listener that throws is logged with the button's class and
// object, and the frame goes on.
#include "platform/ui/PointerClickHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace zeph {

class Button : public BehaviourOf<Button, Selectable>, public PointerClickHandler {
public:
    UiEvent<> onClick;

    Button() = default;

    // Invokes onClick as a click would (when the button is active, enabled and interactable).
    void press();
    void onPointerClick(const PointerEvent& event) override;
};

} // namespace zeph
