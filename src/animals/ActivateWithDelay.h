#pragma once
// The looping activator of running-loop levels: sends a fixed set of animals across the scene one after
// another, for ever. Each enters at the spawn point, runs to its goal, is put back and waits for its turn.
// The first entries are the level's targets.
#include "platform/core/Engine.h"

#include <vector>

namespace zeph {

class AnimalController;

class ActivateWithDelay : public BehaviourOf<ActivateWithDelay> {
public:
    std::vector<Ref<SceneObject>> allAnimals;  // preset objects, in activation order
    Ref<SceneObject> spwanPoint;               // where each animal enters and is put back
    float activateDelay = 0.0f;                // seconds between two activations
    int activateIndex = 0;                     // next entry
    Ref<AnimalController> animalControllerRef; // controller on the last activated preset object itself

    ActivateWithDelay();

    void start() override;
    void references(RefList& refs) override;

    void ActivateAnimal();
};

} // namespace zeph
