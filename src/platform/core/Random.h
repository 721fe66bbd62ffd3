#pragma once
// The engine's one random source. Tests and scenarios set the seed so runs repeat.
#include "platform/core/Math.h"

#include <cstdint>

namespace zeph {

class Random {
public:
    static void seed(std::uint32_t seed);
    // Uniform in [0, 1).
    static float value();
    // Uniform float in [lo, hi].
    static float range(float lo, float hi);
    // Uniform int in [lo, hi) (hi excluded), lo when hi <= lo.
    static int range(int lo, int hi);
    // A uniform point inside the unit sphere.
    static Vec3 insideUnitSphere();
};

} // namespace zeph
