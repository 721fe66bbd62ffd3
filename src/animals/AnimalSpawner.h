#pragma once
// Makes a new copy of an animal template every 5 s (the first 1 s after start), for ever, and steers the
// latest copy to a point; earlier copies keep their last destination.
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

    AnimalSpawner();

    void start() override;
    void update() override;
    void references(RefList& refs) override;

    void SpawnAnimal();
};

} // namespace zeph
