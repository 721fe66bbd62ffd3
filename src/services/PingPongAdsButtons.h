#pragma once
// The pulse of a promotion button: `startAfter` seconds after its first frame the button's scale swings to
// (x, y) and back for ever, on real time, so a paused game does not stop it.
#include "platform/core/Engine.h"
#include "platform/tween/Easing.h"
#include "platform/tween/TweenHandle.h"

namespace zeph {

class PingPongAdsButtons : public BehaviourOf<PingPongAdsButtons> {
public:
    float x = 1.1f;
    float y = 1.1f;
    float time = 0.5f;       // seconds each way
    float startAfter = 2.0f; // seconds after the first frame
    float delay = 0.5f;      // kept for scene data; the pulse has no delay of its own
    Ease easetype = Ease::easeInOutSine;

    PingPongAdsButtons();

    void start() override;
    void onCopied() override { pulse_ = TweenHandle(); }

    void PingPongAnim();
    bool isPulsing() const { return pulse_.isActive(); }

private:
    TweenHandle pulse_;
};

} // namespace zeph
