#pragma once
// The stepping cycle of something that walks: it follows how far its object moves over the ground (x and z)
// and turns that into the phase of a stride, so legs step as fast as the body really goes, whatever moves it
// (a navigation agent, root motion, a tween). A renderer that poses legs reads `phase()` and `speed()`.
//
// It measures in lateUpdate, after agents and animators have moved the object. One full cycle (0 to 1) covers
// `strideLength + strideStretch * speed` metres, so a faster gait takes longer strides as well as quicker
// ones. A jump of more than `teleportDistance` in one frame (a respawn, a spawner's copy placed) is not a
// stride: the phase keeps and the speed reads 0. Game time 0 (a paused world) freezes it.
#include "platform/core/Engine.h"

namespace zeph {

class StrideCycle : public BehaviourOf<StrideCycle> {
public:
    float strideLength = 1.0f;     // metres of one cycle at a standstill
    float strideStretch = 0.1f;    // extra metres of stride per metre per second of speed
    float speedSmoothing = 0.15f;  // seconds the speed read-out takes to follow a change
    float teleportDistance = 5.0f; // metres in one frame beyond which a move is not a step

    StrideCycle() = default;
    // A copy of a template takes its settings and starts at rest where it stands.
    StrideCycle(const StrideCycle& other);

    float phase() const { return phase_; } // [0, 1)
    float speed() const { return speed_; } // metres per second over the ground, smoothed

    // Moves the cycle on by `distance` metres covered in `dt` seconds (what lateUpdate does from the object's
    // movement); for code that moves its object some other way.
    void advance(float distance, float dt);

    void start() override;
    void lateUpdate() override;

private:
    Vec3 last_{0.0f};
    bool measured_ = false;
    float phase_ = 0.0f;
    float speed_ = 0.0f;
};

} // namespace zeph
