#include "level/AiAttack.h"

#include "animals/AnimalController.h"
#include "level/VictimBehaviour.h"
#include "platform/core/CopyMap.h"
#include "platform/navigation/NavAgent.h"

namespace zeph {

AiAttack::AiAttack() {
    bind("SpawnAi", &AiAttack::SpawnAi);
}

void AiAttack::onCopied(const CopyMap& map) {
    map.remap(aiSpawnPoint);
    map.remap(aiAnimal);
}

// Spawning comes next.
void AiAttack::SpawnAi() {}

} // namespace zeph
