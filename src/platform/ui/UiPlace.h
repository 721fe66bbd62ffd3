#pragma once
// Where an interface element goes: anchors and pivot as fractions of the parent's and its own rectangle, size
// and position in canvas units (see RectTransform.h for what anchors, pivot and the anchored position mean).
// The game's layouts and the engine's own panels (the test ads) place their elements with it.
#include "platform/core/Math.h"

namespace zeph {

class RectTransform;
class SceneObject;

struct UiPlace {
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 size{100.0f};
    Vec2 at{0.0f}; // the pivot's offset from the anchor

    // Anchored at one point of the parent (0..1 on each axis), its centre `at` from there.
    static UiPlace anchored(Vec2 anchor, Vec2 at, Vec2 size) {
        return {anchor, anchor, Vec2(0.5f), size, at};
    }
    // At one point of the parent, the pivot at the same point of the element.
    static UiPlace corner(Vec2 anchor, Vec2 at, Vec2 size) { return {anchor, anchor, anchor, size, at}; }
    // Stretched over the whole of the parent.
    static UiPlace fill() { return {Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f)}; }
};

// Puts an object where `p` says, giving it a RectTransform when it has none.
RectTransform& placeRect(SceneObject& o, const UiPlace& p);

} // namespace zeph
