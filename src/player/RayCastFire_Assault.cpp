/*
 * Answers "fire" by casting scattered rays from its own transform and placing a bullet-hole copy
 * where one meets untagged scenery.
 */
#include "player/RayCastFire_Assault.h"

#include "platform/core/Random.h"
#include "platform/core/RefList.h"
#include "platform/physics/Physics.h"

namespace zeph {

RayCastFire_Assault::RayCastFire_Assault() {
    bind("fire", &RayCastFire_Assault::fire);
}

RayCastFire_Assault::RayCastFire_Assault(const RayCastFire_Assault& other)
    : BehaviourOf<RayCastFire_Assault>(other), projectilecount(other.projectilecount),
      inaccuracy(other.inaccuracy), impactnormal(other.impactnormal) {
    bind("fire", &RayCastFire_Assault::fire);
}

void RayCastFire_Assault::references(RefList& refs) {
    refs.remap(impactnormal);
}

void RayCastFire_Assault::fire() {
    for (int i = 0; i < projectilecount; ++i)
        spreadRay();
}

void RayCastFire_Assault::spreadRay() {
    // The two offsets are added to the forward axis before normalising, so 0.1 tilts a ray by up
    // to atan(0.1), about 5.7 degrees, along each axis.
    const float u = Random::range(-inaccuracy, inaccuracy);
    const float v = Random::range(-inaccuracy, inaccuracy);
    Vec3 d = transform().forward() + transform().up() * u + transform().right() * v;
    const float length = glm::length(d);
    d = length < 1e-5f ? Vec3(0.0f) : d / length;
    RayHit h;
    if (!Physics::raycast(transform().position(), d, h, range)) return;
    // Stored ahead of the tag check, so hit also records surfaces that get no hole.
    hit = h;
    if (!impactnormal || h.object->tag != "Untagged") return;
    // The hole's up axis is turned onto the surface normal; a zero normal cannot be normalised and
    // falls back to world up.
    const Vec3 n = glm::length(h.normal) < 1e-5f ? math::up() : glm::normalize(h.normal);
    SceneObject& hole = Engine::get().copyOf(*impactnormal, h.point, Quat(math::up(), n), h.object);
    hole.name = "BulletShot";
    hole.setActive(true);
}

} // namespace zeph
