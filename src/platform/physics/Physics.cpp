/*
 * Forwards static physics calls to the running engine's PhysicsWorld, looked up on each call, so
 * nothing is stored here.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace zeph {

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RayHit& hit, float maxDistance,
                      int layerMask) {
    if (!Engine::exists()) return false;
    return Engine::get().system<PhysicsWorld>().raycast(origin, direction, hit, maxDistance, layerMask);
}

Vec3 Physics::gravity() {
    if (!Engine::exists()) return {0.0f, -9.81f, 0.0f};
    return Engine::get().system<PhysicsWorld>().gravity();
}

void Physics::setGravity(const Vec3& g) {
    // Without an engine the value is dropped, not kept for a later one.
    if (Engine::exists()) Engine::get().system<PhysicsWorld>().setGravity(g);
}

void Physics::syncTransforms() {
    // A ray cast syncs by itself only when nothing has synced this frame; objects moved after that
    // need this call.
    if (Engine::exists()) Engine::get().system<PhysicsWorld>().syncTransforms();
}

} // namespace zeph
