#pragma once
// Spins its object about the vertical axis at 100 degrees per second, keeping the pitch and roll it
// started with.
#include "platform/core/Engine.h"

namespace zeph {

class Rotate : public BehaviourOf<Rotate> {
public:
    static constexpr float degreesPerSecond = 100.0f;

    Vec3 angle{0.0f}; // Euler angles in degrees, recorded at start

    Rotate() = default;

    void start() override;
    void update() override;
};

} // namespace zeph
