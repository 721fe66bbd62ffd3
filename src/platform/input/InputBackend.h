#pragma once
// A source of raw input: the scripted backend for tests and scenarios, a desktop or phone backend later.
// A backend only feeds events; the input system turns them into the frame's touches, keys and axes.
#include "platform/input/InputEvents.h"

namespace zeph {

class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Called once a frame at the start of input reading: feed every event that arrived since the last call.
    virtual void beginFrame(InputEvents& events) = 0;
};

} // namespace zeph
