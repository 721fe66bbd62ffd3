/*
 * Keeps the list of enabled animators and steps them in the order they were added, with
 * registered_ on each animator recording whether it is listed.
 */
#include "platform/animation/AnimationSystem.h"

#include "platform/animation/Animator.h"

namespace zeph {

void AnimationSystem::add(Animator& animator) {
    animators_.emplace_back(animator);
    animator.registered_ = true;
}

void AnimationSystem::remove(Animator& animator) {
    std::erase_if(animators_, [&](const Ref<Animator>& r) { return r.get() == &animator; });
    animator.registered_ = false;
}

void AnimationSystem::frameStep(float dt) {
    // Animators destroyed or disabled without telling us are dropped here; the rest keep their order.
    std::size_t kept = 0;
    // Kept entries slide down over dropped ones: with A, B, C and B disabled, C moves from slot 2
    // to slot 1 and the list shrinks to 2.
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i].get();
        if (!a) continue;
        if (!a->isActiveAndEnabled()) {
            a->registered_ = false;
            continue;
        }
        a->step(dt);
        if (kept != i) animators_[kept] = animators_[i];
        ++kept;
    }
    animators_.resize(kept);
}

} // namespace zeph
