/*
 * Carries velocities, forces and settings from a scene object's behaviour to its Bullet body,
 * which is registered with the physics world on enabling and removed on disabling or destruction.
 * While there is no body, velocities and settings are stored in the behaviour, but forces and
 * torques are dropped. Setters therefore store first and reach Bullet second.
 */
#include "platform/physics/RigidBody.h"

#include "platform/physics/PhysicsHandles.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

namespace zeph {

BodyHandle::~BodyHandle() = default;

RigidBody::RigidBody() = default;

// Copies the settings alone: the copy has no handle and zero velocities, and joins the world
// through its own onEnable.
RigidBody::RigidBody(const RigidBody& other)
    : BehaviourOf<RigidBody>(other), mass(other.mass), useGravity(other.useGravity),
      isKinematic(other.isKinematic), drag(other.drag), angularDrag(other.angularDrag) {}

RigidBody::~RigidBody() {
    // Has to happen here, since handle_ is destroyed as soon as this destructor body ends.
    if (inWorld()) handle_->world->removeBody(*this);
}

bool RigidBody::inWorld() const {
    return handle_ && handle_->world && handle_->rigid;
}

void RigidBody::onEnable() {
    object().engine().system<PhysicsWorld>().addBody(*this);
}

void RigidBody::onDisable() {
    if (inWorld()) handle_->world->removeBody(*this);
}

void RigidBody::onDestroy() {
    if (inWorld()) handle_->world->removeBody(*this);
}

Vec3 RigidBody::velocity() const {
    return inWorld() ? fromBullet(handle_->rigid->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(const Vec3& v) {
    velocity_ = v;
    if (!inWorld() || handle_->kinematic) return;
    handle_->rigid->setLinearVelocity(toBullet(v));
    // Bullet lets resting bodies sleep, and a new velocity does not wake them; without this a
    // sleeping body would stay put.
    handle_->rigid->activate();
}

Vec3 RigidBody::angularVelocity() const {
    return inWorld() ? fromBullet(handle_->rigid->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    if (!inWorld() || handle_->kinematic) return;
    handle_->rigid->setAngularVelocity(toBullet(w));
    handle_->rigid->activate();
}

void RigidBody::addForce(const Vec3& force) {
    if (!inWorld() || handle_->kinematic) return;
    handle_->rigid->applyCentralForce(toBullet(force));
    handle_->rigid->activate();
}

void RigidBody::addRelativeForce(const Vec3& force) {
    if (!inWorld() || handle_->kinematic) return;
    const btTransform& t = handle_->rigid->getWorldTransform();
    // Only the rotation applies, as a direction has no position: on a body turned half round about
    // y, (0, 0, 5) becomes (0, 0, -5).
    handle_->rigid->applyCentralForce(t.getBasis() * toBullet(force));
    handle_->rigid->activate();
}

void RigidBody::addTorque(const Vec3& torque) {
    if (!inWorld() || handle_->kinematic) return;
    handle_->rigid->applyTorque(toBullet(torque));
    handle_->rigid->activate();
}

void RigidBody::addRelativeTorque(const Vec3& torque) {
    if (!inWorld() || handle_->kinematic) return;
    const btTransform& t = handle_->rigid->getWorldTransform();
    handle_->rigid->applyTorque(t.getBasis() * toBullet(torque));
    handle_->rigid->activate();
}

void RigidBody::setKinematic(bool kinematic) {
    isKinematic = kinematic;
    if (inWorld()) handle_->world->applyBodySettings(*handle_);
}

void RigidBody::setUseGravity(bool use) {
    useGravity = use;
    if (inWorld()) handle_->world->applyBodySettings(*handle_);
}

} // namespace zeph
