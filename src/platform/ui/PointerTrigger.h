#pragma once
// Wires pointer events of an element to listeners without a class of its own: the HUD's fire button
// calls one handler on press and another on release. It takes the events whether or not a Button on the
// same object is interactable.
#include "platform/ui/DragHandler.h"
#include "platform/ui/PointerClickHandler.h"
#include "platform/ui/PointerDownHandler.h"
#include "platform/ui/PointerUpHandler.h"
#include "platform/ui/UiEvent.h"

#include "platform/core/Engine.h"

namespace zeph {

class PointerTrigger : public BehaviourOf<PointerTrigger>,
                       public PointerDownHandler,
                       public PointerUpHandler,
                       public DragHandler,
                       public PointerClickHandler {
public:
    UiEvent<const PointerEvent&> pointerDown;
    UiEvent<const PointerEvent&> pointerUp;
    UiEvent<const PointerEvent&> drag;
    UiEvent<const PointerEvent&> click;

    PointerTrigger() = default;

    void onPointerDown(const PointerEvent& event) override { pointerDown.invoke(event); }
    void onPointerUp(const PointerEvent& event) override { pointerUp.invoke(event); }
    void onDrag(const PointerEvent& event) override { drag.invoke(event); }
    void onPointerClick(const PointerEvent& event) override { click.invoke(event); }
};

} // namespace zeph
