#pragma once
// The on-screen movement stick. It sits on the stick's background image and turns the pointer that went
// down on it into a planar input: x right (+) / left (-), y always 0, z forward (+) / back (-), of length
// at most 1, and moves the knob to match.
//
// The formula needs the background's pivot at its bottom-right corner (pivot (1, 0)) and the knob anchored
// at the background's centre. The look camera ignores touches on elements whose object name contains
// "Joystick", so the background and knob objects carry that word.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/PointerDownHandler.h"
#include "platform/ui/PointerUpHandler.h"

namespace zeph {

class Image;
class Tutorial;

class Virtualjoystick : public BehaviourOf<Virtualjoystick>,
                        public PointerDownHandler,
                        public DragHandler,
                        public PointerUpHandler {
public:
    Ref<Image> Bgimage;         // the background image; taken from the own object at start
    Ref<Image> Joystickimage;   // the knob image; set by the scene
    Vec3 inputvector{0.0f};     // current stick input, (0, 0, 0) at rest
    Ref<Tutorial> _Tutorialref; // the level's tutorial, when it has one (taken at start)

    Virtualjoystick() = default;

    void start() override;
    void onDisable() override;
    void references(RefList& refs) override;
    void onCopied() override;

    // The pointer went down on the background: as a drag, and at tutorial step 1 the tutorial's shoot step
    // follows 3 s (game time) later.
    void OnPointerDown(const PointerEvent& event);
    // Recomputes the input and the knob from the pointer's position.
    void OnDrag(const PointerEvent& event);
    void OnPointerUp(const PointerEvent& event);
    // Back to rest: no input, knob centred.
    void Pointerup();

    // The stick's input, or the keyboard axis of the same name while the stick's component is exactly 0.
    float Horizontal() const;
    float Vertical() const;

    // Pointer events from the event system.
    void onPointerDown(const PointerEvent& event) override { OnPointerDown(event); }
    void onDrag(const PointerEvent& event) override { OnDrag(event); }
    void onPointerUp(const PointerEvent& event) override { OnPointerUp(event); }
};

} // namespace zeph
