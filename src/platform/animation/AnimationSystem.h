#pragma once
// Steps every enabled animator once per frame, after the frame updates, by the frame's game time.
// Animators list themselves when enabled and leave when disabled or destroyed.
#include "platform/core/EngineSystem.h"
#include "platform/core/Trackable.h"

#include <cstddef>
#include <vector>

namespace zeph {

class Animator;

class AnimationSystem : public EngineSystem {
public:
    static constexpr SystemOrder order = SystemOrder::animation;
    void frameStep(float dt) override;
    // Animators listed now (enabled ones, and any disabled since the last step).
    std::size_t animatorCount() const { return animators_.size(); }

private:
    friend class Animator;
    void add(Animator& animator);
    void remove(Animator& animator);

    std::vector<Ref<Animator>> animators_;
};

} // namespace zeph
