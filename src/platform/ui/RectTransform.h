#pragma once
// The layout of an interface element: a rectangle placed relative to its parent's rectangle.
//
// Every interface object carries one (a canvas gets one by itself). The parent rectangle is that of the
// parent object: a canvas' rectangle is the whole screen in canvas units, an element's is its own rect.
// - anchorMin and anchorMax (0..1 of the parent's rectangle) mark the anchor area; the element's size is
//   the anchor area's size plus sizeDelta (canvas units).
// - pivot (0..1 of the element's own rectangle) is the point the element is placed, scaled and rotated by.
// - anchoredPosition is the pivot's offset from the anchor reference point: the point of the anchor area
//   at the pivot's fraction (the anchor point itself when anchorMin == anchorMax).
//
// How this meets the object's Transform: the Transform's local position is the pivot's position relative
// to the parent rectangle's pivot, in the parent's units, as for any scene object; local scale and
// rotation apply about the pivot. So anchoredPosition == localPosition.xy - anchor reference point, and
// moving an element by its Transform (a tween on local x) moves its anchoredPosition by the same amount.
// Under a canvas world positions are screen pixels (see Canvas).
// When sizes or anchors change (the screen was resized, a script changed anchorMin, a parent's sizeDelta
// changed), the element keeps its anchoredPosition and its local position follows; when it is re-parented
// it keeps its local position (or world position, as SceneObject::setParent says) and its anchoredPosition
// follows. The event system brings every element in line at the start of each frame, and every read-out
// here does it for the element's own chain first.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

#include <array>
#include <optional>

namespace zeph {

class Camera;
class Canvas;

class RectTransform : public BehaviourOf<RectTransform> {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 sizeDelta{100.0f};

    RectTransform() = default;
    RectTransform(const RectTransform& other);
    void references(RefList& refs) override;

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 position);
    // The element's size in its own units (before its Transform's scale).
    Vec2 size() const;
    // Sets sizeDelta so that the element has this size with its current anchors.
    void setSize(Vec2 size);
    // The rectangle in the element's own units, relative to its pivot.
    Rect rect() const;
    // Corners in world space (screen pixels under a canvas): bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> worldCorners() const;
    // The smallest screen rectangle holding the world corners.
    Rect screenRect() const;

    // The RectTransform of the parent object, or nullptr.
    RectTransform* parentRect() const;
    // The outermost canvas above, or nullptr.
    Canvas* canvas() const;

    // Brings the Transform of this element and of its ancestors in line with their layout.
    void layout() const;

    // The local point of `rect` (in its own units, relative to its pivot) under a screen point. `camera`
    // is nullptr for a screen overlay; with a camera the point is cast from it into the scene. False when
    // the rectangle's plane cannot be reached from that point or the rectangle is scaled to nothing.
    static bool screenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                                   const Camera* camera, Vec2& local);
    static bool rectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint,
                                             const Camera* camera = nullptr);

private:
    static void layoutChain(const SceneObject* o);
    friend class EventSystem;
    // Lines up this element only (its ancestors are assumed in line).
    void layoutSelf() const;
    Vec2 anchorReference() const;

    // The anchor reference point included in the Transform's local position, and the parent it was taken
    // under; empty until the first layout.
    mutable std::optional<Vec2> reference_;
    mutable Ref<SceneObject> laidOutUnder_;
};

} // namespace zeph
