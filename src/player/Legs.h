#pragma once
// Dust under an animal's foot: on a leg's trigger collider, it shows one of its 5 dust effects each time
// the leg meets the ground while the animal is alive. The effects are copies of the HUD's template made
// at start; they are taken back only when they deactivate themselves.
#include "platform/core/Engine.h"

#include <vector>

namespace zeph {

class Legs : public BehaviourOf<Legs> {
public:
    static constexpr int dustCount = 5;

    std::vector<Ref<SceneObject>> dustParticleArray;

    Legs() = default;
    Legs(const Legs& other) : BehaviourOf<Legs>(other) {}

    void references(RefList& refs) override;
    void start() override;
    void onTriggerEnter(Collider& other) override;
};

} // namespace zeph
