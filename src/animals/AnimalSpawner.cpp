/*
 * Runs SpawnAnimal on a repeating timer set up in start(); a turn that finds room under the cap
 * builds one copy and keeps its controller in animalControllerRef, where update() picks it up
 * every frame. The same controller goes into spawned, whose count of the living decides whether
 * the next turn may build.
 */
#include "animals/AnimalSpawner.h"

#include "animals/AnimalController.h"
#include "level/LevelsController.h"
#include "platform/core/RefList.h"

namespace zeph {

AnimalSpawner::AnimalSpawner() {
    bind("SpawnAnimal", &AnimalSpawner::SpawnAnimal);
}

void AnimalSpawner::references(RefList& refs) {
    refs.remap(animalController, spwanPoint, spawnedAnimalContainer, toPoint, animal, animalControllerRef);
    spawned.references(refs);
}

void AnimalSpawner::start() {
    callRepeating("SpawnAnimal", 1.0f, 5.0f);
}

void AnimalSpawner::SpawnAnimal() {
    if (LevelsController::hasEnded()) {
        cancelCalls("SpawnAnimal");
        return;
    }
    // living() drops dead entries as it counts, so a kill makes room at once: with maxAlive 8 and
    // 8 entries, one of them dead, it returns 7 and a copy is made.
    if (!animalController || spawned.living() >= maxAlive) return;
    Engine& engine = Engine::get();
    // The copy comes to life only once it stands at the spawn point, inside the container.
    engine.beginBuild();
    SceneObject& copy =
        engine.copyOf(*animalController, transform().localPosition(), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    copy.setActive(false);
    copy.setParent(spawnedAnimalContainer.get());
    if (spwanPoint) copy.transform().setPosition(spwanPoint->transform().position());
    copy.setActive(true);
    engine.endBuild();
    animal = &copy;
    animalControllerRef = copy.get<AnimalController>();
    spawned.add(animalControllerRef.get());
}

void AnimalSpawner::update() {
    AnimalController* latest = animalControllerRef.get();
    if (!latest || !toPoint) return;
    NavAgent* agent = latest->myAgent ? latest->myAgent.get() : latest->object().get<NavAgent>();
    // Set anew every frame, so the animal keeps up with a toPoint that moves.
    if (agent && agent->enabled()) agent->setDestination(toPoint->transform().position());
}

} // namespace zeph
