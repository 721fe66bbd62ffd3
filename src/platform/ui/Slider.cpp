/*
 * Turns presses and drags into a value, and the value into anchors for the fill and handle. The
 * setters and pointer input all go through set, which fits the value, stops if nothing changed,
 * updates the anchors and then notifies.
 */
#include "platform/ui/Slider.h"

#include "platform/core/Math.h"
#include "platform/core/RefList.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace zeph {

float Slider::fit(float v) const {
    // The bounds are sorted because min_ may be the larger one.
    v = math::clamp(v, std::min(min_, max_), std::max(min_, max_));
    return wholeNumbers_ ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (min_ == max_) return 0.0f;
    // This also works backwards: min 10, max 0 and value 7 give -3 / -10 = 0.3.
    return math::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::set(float v, bool notify) {
    float fitted = fit(v);
    // Stopping here also ends the recursion when a listener sets the same value again.
    if (fitted == value_) return;
    value_ = fitted;
    updateVisuals();
    if (notify) onValueChanged.invoke(value_);
}

void Slider::setMinValue(float min) {
    min_ = min;
    set(value_, true);
    // set returns early if the value still fits, yet its place changes: raising min from 0 to 6
    // moves 8 of 10 from 0.8 to 0.5.
    updateVisuals();
}

void Slider::setMaxValue(float max) {
    max_ = max;
    set(value_, true);
    updateVisuals();
}

void Slider::setWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    set(value_, true);
}

void Slider::setValue(float v) {
    set(v, true);
}

void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}

void Slider::setNormalizedValue(float normalized) {
    set(math::lerp(min_, max_, math::clamp(normalized, 0.0f, 1.0f)), true);
}

void Slider::start() {
    updateVisuals();
}

void Slider::references(RefList& refs) {
    Selectable::references(refs);
    refs.remap(fillRect, handleRect);
}

void Slider::onPointerDown(const PointerEvent& event) {
    // The press is recorded even when not interactable; moveTo makes that check itself.
    Selectable::onPointerDown(event);
    moveTo(event);
}

void Slider::onDrag(const PointerEvent& event) {
    moveTo(event);
}

void Slider::moveTo(const PointerEvent& event) {
    if (!isInteractable()) return;
    const RectTransform* track = nullptr;
    if (handleRect) track = handleRect->parentRect();
    if (!track && fillRect) track = fillRect->parentRect();
    if (!track) track = object().get<RectTransform>();
    if (!track) return;
    Vec2 local;
    if (!RectTransform::screenPointToLocalPointInRectangle(*track, event.position, event.pressCamera, local))
        return;
    Rect r = track->rect();
    bool vertical = direction == Direction::bottomToTop || direction == Direction::topToBottom;
    float length = vertical ? r.height : r.width;
    if (length <= 0.0f) return;
    // r.x is the left edge relative to the pivot: on a centred track 200 wide, local x 50 gives
    // (50 + 100) / 200 = 0.75.
    float n = vertical ? (local.y - r.y) / length : (local.x - r.x) / length;
    if (direction == Direction::rightToLeft || direction == Direction::topToBottom) n = 1.0f - n;
    // A drag past either end leaves 0..1 and is clamped in this call.
    setNormalizedValue(n);
}

void Slider::updateVisuals() {
    bool vertical = direction == Direction::bottomToTop || direction == Direction::topToBottom;
    bool reversed = direction == Direction::rightToLeft || direction == Direction::topToBottom;
    int axis = vertical ? 1 : 0;
    float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        // Across the track the fill spans everything; reversed at 0.3 it runs from 0.7 to 1 along
        // it.
        Vec2 lo(0.0f), hi(1.0f);
        if (reversed)
            lo[axis] = 1.0f - n;
        else
            hi[axis] = n;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 lo(0.0f), hi(1.0f);
        // Equal anchors leave the handle's length along the track to its sizeDelta alone.
        lo[axis] = hi[axis] = reversed ? 1.0f - n : n;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

} // namespace zeph
