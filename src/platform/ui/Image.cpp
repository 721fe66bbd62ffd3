/*
 * Keeps an image's fill amount between 0 and 1.
 */
#include "platform/ui/Image.h"

#include "platform/core/Math.h"

namespace zeph {

void Image::setFillAmount(float amount) {
    fillAmount_ = math::clamp(amount, 0.0f, 1.0f);
}

} // namespace zeph
