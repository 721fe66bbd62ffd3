#pragma once
// The records that tie colliders, bodies and character controllers to their Bullet objects. Internal to
// the physics area: only its .cpp files include this header, and it names Bullet types without their
// headers. Each record belongs to its behaviour; the world keeps plain pointers to the records that are
// registered with it and clears `world` in every record when it goes first.
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionShape;
class btCollisionObject;
class btRigidBody;
class btCompoundShape;
class btConvexShape;
class btVector3;
class btQuaternion;
class btTransform;

namespace zeph {

class Collider;
class RigidBody;
class CharacterController;
class PhysicsWorld;
struct BodyHandle;

// World pose of a scene object: position, rotation and lossy scale, read in one walk up the hierarchy.
struct Pose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    bool operator==(const Pose&) const = default;
};

// What a Bullet collision object stands for (its user index); its user pointer is the record.
enum class BulletOwner : int { none = 0, collider = 1, body = 2, character = 3 };

// Collision filter groups of the world. Queries filter on groups themselves, so the masks below only
// decide which pairs the world's own step looks at.
namespace groups {
constexpr int staticCollider = 1 << 0; // colliders without a body, moved by their objects
constexpr int dynamicBody = 1 << 1;
constexpr int kinematicBody = 1 << 2;
constexpr int trigger = 1 << 3;
constexpr int character = 1 << 4;
constexpr int solid = staticCollider | dynamicBody | kinematicBody;
} // namespace groups

struct ColliderHandle {
    PhysicsWorld* world = nullptr; // null once out of the world (or the world is gone)
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // while standalone: no body, or a trigger or static-only shape
    BodyHandle* owner = nullptr;               // the body this collider belongs to, if any
    bool inCompound = false;                   // part of the owner's compound shape
    bool trigger = false;                      // isTrigger as registered
    std::uint32_t slot = 0;                    // trigger bookkeeping, 0 for none
    int index = -1;                            // in the world's list of standalone colliders
    Pose pose;                                 // of the object, as last synced
    Vec3 center{0.0f};                         // as last synced
    Vec3 shapeOffset{0.0f};                    // shape origin from the collider's centre, scaled
    ~ColliderHandle();
};

struct BodyHandle {
    PhysicsWorld* world = nullptr;
    RigidBody* body = nullptr;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty; // stands in while no collider belongs to the body
    std::vector<ColliderHandle*> children;   // in compound child order
    int index = -1;
    bool kinematic = false;
    bool gravity = true;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    Pose pose;           // of the body's object, as last synced or written back
    Vec3 placedPosition; // where Bullet had the body when we last synced or wrote it back
    Quat placedRotation;
    ~BodyHandle();
};

struct CharacterHandle {
    PhysicsWorld* world = nullptr;
    CharacterController* controller = nullptr;
    std::unique_ptr<btConvexShape> shape;
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    std::uint32_t slot = 0;
    int index = -1;
    std::uint64_t movedForStep = 0; // the step during whose run up the controller last moved
    float radius = 0.0f;            // shape as built (scaled)
    float height = 0.0f;
    ~CharacterHandle();
};

// Conversions between our maths types and Bullet's.
btVector3 toBullet(const Vec3& v);
btQuaternion toBullet(const Quat& q);
Vec3 fromBullet(const btVector3& v);
Quat fromBullet(const btQuaternion& q);
btTransform toBullet(const Vec3& position, const Quat& rotation);

} // namespace zeph
