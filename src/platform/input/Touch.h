#pragma once
// One finger on the screen as the game reads it in a frame.
#include "platform/core/Math.h"

namespace zeph {

enum class TouchPhase { began, moved, stationary, ended, cancelled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::began;
    Vec2 position{0.0f};      // screen pixels, origin at the bottom-left corner
    Vec2 deltaPosition{0.0f}; // pixels moved since the previous frame; zero in the frame it began
};

} // namespace zeph
