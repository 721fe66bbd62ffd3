#pragma once
// A rigid body on a scene object; the colliders of the object and its descendants make its shape.
// A dynamic body moves its object after each step; a kinematic one follows its object.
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

    RigidBody() = default;
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const; // radians per second, world axes
    void setAngularVelocity(const Vec3& w);
    void addForce(const Vec3& force);          // world axes, newtons
    void addRelativeForce(const Vec3& force);  // own axes
    void addTorque(const Vec3& torque);        // world axes
    void addRelativeTorque(const Vec3& torque); // own axes
    void setKinematic(bool kinematic);
    void setUseGravity(bool use);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    std::unique_ptr<BodyHandle> handle_;
};

} // namespace zeph
