#pragma once
// The predator spawner. Once play starts it copies its predator every spawnDelay seconds, for ever: in a
// rescue level the predators head for the victim (marked as targets, but a rescue level counts no kills);
// in any other level they charge the player and do not count. Copies go to the scene root.
#include "platform/core/Engine.h"

namespace zeph {

class AnimalController;
class NavAgent;
class VictimBehaviour;

class AiAttack : public BehaviourOf<AiAttack> {
public:
    Ref<SceneObject> aiSpawnPoint;        // where predators appear
    Ref<SceneObject> aiAnimal;            // the predator template: a preset object carrying an AnimalBehavior
    float spawnDelay = 5.0f;              // seconds before the first predator and between two
    Ref<VictimBehaviour> victim;          // the scene's victim, found at each spawn
    Ref<AnimalController> instantiatedAi; // the latest predator
    Ref<NavAgent> myAgent;                // and its agent

    AiAttack();

    void references(RefList& refs) override;

    // Copies the template at the spawn point and sends it on its way; reschedules itself.
    void SpawnAi();

private:
    void spawnOne();
};

} // namespace zeph
