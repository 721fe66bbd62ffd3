#pragma once
// A picture on an interface element. A filled image shows only `fillAmount` of itself (a health bar, a
// timer ring), cut along `fillMethod` from `fillOrigin`.
#include "platform/ui/Graphic.h"

#include <string>

namespace zeph {

class Image : public BehaviourOf<Image, Graphic> {
public:
    enum class Type { simple, filled };
    enum class FillMethod { horizontal, vertical, radial90, radial180, radial360 };

    // Name of the picture in the game's sprite set; empty draws a plain rectangle in `color`.
    std::string sprite;
    Type type = Type::simple;
    FillMethod fillMethod = FillMethod::radial360;
    // Where the fill starts: for horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom,
    // 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    Image() = default;
    explicit Image(std::string spriteName) : sprite(std::move(spriteName)) {}

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void setFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

} // namespace zeph
