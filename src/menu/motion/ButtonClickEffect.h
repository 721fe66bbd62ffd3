#pragma once
// A punch on press: the button's height swings out by half and settles back over 0.2 s. A press while the
// button is still moving (this punch or any other tween on it) is ignored, as is one on a button whose
// picture takes no pointer events.
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerDownHandler.h"

namespace zeph {

class ButtonClickEffect : public BehaviourOf<ButtonClickEffect>, public PointerDownHandler {
public:
    Ref<Image> image; // the own picture, taken on creation

    ButtonClickEffect() = default;

    void awake() override;
    void references(RefList& refs) override;
    void onPointerDown(const PointerEvent& event) override;
};

} // namespace zeph
