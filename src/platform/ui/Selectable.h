#pragma once
// Base of the controls a player presses (Button, Slider): whether it takes input, the graphic it tints,
// and its visual state for a renderer.
//
// A control that is not interactable still takes hits, so it blocks what lies under it; it only does
// nothing with them. Canvas groups above can make it non-interactable too.
#include "platform/core/Engine.h"
#include "platform/ui/PointerDownHandler.h"
#include "platform/ui/PointerUpHandler.h"

#include <glm/glm.hpp>

#include <vector>

namespace zeph {

class Graphic;

class Selectable : public Behaviour, public PointerDownHandler, public PointerUpHandler {
public:
    enum class State { normal, pressed, selected, disabled };

    bool interactable = true;
    // The graphic the state tints; the Graphic on the same object when left empty.
    Ref<Graphic> targetGraphic;
    // Tints a renderer multiplies into the target graphic's colour in each state.
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    Selectable() = default;
    Selectable(const Selectable& other);

    // interactable, and every canvas group above lets controls take input.
    bool isInteractable() const;
    // A finger that went down on it is still down.
    bool isPressed() const { return !pressedBy_.empty(); }
    State state() const;
    glm::vec4 tint() const;

    void awake() override;
    void onDisable() override;
    void references(RefList& refs) override;
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

private:
    std::vector<int> pressedBy_; // finger ids
};

} // namespace zeph
