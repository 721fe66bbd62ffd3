#pragma once
// A slider: a value between minValue and maxValue that a finger sets by pressing and dragging along the
// slider. The track is the parent rectangle of handleRect (or of fillRect, or the slider's own rectangle
// when it has neither). Changing the value, by finger or by setValue, invokes onValueChanged with the new
// value; setValueWithoutNotify does not. minValue may exceed maxValue (the slider runs backwards).
//
// For a renderer the slider keeps fillRect's anchors spanning the filled part and handleRect's anchors
// at the value's place along the track.
#include "platform/ui/DragHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace zeph {

class RectTransform;

class Slider : public BehaviourOf<Slider, Selectable>, public DragHandler {
public:
    enum class Direction { leftToRight, rightToLeft, bottomToTop, topToBottom };

    Direction direction = Direction::leftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    Slider() = default;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    float value() const { return value_; }
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;

    // Each keeps the value in range (and whole) and notifies when that changes it.
    void setMinValue(float min);
    void setMaxValue(float max);
    void setWholeNumbers(bool whole);
    void setValue(float value);
    void setValueWithoutNotify(float value);
    void setNormalizedValue(float normalized);

    void start() override;
    void references(RefList& refs) override;
    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;

private:
    void set(float value, bool notify);
    float fit(float value) const;
    void moveTo(const PointerEvent& event);
    void updateVisuals();

    float min_ = 0.0f;
    float max_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

} // namespace zeph
