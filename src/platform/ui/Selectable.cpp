/*
 * Tracks which fingers hold a control and derives its visual state from them, its interactability
 * and the event system's selection. The state is not stored: each call to state works it out
 * afresh, and tint picks the matching colour.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/RefList.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace zeph {

// Held fingers are not copied, so a copy starts unpressed.
Selectable::Selectable(const Selectable& other)
    : Behaviour(other), interactable(other.interactable), targetGraphic(other.targetGraphic),
      normalColor(other.normalColor), pressedColor(other.pressedColor), selectedColor(other.selectedColor),
      disabledColor(other.disabledColor) {}

bool Selectable::isInteractable() const {
    return interactable && CanvasGroup::interactableAt(object());
}

Selectable::State Selectable::state() const {
    // The order of the tests is the precedence: a held control that stops being interactable shows
    // as disabled, and a selected one shows as pressed while held.
    if (!isInteractable()) return State::disabled;
    if (isPressed()) return State::pressed;
    if (auto* es = Engine::get().findSystem<EventSystem>(); es && es->currentSelected() == &object())
        return State::selected;
    return State::normal;
}

glm::vec4 Selectable::tint() const {
    switch (state()) {
    case State::normal:
        return normalColor;
    case State::pressed:
        return pressedColor;
    case State::selected:
        return selectedColor;
    case State::disabled:
        return disabledColor;
    }
    return normalColor;
}

void Selectable::awake() {
    if (!targetGraphic) targetGraphic = object().get<Graphic>();
}

void Selectable::onDisable() {
    // Forgets held fingers, so the control does not come back still pressed.
    pressedBy_.clear();
}

void Selectable::references(RefList& refs) {
    refs.remap(targetGraphic);
}

void Selectable::onPointerDown(const PointerEvent& event) {
    // Keeps one entry per finger id, even if a press is reported twice.
    if (std::find(pressedBy_.begin(), pressedBy_.end(), event.fingerId) == pressedBy_.end())
        pressedBy_.push_back(event.fingerId);
}

void Selectable::onPointerUp(const PointerEvent& event) {
    std::erase(pressedBy_, event.fingerId);
}

} // namespace zeph
