#pragma once
// The physics world of the running engine, on Bullet: Engine::get().system<PhysicsWorld>().
//
// Each fixed step (after every behaviour's fixedUpdate) the world
//   1. pushes object poses into Bullet: kinematic bodies, colliders without a body and character
//      controllers follow their objects; only what moved since the last push is updated;
//   2. steps Bullet once by the fixed step, without sub-steps;
//   3. writes dynamic bodies back to their objects;
//   4. collects the trigger overlaps that began and ended, then delivers them: onTriggerExit first, then
//      onTriggerEnter, to every behaviour of the trigger's object (with the other collider) and of the
//      other collider's object (with the trigger), and of their bodies' objects where those differ.
//
// Triggers report the solid colliders they touch (static ones included, bodies or not) and the
// character controllers that move through them. Two triggers do not report each other, and a trigger
// does not report colliders of its own rig: of its own body, its own object, its ancestors and
// descendants, or its siblings (an animal's leg triggers do not touch its trunk or head). Solid colliders
// meet whatever their places in the hierarchy, except parts of one body. A character controller is not
// a collider, so only its own object hears about the triggers it enters.
// A collider that is disabled while inside a trigger gets its exit at the next step; one that is
// destroyed takes its overlaps with it (no event names a destroyed collider). A character controller
// that is disabled at the end of a fixed step (after its move) still counts as where it moved to; one
// that stays disabled through a whole step leaves its triggers.
//
// Ray casts see colliders where they were at the last step; in a frame without a fixed step the first
// ray cast pushes moved objects first. Code that moves an object and casts in the same frame can call
// syncTransforms() itself. A ray that starts inside a collider does not hit that collider.
//
// Cost: colliders that did not move cost a pose read per step; pairs of which neither side moved keep
// their contacts untested. Nothing is allocated per step once the scene has settled.
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/physics/RayHit.h"

#include <cstdint>
#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace zeph {

class Collider;
class RigidBody;
class CharacterController;
struct ColliderHandle;
struct BodyHandle;
struct CharacterHandle;
struct Pose;

class PhysicsWorld : public EngineSystem {
public:
    static constexpr SystemOrder order = SystemOrder::physics;
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void fixedStep(float dt) override;

    // The nearest non-trigger collider along the ray within maxDistance whose object's layer is in the
    // mask. `direction` need not be normalised; a zero direction hits nothing.
    bool raycast(const Vec3& origin, const Vec3& direction, RayHit& hit, float maxDistance, int layerMask);

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);

    // Pushes the poses of objects that moved into the world now.
    void syncTransforms();

    // Figures for tests and benchmarks.
    std::size_t colliderCount() const { return colliderCount_; }
    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t triggerOverlapCount() const { return previous_.size(); }
    std::uint64_t stepCount() const { return step_ - 1; }

private:
    friend class Collider;
    friend class RigidBody;
    friend class CharacterController;

    struct Bullet;
    struct Pair {
        std::uint32_t trigger;
        std::uint32_t other;
        auto operator<=>(const Pair&) const = default;
    };
    struct Event {
        Pair pair;
        bool enter;
    };
    struct Slot {
        Collider* collider = nullptr;
        CharacterController* character = nullptr;
        std::weak_ptr<char> alive;
        bool used = false;
    };

    // Registration, called by the behaviours.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void applyBodySettings(BodyHandle& h);
    void addCharacter(CharacterController& c);
    void removeCharacter(CharacterController& c, bool destroyed);
    void characterMoved(CharacterHandle& h);
    btDiscreteDynamicsWorld& bulletWorld();
    // The step the next narrow phase belongs to; objects moved now are stamped with it.
    int pendingStamp() const { return static_cast<int>(step_); }

    // Colliders without a body, triggers and static-only shapes have their own Bullet object.
    void addStandalone(ColliderHandle& h);
    void removeStandalone(ColliderHandle& h);
    void compactStandalone();
    // Moves a registered collider to the body it now belongs to (or to none).
    void reattach(ColliderHandle& h, std::vector<BodyHandle*>& changed);
    void rebuildCompound(BodyHandle& b);
    void rebuildShape(ColliderHandle& h, const Vec3& scale);
    void syncBody(BodyHandle& b);
    void writeBack();
    BodyHandle* nearestBody(const SceneObject& o) const;

    // Trigger bookkeeping.
    std::uint32_t allocateSlot(Collider* c, CharacterController* ch, std::weak_ptr<char> alive);
    void leaveSlot(std::uint32_t slot);
    std::uint32_t slotOf(const btCollisionObject* o, int childIndex) const;
    void collectOverlaps(std::uint64_t step);
    void collectCharacterOverlaps(CharacterHandle& h);
    void compareOverlaps();
    void deliverEvents();
    void deliverTo(SceneObject& o, Collider& other, bool enter);

    std::unique_ptr<Bullet> bt_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::uint64_t step_ = 1; // the step now running, or the next one
    long lastSyncFrame_ = -1;
    std::size_t colliderCount_ = 0;

    std::vector<ColliderHandle*> standalone_; // null where one left, until the next sync
    std::size_t holes_ = 0;
    std::vector<BodyHandle*> bodies_;
    std::vector<CharacterHandle*> characters_;

    std::vector<Slot> slots_; // slot 0 is never used
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> leaving_; // slots whose overlaps end at the next pass
    std::vector<std::uint32_t> freeing_; // slots released after this pass's delivery
    std::vector<Pair> previous_;         // overlaps after the last pass, sorted
    std::vector<Pair> current_;
    std::vector<Event> events_;
    std::vector<ColliderHandle*> redo_; // scratch for the sync
    std::vector<BodyHandle*> changedBodies_;
};

} // namespace zeph
