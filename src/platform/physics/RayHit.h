#pragma once
#include "platform/core/Math.h"

namespace zeph {

class Collider;
class SceneObject;

struct RayHit {
    Collider* collider = nullptr;
    // The object of the body that owns the collider, else the collider's own object.
    SceneObject* object = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

} // namespace zeph
