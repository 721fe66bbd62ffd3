#pragma once
// The vertical zoom slider of the HUD: while it is touched, the pointer's height in the main camera's
// viewport moves the handle and yields ZoomValue, which the look camera subtracts from its zoom field of
// view. A press on the slider's own element starts the touch; releasing the pointer ends it.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerDownHandler.h"

namespace zeph {

class ZoomScript : public BehaviourOf<ZoomScript>, public PointerDownHandler {
public:
    static inline ZoomScript* myScript = nullptr;

    Ref<SceneObject> SliderObj; // the slider's handle
    float Height_Min = 0.2f;    // viewport heights (0..1) bounding the slider
    float Height_Max = 0.8f;
    float Height_Total = 0.0f; // Height_Max - Height_Min, computed at start
    bool Touch_Enable = false; // the slider is being touched
    Vec2 Pos_Touch{0.0f};      // last pointer position, viewport coordinates
    int ZoomValue = 0;

    ZoomScript() = default;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    void onPointerDown(const PointerEvent& event) override;
};

} // namespace zeph
