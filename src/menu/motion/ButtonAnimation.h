#pragma once
// Press feedback: while a finger holds the button it shrinks to 0.9 of its size (over 0.1 s), and it is
// back at full size as soon as the finger lifts. Runs on real time, so it answers while the game is paused.
#include "platform/core/Engine.h"
#include "platform/ui/PointerDownHandler.h"
#include "platform/ui/PointerUpHandler.h"

namespace zeph {

class ButtonAnimation : public BehaviourOf<ButtonAnimation>,
                        public PointerDownHandler,
                        public PointerUpHandler {
public:
    bool _pressed = false;   // a finger is down on the button
    bool mb_btnDown = false; // the button is shown pressed

    ButtonAnimation() = default;

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void update() override;
};

} // namespace zeph
