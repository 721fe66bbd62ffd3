#pragma once
// Queries against the physics world of the running engine.
#include "platform/physics/RayHit.h"

#include <limits>

namespace zeph {

namespace layers {
constexpr int defaultLayer = 0;
constexpr int ignoreRaycast = 2;
// Every layer but "ignore ray cast".
constexpr int defaultRaycastMask = ~(1 << ignoreRaycast);
} // namespace layers

class Physics {
public:
    // The nearest non-trigger collider along the ray within maxDistance on the layers of the mask.
    static bool raycast(const Vec3& origin, const Vec3& direction, RayHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = layers::defaultRaycastMask);
    static Vec3 gravity();
    static void setGravity(const Vec3& g);
};

} // namespace zeph
