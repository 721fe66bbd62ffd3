/*
 * The cycle is two delayed calls, FadeIn and FadeOut, that schedule each other by the names bound
 * in the constructor. A text takes precedence over a picture in both.
 */
#include "menu/motion/CrossFade.h"

#include "platform/core/RefList.h"

namespace zeph {

CrossFade::CrossFade() {
    bind("FadeIn", &CrossFade::FadeIn);
    bind("FadeOut", &CrossFade::FadeOut);
    bind("FadeOutEnd", &CrossFade::FadeOutEnd);
}

void CrossFade::awake() {
    text = object().get<Text>();
    image = object().get<Image>();
}

void CrossFade::references(RefList& refs) {
    refs.remap(text, image);
}

void CrossFade::setAlphaNow(float alpha) {
    if (text)
        text->setAlpha(alpha);
    else if (image)
        image->setAlpha(alpha);
}

void CrossFade::onEnable() {
    // The last showing may have left either half of the cycle waiting, so both names are cancelled
    // before a new FadeIn is queued.
    cancelCalls("FadeIn");
    cancelCalls("FadeOut");
    setAlphaNow(0.0f);
    callLater("FadeIn", delayTime);
}

void CrossFade::onDisable() {
    setAlphaNow(1.0f);
}

void CrossFade::FadeIn() {
    if (text)
        text->setAlpha(0.0f);
    else if (image)
        image->crossFadeAlpha(1.0f, duration, true);
    if (loop) callLater("FadeOut", duration);
}

void CrossFade::FadeOut() {
    if (text)
        text->setAlpha(0.0f);
    else if (image)
        image->crossFadeAlpha(0.0f, duration, true);
    // `loop` is not tested here: cleared during a fade out, it still lets one more fade in run,
    // which then ends the cycle.
    callLater("FadeIn", duration);
}

void CrossFade::FadeOutEnd() {
    if (image) image->crossFadeAlpha(0.0f, duration, true);
}

} // namespace zeph
