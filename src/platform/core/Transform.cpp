/*
 * Stores the local pose and derives world values on demand by recursing through the parents, so a
 * parent's move shows in its children with nothing to update. The world setters convert into the
 * parent's space first, and lookAt, translate and rotateAround build on them.
 */
#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

namespace zeph {

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::localEulerAngles() const {
    return math::toEuler(localRotation_);
}
void Transform::setLocalEulerAngles(const Vec3& d) {
    localRotation_ = math::fromEuler(d);
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vec3& world) {
    const Transform* p = parent();
    localPosition_ = p ? p->inverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const Quat& world) {
    const Transform* p = parent();
    // The parent's inverse cancels what rotation() will multiply in; normalising stops rounding
    // errors from building up.
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
}

Vec3 Transform::eulerAngles() const {
    return math::toEuler(rotation());
}
void Transform::setEulerAngles(const Vec3& d) {
    setRotation(math::fromEuler(d));
}

// Multiplies scales per axis and ignores rotation, so it is approximate when a rotated child sits
// under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::lookAt(const Vec3& target, const Vec3& upHint) {
    Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (glm::length(dir) < 1e-6f) return;
    setRotation(math::lookRotation(dir, upHint));
}

void Transform::rotate(const Vec3& euler, Space space) {
    Quat q = math::fromEuler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
    Quat q = math::angleAxis(degrees, axis);
    if (space == Space::self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = math::angleAxis(degrees, axis);
    // From (3, 0, 0), half a turn about y through (1, 0, 0) ends at (-1, 0, 0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::translate(const Vec3& delta, Space space) {
    setPosition(position() + (space == Space::self ? rotation() * delta : delta));
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    const Transform* par = parent();
    return par ? par->transformPoint(p) : p;
}

// Undoes transformPoint from the root down: with position 5 and scale 2, local 3 maps to 11, and
// (11 - 5) / 2 gives 3 again.
Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    const Transform* par = parent();
    Vec3 inParent = par ? par->inverseTransformPoint(world) : world;
    Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to zero has lost its coordinate, so it reads 0 instead of infinity.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

} // namespace zeph
