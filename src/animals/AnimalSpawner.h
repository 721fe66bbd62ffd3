#pragma once
// Makes a new copy of an animal template every 5 s (the first 1 s after start) and steers the latest copy
// to a point; earlier copies keep their last destination. A turn is passed over while maxAlive of its
// copies are alive, and spawning stops for good once the level has ended.
#include "animals/SpawnedAnimals.h"
#include "platform/core/Engine.h"

namespace zeph {

class AnimalController;

class AnimalSpawner : public BehaviourOf<AnimalSpawner> {
public:
    Ref<SceneObject> animalController;         // the template; its root carries the AnimalController
    Ref<SceneObject> spwanPoint;               // where copies appear
    Ref<SceneObject> spawnedAnimalContainer;   // parent of all copies
    Ref<SceneObject> toPoint;                  // destination of the latest copy
    Ref<SceneObject> animal;                   // the latest copy
    Ref<AnimalController> animalControllerRef; // and its controller
    int maxAlive = defaultMaxAlive;            // living copies at most
    SpawnedAnimals spawned;                    // the copies made so far

    AnimalSpawner();

    void start() override;
    void update() override;
    void references(RefList& refs) override;

    void SpawnAnimal();
};

} // namespace zeph
