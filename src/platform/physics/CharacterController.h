#pragma once
// A character-controller capsule: moved by a vector, slides along what it meets, stands on the ground.
//
// The capsule stays upright whatever its object's rotation; `center` is in the object's space and the
// sizes scale with the object (radius by the larger of x and z, height by y). move() sweeps the capsule
// through the solid colliders of the world (not triggers, not the colliders of its own object and its
// descendants): up by `stepOffset`, along the motion sliding along what it meets, then down by the step
// and the downward part of the motion (a step further when it stood on the ground), landing on what is
// below. So it climbs steps and walkable slopes, by at most `stepOffset` a move, and keeps to the ground
// going down; it never steps onto something higher than `stepOffset` or steeper than `slopeLimit`. It
// keeps `skinWidth` away from what it touches, and first pushes itself out of anything it was placed
// inside. Gravity is the caller's: pass a downward motion every move.
//
// Dynamic bodies collide with the capsule; ray casts do not see it. It enters triggers as it moves (see
// PhysicsWorld for when it leaves them). A move while the controller is disabled does nothing.
#include "platform/core/Engine.h"

#include <memory>

namespace zeph {

struct CharacterHandle;
class PhysicsWorld;

class CharacterController : public BehaviourOf<CharacterController> {
public:
    float radius = 0.5f;
    float height = 2.0f; // including the caps
    Vec3 center{0.0f, 1.0f, 0.0f};
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f; // degrees
    float skinWidth = 0.01f;  // metres

    CharacterController();
    CharacterController(const CharacterController& other);
    ~CharacterController() override;

    // Moves by `motion` (metres, world axes), stopping at and sliding along colliders.
    void move(const Vec3& motion);
    // Whether the last move ended standing on something below the capsule.
    bool isGrounded() const { return grounded_; }
    // The velocity of the last move: the distance actually moved over the step's time (metres per
    // second of game time).
    Vec3 velocity() const { return velocity_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    // The capsule's centre in the world for the object's current pose.
    Vec3 capsuleCentre() const;
    // Makes or remakes the Bullet capsule when the sizes or the object's scale changed.
    void refreshShape();
    Vec3 moveCapsule(Vec3 position, const Vec3& motion, bool stepUp, bool wasGrounded);
    Vec3 recover(Vec3 position);

    std::unique_ptr<CharacterHandle> handle_;
    bool grounded_ = false;
    bool refused_ = false; // the last move's step landed too high or too steep
    Vec3 velocity_{0.0f};
};

} // namespace zeph
