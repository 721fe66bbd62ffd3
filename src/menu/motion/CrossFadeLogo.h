#pragma once
// A logo that fades in: clear as it is shown, then startDelay after its first frame it fades to `alpha`
// over `duration`; with isLoopType it fades out and in again, startDelay apart, for as long as it lives.
// The fades run on real time, the waits on game time.
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"

namespace zeph {

class CrossFadeLogo : public BehaviourOf<CrossFadeLogo> {
public:
    float alpha = 1.0f;      // faded in to this
    float duration = 1.0f;   // seconds of each fade
    float startDelay = 1.0f; // seconds before each fade
    bool isLoopType = false;
    Ref<Image> image; // the own picture, taken on creation

    CrossFadeLogo();

    void awake() override;
    void onEnable() override;
    void start() override;
    void references(RefList& refs) override;

    void FadeIn();
    void FadeOut();
};

} // namespace zeph
