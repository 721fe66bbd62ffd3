#pragma once
// A fade on an element's text or, without a text, its picture. Shown, the element goes clear at once and
// after delayTime fades in over `duration`; with `loop` it then fades out and in again for as long as it
// lives. A text is only ever set clear, never faded. Fades run on real time (they go on during a pause);
// the waits between them are game time. Hidden, the element is opaque again at once.
//
// Each showing starts the cycle afresh: the waits of the previous one are dropped, so showing the element
// again does not run two cycles over each other.
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zeph {

class CrossFade : public BehaviourOf<CrossFade> {
public:
    float duration = 0.5f;  // seconds of each fade
    float delayTime = 0.0f; // seconds after showing before the first fade in
    bool loop = false;
    Ref<Text> text;   // the own text, taken on creation
    Ref<Image> image; // the own picture, taken on creation

    CrossFade();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void references(RefList& refs) override;

    void FadeIn();
    void FadeOut();
    // For a control to bind: fades the picture out.
    void FadeOutEnd();

private:
    void setAlphaNow(float alpha);
};

} // namespace zeph
