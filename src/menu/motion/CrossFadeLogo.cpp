/*
 * FadeIn and FadeOut keep the loop going by scheduling each other under their bound names; start()
 * queues the first one.
 */
#include "menu/motion/CrossFadeLogo.h"

#include "platform/core/RefList.h"

namespace zeph {

CrossFadeLogo::CrossFadeLogo() {
    bind("FadeIn", &CrossFadeLogo::FadeIn);
    bind("FadeOut", &CrossFadeLogo::FadeOut);
}

void CrossFadeLogo::awake() {
    image = object().get<Image>();
}

void CrossFadeLogo::references(RefList& refs) {
    refs.remap(image);
}

void CrossFadeLogo::onEnable() {
    if (image) image->setAlpha(0.0f);
}

void CrossFadeLogo::start() {
    callLater("FadeIn", startDelay);
}

void CrossFadeLogo::FadeIn() {
    if (image) image->crossFadeAlpha(alpha, duration, true);
    // The wait counts from the start of the fade, so with both times at 1 s the fade out begins as
    // the fade in ends.
    if (isLoopType) callLater("FadeOut", startDelay);
}

void CrossFadeLogo::FadeOut() {
    if (image) image->crossFadeAlpha(0.0f, duration, true);
    callLater("FadeIn", startDelay);
}

} // namespace zeph
