#pragma once
// The backend of headless runs and tests: no motor, a log line "[Haptics] <type>" per pulse, and a count
// per type that tests read.
#include "platform/haptics/HapticsBackend.h"

#include <array>

namespace zeph {

class NullHapticsBackend : public HapticsBackend {
public:
    void play(HapticType type) override;

    int count(HapticType type) const;
    int total() const;
    void reset();

private:
    std::array<int, static_cast<int>(HapticType::softImpact) + 1> counts_{};
};

} // namespace zeph
