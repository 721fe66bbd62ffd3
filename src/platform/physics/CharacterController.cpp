/*
 * Moves an upright capsule through the Bullet world with shape sweeps instead of forces. Each move
 * brings the capsule's size up to date, pushes it out of anything it overlaps, then sweeps up,
 * along and down from there. When the down sweep finds the landing too high or too steep, it
 * raises a flag and the same move is run again from the same start without the step. The sweeps,
 * the overlap test and the ground ray share one filter, so they agree on what is an obstacle. The
 * final centre is turned back into an object position, and the physics world is told last.
 */
#include "platform/physics/CharacterController.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsHandles.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace zeph {

CharacterHandle::~CharacterHandle() = default;

namespace {

// Each slide costs one sweep; motion still left after the last one is dropped.
constexpr int maxSlides = 4;
constexpr int maxRecoveries = 4;
// Overlaps shallower than a millimetre are left alone, so resting contact does not set off a push
// on every move.
constexpr float penetrationTolerance = 0.001f;

// The scene object a Bullet object of the world stands for.
const SceneObject* sceneObjectOf(const btCollisionObject* o) {
    // The user index tells which handle type the user pointer holds, so the two must be set
    // together, as refreshShape() does; a mismatch would make these casts read the wrong type.
    switch (static_cast<BulletOwner>(o->getUserIndex())) {
    case BulletOwner::collider:
        return &static_cast<const ColliderHandle*>(o->getUserPointer())->collider->object();
    case BulletOwner::body:
        return &static_cast<const BodyHandle*>(o->getUserPointer())->body->object();
    case BulletOwner::character:
        return &static_cast<const CharacterHandle*>(o->getUserPointer())->controller->object();
    case BulletOwner::none:
        break;
    }
    // With no scene object, isOwn() has no parents to walk and treats the object as foreign.
    return nullptr;
}

// Walks from the object's scene node up through its parents, so a collider on a grandchild of
// `root` is recognised after two steps up.
bool isOwn(const btCollisionObject* o, const btCollisionObject* self, const SceneObject& root) {
    if (o == self) return true;
    for (const SceneObject* s = sceneObjectOf(o); s; s = s->parent())
        if (s == &root) return true;
    return false;
}

// Stands in for Bullet's own group-and-mask test in the callbacks below. Only the other object's
// group counts, and the character's own parts are left out, or it would collide with itself.
bool blocks(const btBroadphaseProxy* proxy, const btCollisionObject* self, const SceneObject& root) {
    if (!(proxy->m_collisionFilterGroup & (groups::solid | groups::character))) return false;
    return !isOwn(static_cast<const btCollisionObject*>(proxy->m_clientObject), self, root);
}

// Keeps the nearest hit that opposes the motion. `direction` must have length 1, because the dot
// product with it is compared against a fixed threshold.
struct Sweep : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self;
    const SceneObject& root;
    btVector3 direction;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
    Sweep(const btCollisionObject* s, const SceneObject& r, const btVector3& d)
        : self(s), root(r), direction(d) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return blocks(proxy, self, root); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Bullet may give the normal in the hit object's space; it is turned to world space before
        // being compared with the world-space direction. For a capsule moving along x over a flat
        // floor the dot product is 0, so the floor is ignored; against a wall facing it the value
        // is -1, and the wall counts.
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface the capsule moves away from or along does not stop it.
        if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = n.safeNormalize();
            point = r.m_hitPointLocal; // in world space, despite the name
        }
        return m_closestHitFraction;
    }
};

// Finds the deepest overlap. Bullet reports overlaps as negative distances, so starting `deepest`
// at 0 ignores shapes that are merely near. The capsule may be either object of a contact pair,
// hence the sign choice for `push`.
struct Penetration : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    const SceneObject& root;
    btScalar deepest = 0;
    btVector3 push{0, 0, 0};
    Penetration(const btCollisionObject* s, const SceneObject& r) : self(s), root(r) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return blocks(proxy, self, root); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        btScalar d = cp.getDistance();
        if (d < deepest) {
            deepest = d;
            // The normal points from the other object to A; move ourselves along it.
            push = a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
};

