#pragma once
// Where haptic pulses go: the phone's vibration motor, a controller's rumble, or (headless) the log.
#include "platform/haptics/HapticType.h"

namespace zeph {

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    // Plays one pulse now; it must not block.
    virtual void play(HapticType type) = 0;
};

} // namespace zeph
