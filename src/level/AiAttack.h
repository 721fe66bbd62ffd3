#pragma once
// The predator spawner: only its presence (time up disables it) so far; spawning comes later.
#include "platform/core/Engine.h"

namespace zeph {

class AiAttack : public BehaviourOf<AiAttack> {
public:
    float spawnDelay = 5.0f; // seconds before the first predator and between two

    AiAttack() = default;
};

} // namespace zeph
