#pragma once
// What an interface element is told about a pointer (a finger, or the mouse as a finger).
#include "platform/core/Math.h"

namespace zeph {

class Camera;

struct PointerEvent {
    int fingerId = 0;
    Vec2 position{0.0f};      // screen pixels, origin bottom-left
    Vec2 delta{0.0f};         // pixels moved since the previous frame
    Vec2 pressPosition{0.0f}; // where the finger went down
    // The camera of the canvas the finger went down on; nullptr for a screen overlay, which is what
    // RectTransform::screenPointToLocalPointInRectangle expects then.
    const Camera* pressCamera = nullptr;
};

} // namespace zeph
