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
    // `direction` need not be normalised. False (hit untouched) when nothing is hit or no engine runs.
    // Colliders are where they were at the last fixed step (see PhysicsWorld); a collider the ray
    // starts inside is not hit. The hit object is the collider's body's object, else its own.
    static bool raycast(const Vec3& origin, const Vec3& direction, RayHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = layers::defaultRaycastMask);
    static Vec3 gravity(); // metres per second squared; (0, -9.81, 0) unless set
    static void setGravity(const Vec3& g);
    // Pushes the poses of objects moved since the last step into the world, for a ray cast right after.
    static void syncTransforms();
};

} // namespace zeph
