#pragma once
// Hears the raw input of every frame, as it arrived: a replay writer records a played session with it.
// Set on the input system (Input::setRecorder); the recorder outlives its use there.
#include "platform/input/RawInputEvent.h"

#include <vector>

namespace zeph {

class InputRecorder {
public:
    virtual ~InputRecorder() = default;
    // Once a frame, in the read-input phase: the events that arrived since the last frame, from the backend
    // and from direct calls, in arrival order (events held over from an earlier frame are not repeated),
    // and the frame's real seconds.
    virtual void frameRead(const std::vector<RawInputEvent>& events, float realDt) = 0;
};

} // namespace zeph
