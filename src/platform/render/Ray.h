#pragma once
// A half-line in world space: points origin + direction * t for t >= 0. Direction is unit length when a
// camera makes it.
#include "platform/core/Math.h"

namespace zeph {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction = math::forward();

    Vec3 point(float distance) const { return origin + direction * distance; }
};

} // namespace zeph