// A ray along the capsule's axis, for the ground right under it.
struct AxisRay : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* self;
    const SceneObject& root;
    AxisRay(const btVector3& from, const btVector3& to, const btCollisionObject* s, const SceneObject& r)
        : ClosestRayResultCallback(from, to), self(s), root(r) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return blocks(proxy, self, root); }
};

// The defaults describe a miss: the whole distance is free.
struct SweepHit {
    bool hit = false;
    float fraction = 1.0f;
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec3 point{0.0f};
};

} // namespace

// Defined here because the header only declares CharacterHandle, and a unique_ptr needs the full
// type to destroy it.
CharacterController::CharacterController() = default;

// Copies the settings only. The handle, the grounded state and the velocity start afresh, so the
// copy does not share a capsule with the original.
CharacterController::CharacterController(const CharacterController& other)
    : BehaviourOf<CharacterController>(other), radius(other.radius), height(other.height),
      center(other.center), stepOffset(other.stepOffset), slopeLimit(other.slopeLimit),
      skinWidth(other.skinWidth) {}

// The test skips a controller that was never enabled and so has no handle or world to leave.
CharacterController::~CharacterController() {
    if (handle_ && handle_->world) handle_->world->removeCharacter(*this, true);
}

void CharacterController::onEnable() {
    object().engine().system<PhysicsWorld>().addCharacter(*this);
}

void CharacterController::onDisable() {
    if (handle_ && handle_->world) handle_->world->removeCharacter(*this, false);
}

void CharacterController::onDestroy() {
    if (handle_ && handle_->world) handle_->world->removeCharacter(*this, true);
}

// Scales, then rotates, then translates `center`. With scale 2 and no rotation, a centre of (0, 1,
// 0) lies 2 above the object's position. move() subtracts the same offset, so the two formulas
// must change together.
Vec3 CharacterController::capsuleCentre() const {
    const Transform& t = transform();
    return t.position() + t.rotation() * (t.lossyScale() * center);
}

void CharacterController::refreshShape() {
    CharacterHandle& h = *handle_;
    const Vec3 s = glm::abs(transform().lossyScale());
    // With radius 0.5, height 2 and scale (1, 2, 3), the radius becomes 1.5 and the full height 4,
    // which leaves a cylinder of 1 between the caps.
    const float r = std::max(std::fabs(radius) * std::max(s.x, s.z), 0.001f);
    const float full = std::max(std::fabs(height) * s.y, 2.0f * r);
    // Exact comparison is enough: unchanged inputs give the same floats, and the existing shape is
    // kept.
    if (h.shape && r == h.radius && full == h.height) return;
    h.radius = r;
    h.height = full;
    // Bullet wants the length between the cap centres, not the full height. The lower bound on
    // `full` keeps this from going negative; at the bound the capsule is a sphere.
    h.shape = std::make_unique<btCapsuleShape>(r, full - 2.0f * r);
    if (!h.object) {
        h.object = std::make_unique<btCollisionObject>();
        h.object->setUserPointer(&h);
        h.object->setUserIndex(static_cast<int>(BulletOwner::character));
        // Kinematic means that code places the capsule and the solver does not push it; the
        // activation state below keeps it from falling asleep.
        h.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        h.object->setActivationState(DISABLE_DEACTIVATION);
    }
    if (h.inWorld) {
        // A new shape needs fresh pairs: take the capsule out and put it back.
        btDiscreteDynamicsWorld& world = h.world->bulletWorld();
        world.removeCollisionObject(h.object.get());
        h.object->setCollisionShape(h.shape.get());
        world.addCollisionObject(h.object.get(), groups::character, groups::dynamicBody);
    } else {
        h.object->setCollisionShape(h.shape.get());
    }
}

