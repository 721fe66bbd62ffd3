/*
 * Reads the canvas width again on every update and moves the element only when its place differs.
 */
#include "scenes/PlaceByScreenShape.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace zeph {

void PlaceByScreenShape::update() {
    RectTransform* rect = object().get<RectTransform>();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return;
    // The half unit absorbs rounding, so a width of 1279.6 still counts as 1280.
    const Vec2 place = canvas->size().x >= widestNarrow - 0.5f ? wide : narrow;
    if (rect->anchoredPosition() != place) rect->setAnchoredPosition(place);
}

} // namespace zeph
