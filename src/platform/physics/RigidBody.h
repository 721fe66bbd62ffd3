#pragma once
// A rigid body on a scene object; the solid colliders of the object and its descendants make its shape
// (a compound; a descendant with a body of its own keeps its colliders for that body). Triggers and
// mesh or height-field colliders below a body stay where their objects are and the body ignores them.
// A dynamic body moves its object after each step and turns about its object's origin; a kinematic one
// follows its object, pushing dynamic bodies it meets. Moving a dynamic body's object by hand puts the
// body there, keeping its velocity; a child collider moved relative to its body is followed at the next
// step. Drag slows the velocity as v / (1 + drag * dt) each step (angular drag likewise).
//
// A body can be added at run time to an object that already has colliders: they become its shape. A
// body with no collider (all disabled) has no shape and falls through everything. A mass of 0 or less
// is taken as a tiny positive one. The public fields may be changed at any time; they are applied at
// the next step (or at once through setKinematic and setUseGravity). Forces and torques apply to the
// next step only and are ignored on kinematic bodies.
#include "platform/core/Engine.h"

#include <memory>

namespace zeph {

struct BodyHandle;

class RigidBody : public BehaviourOf<RigidBody> {
public:
    float mass = 1.0f;
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0.0f;
    float angularDrag = 0.05f;

    RigidBody();
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const; // radians per second, world axes
    void setAngularVelocity(const Vec3& w);
    void addForce(const Vec3& force);           // world axes, newtons
    void addRelativeForce(const Vec3& force);   // own axes
    void addTorque(const Vec3& torque);         // world axes
    void addRelativeTorque(const Vec3& torque); // own axes
    void setKinematic(bool kinematic);
    void setUseGravity(bool use);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    bool inWorld() const;

    std::unique_ptr<BodyHandle> handle_;
    // Kept while the body is out of the world, given to it when it joins.
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
};

} // namespace zeph
