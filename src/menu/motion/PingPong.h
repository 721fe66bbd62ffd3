#pragma once
// An endless pulse that draws the eye to a button: startAfter seconds after the object is shown, its scale
// swings by X, Y and back, over and over. One pulse per object: showing it again while the pulse runs (or
// before it started) does not add another.
#include "platform/core/Engine.h"
#include "platform/tween/Easing.h"
#include "platform/tween/TweenHandle.h"

namespace zeph {

class PingPong : public BehaviourOf<PingPong> {
public:
    float X = 1.1f;          // scale factor on x at the far end
    float Y = 1.1f;          // on y
    float time = 0.2f;       // seconds each way
    float startAfter = 0.5f; // seconds after showing
    Ease effectType = Ease::linear;

    PingPong();

    void onEnable() override;
    void onCopied() override { pulse_ = TweenHandle(); }

    void TweenIn();
    bool isPulsing() const { return pulse_.isActive(); }

private:
    TweenHandle pulse_;
};

} // namespace zeph
