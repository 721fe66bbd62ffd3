#pragma once
// Moves an interface element between two places by the shape of its canvas: `wide` on a screen at least
// `widestNarrow` canvas units across (16:9 and wider, the phones), `narrow` on a narrower, taller one (a
// tablet), where the wide place would fall under the ad banner's strip across the top middle.
#include "platform/core/Engine.h"

namespace zeph {

class PlaceByScreenShape : public BehaviourOf<PlaceByScreenShape> {
public:
    Vec2 wide{0.0f};   // anchored position on a wide screen
    Vec2 narrow{0.0f}; // and on a narrow one
    float widestNarrow = 1280.0f;

    PlaceByScreenShape() = default;

    void update() override;
};

} // namespace zeph
