#pragma once
// One raw input event as a record: what the input system queues for the frame, and what the scripted
// backend holds until the frame it is meant for.
#include "platform/core/Math.h"

namespace zeph {

class InputEvents;

struct RawInputEvent {
    enum class Kind {
        fingerDown,
        fingerMoved,
        fingerUp,
        fingerCancelled,
        key,
        mouseMoved,
        mouseButton,
        screen
    };
    Kind kind;
    int id = 0; // finger id, key index, mouse button or screen width
    bool down = false;
    Vec2 position{0.0f};
    int height = 0; // screen height

    // Hands the event to a receiver through the call of its kind.
    void deliverTo(InputEvents& to) const;
};

} // namespace zeph