void CharacterController::move(const Vec3& motion) {
    if (!handle_ || !handle_->world || !handle_->inWorld) return;
    // A NaN or infinity would otherwise end up in the transform and spoil later moves.
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) return;
    refreshShape();
    // Taken before recovery, so the push out of an overlap counts towards the velocity.
    const Vec3 start = capsuleCentre();
    Vec3 from = recover(start);
    // Saved first because moveCapsule() clears grounded_, and a second attempt needs the same
    // answer as the first.
    const bool wasGrounded = grounded_;
    Vec3 to = moveCapsule(from, motion, true, wasGrounded);
    // Stepping must not carry the capsule onto something too high or too steep: try again without it.
    if (refused_) to = moveCapsule(from, motion, false, wasGrounded);

    const Transform& t = transform();
    transform().setPosition(to - t.rotation() * (t.lossyScale() * center));
    const float dt = object().engine().deltaTime();
    // Moving 0.1 m in a 0.02 s step gives 5 m/s; a step of zero length gives zero instead of a
    // division by zero.
    velocity_ = dt > 0.0f ? (to - start) / dt : Vec3(0.0f);
    handle_->world->characterMoved(*handle_);
}

// Resolves the deepest contact, then tests again, since leaving one object can press into another.
// A contact 0.05 deep with an upward normal lifts the capsule by 0.05. If the passes run out, the
// last position is used even if some overlap is left.
Vec3 CharacterController::recover(Vec3 position) {
    CharacterHandle& h = *handle_;
    btCollisionWorld& world = h.world->bulletWorld();
    for (int i = 0; i < maxRecoveries; ++i) {
        // contactTest() uses the object's stored transform, so each new position must be written
        // before testing.
        h.object->setWorldTransform(toBullet(position, Quat(1.0f, 0.0f, 0.0f, 0.0f)));
        Penetration contacts(h.object.get(), object());
        world.contactTest(h.object.get(), contacts);
        if (contacts.deepest > -penetrationTolerance) break;
        position += fromBullet(contacts.push) * (-contacts.deepest);
    }
    return position;
}

