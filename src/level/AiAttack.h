#pragma once
// The predator spawner. Once play starts it copies its predator every spawnDelay seconds: in a rescue
// level the predators head for the victim (marked as targets, but a rescue level counts no kills); in any
// other level they charge the player and do not count. Copies go to the scene root. A turn is passed over
// while maxAlive of its predators are alive, and spawning stops for good once the level has ended.
#include "animals/SpawnedAnimals.h"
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
    int maxAlive = defaultMaxAlive;       // living predators at most
    SpawnedAnimals spawned;               // the predators made so far

    AiAttack();

    void references(RefList& refs) override;

    // Copies the template at the spawn point and sends it on its way; reschedules itself until the level
    // has ended.
    void SpawnAi();

private:
    void spawnOne();
};

} // namespace zeph
