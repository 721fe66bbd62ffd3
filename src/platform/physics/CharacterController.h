#pragma once
// A character-controller capsule: moved by a vector, slides along what it meets, stands on the ground.
#include "platform/core/Engine.h"

#include <memory>

namespace zeph {

struct CharacterHandle;

class CharacterController : public BehaviourOf<CharacterController> {
public:
    float radius = 0.5f;
    float height = 2.0f;   // including the caps
    Vec3 center{0.0f, 1.0f, 0.0f};
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f; // degrees

    CharacterController() = default;
    CharacterController(const CharacterController& other);
    ~CharacterController() override;

    // Moves by `motion` (metres, world axes), stopping at and sliding along colliders.
    void move(const Vec3& motion);
    bool isGrounded() const { return grounded_; }
    // The velocity of the last move (metres per second of game time).
    Vec3 velocity() const { return velocity_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    std::unique_ptr<CharacterHandle> handle_;
    bool grounded_ = false;
    Vec3 velocity_{0.0f};
};

} // namespace zeph