// Returns the new centre without touching the transform, which lets move() discard the result and
// try again. It does overwrite grounded_ and refused_.
Vec3 CharacterController::moveCapsule(Vec3 pos, const Vec3& motion, bool stepUp, bool wasGrounded) {
    CharacterHandle& h = *handle_;
    btCollisionWorld& world = h.world->bulletWorld();
    const btCollisionObject* self = h.object.get();
    const SceneObject& root = object();
    const float skin = std::max(skinWidth, 0.0f);
    // The smallest upward part of a walkable normal: a 45 degree limit gives about 0.707, and
    // steeper surfaces have less.
    const float walkable = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));

    auto sweep = [&](const Vec3& at, const Vec3& delta) {
        SweepHit out;
        float len = glm::length(delta);
        // Avoids dividing by zero; a tiny sweep counts as a miss.
        if (len < 1e-7f) return out;
        Sweep cb(self, root, toBullet(delta / len));
        cb.m_collisionFilterGroup = groups::character;
        cb.m_collisionFilterMask = groups::solid | groups::character;
        const Quat upright(1.0f, 0.0f, 0.0f, 0.0f);
        world.convexSweepTest(h.shape.get(), toBullet(at, upright), toBullet(at + delta, upright), cb, 0.0f);
        if (cb.hasHit()) {
            out.hit = true;
            out.fraction = cb.m_closestHitFraction;
            out.normal = fromBullet(cb.normal);
            out.point = fromBullet(cb.point);
        }
        return out;
    };

    const Vec3 across(motion.x, 0.0f, motion.z);
    const float climb = std::max(motion.y, 0.0f);
    const float fall = std::max(-motion.y, 0.0f);
    // The step needs sideways motion and no upward motion, so a jump gains no extra height and a
    // standing capsule is not lifted.
    const float step =
        (stepUp && motion.y <= 0.0f && glm::length(across) > 1e-6f) ? std::max(stepOffset, 0.0f) : 0.0f;
    const float bottom = pos.y - 0.5f * h.height; // the capsule's lowest point before the move

    // Up: the step, or the upward part of the motion.
    float raised = 0.0f;
    if (step + climb > 0.0f) {
        SweepHit up = sweep(pos, Vec3(0.0f, step + climb, 0.0f));
        // Stops a skin width short of the ceiling: a 0.3 rise hit at fraction 0.5 lifts by 0.14
        // with a 0.01 skin.
        raised = up.hit ? std::max(0.0f, up.fraction * (step + climb) - skin) : step + climb;
        pos.y += raised;
    }

    // Along, sliding on what is met.
    Vec3 remaining = across;
    for (int i = 0; i < maxSlides; ++i) {
        float len = glm::length(remaining);
        if (len < 1e-6f) break;
        Vec3 dir = remaining / len;
        SweepHit hit = sweep(pos, remaining);
        if (!hit.hit) {
            pos += remaining;
            break;
        }
        float travel = std::max(0.0f, hit.fraction * len - skin);
        pos += dir * travel;
        // Slide along what was met, horizontally: climbing is the step's work, so that the capsule's round
        // bottom does not ride up edges higher than the step offset.
        Vec3 n(hit.normal.x, 0.0f, hit.normal.z);
        // A normal with no sideways part gives no direction to slide in.
        if (glm::length(n) < 1e-4f) break;
        n = glm::normalize(n);
        // Takes the part pointing into the surface out of the leftover motion. With (0.5, 0, 0)
        // left and a normal of (-0.707, 0, 0.707), the slide is (0.25, 0, 0.25).
        remaining = dir * (len - travel);
        remaining -= n * glm::dot(remaining, n);
        // Ends the slide in a corner, where it would otherwise turn back against the requested
        // motion.
        if (glm::dot(remaining, across) <= 0.0f) break;
    }

    // Down: the step again and the downward part of the motion. A capsule that stood on the ground looks
    // a step further down as well, so that it keeps to the ground walking down slopes and stairs.
    grounded_ = false;
    refused_ = false;
    // Undoes only the lift that came from the step: raised by 0.3 with a fall of 0.1, it is 0.4.
    // For a rising motion it is 0.
    const float drop = std::max(0.0f, raised - climb) + fall;
    const float reach = drop + (wasGrounded && step > 0.0f ? step : 0.0f);
    // With nothing to descend, as in a jump, no ground is looked for and the capsule counts as
    // airborne.
    if (reach > 0.0f) {
        SweepHit down = sweep(pos, Vec3(0.0f, -reach, 0.0f));
        if (down.hit) {
            pos.y -= std::max(0.0f, down.fraction * reach - skin);
            // Looser than `walkable`: anything up to about 87 degrees from level counts as ground,
            // so being grounded does not mean the slope can be climbed.
            grounded_ = down.normal.y > 0.05f;
            // The step may only carry the capsule onto what is no higher than the step offset.
            if (step > 0.0f && down.point.y > bottom + step + 1e-3f) refused_ = true;
            if (step > 0.0f && down.normal.y < walkable) {
                // Resting on an edge looks as steep as a slope does; the surface under the axis tells them
                // apart.
                const btVector3 from = toBullet(pos);
                // Starts at the centre, so half the height reaches the capsule's bottom and the
                // rest looks a step and a skin below it.
                const btVector3 to = toBullet(pos - Vec3(0.0f, 0.5f * h.height + stepOffset + skin, 0.0f));
                AxisRay below(from, to, self, root);
                world.rayTest(from, to, below);
                if (below.hasHit() && below.m_hitNormalWorld.normalized().y() < walkable) refused_ = true;
            }
        } else {
            // Only the real drop is applied; the extra reach was for finding ground, and using it
            // here would make the capsule fall too fast off ledges.
            pos.y -= drop;
        }
    }
    return pos;
}

} // namespace zeph
