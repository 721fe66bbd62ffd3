#include "level/AiAttack.h"

#include "animals/AnimalBehavior.h"
#include "animals/AnimalController.h"
#include "level/LevelsController.h"
#include "level/VictimBehaviour.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/navigation/NavAgent.h"

namespace zeph {

AiAttack::AiAttack() {
    bind("SpawnAi", &AiAttack::SpawnAi);
}

void AiAttack::references(RefList& refs) {
    refs.remap(aiSpawnPoint, aiAnimal, victim);
    refs.clear(instantiatedAi, myAgent);
    spawned.references(refs);
}

void AiAttack::SpawnAi() {
    // Time up of an ordinary level switches the spawner off, and no predator comes once the level has
    // ended: the pending call must not carry on.
    if (!enabled() || LevelsController::hasEnded()) return;
    if (aiAnimal && aiSpawnPoint && spawned.living() < maxAlive) spawnOne();
    callLater("SpawnAi", spawnDelay);
}

void AiAttack::spawnOne() {
    // The copy goes to the scene root: predators outlive a spawner that is switched off at time up.
    SceneObject& copy =
        Engine::get().copyOf(*aiAnimal, aiSpawnPoint->transform().position(), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The template is kept inactive; its copy wakes here, so its agent can take a destination at once.
    copy.setActive(true);
    AnimalBehavior* preset = copy.get<AnimalBehavior>();
    AnimalController* animal = preset && preset->animalController
                                   ? preset->animalController.get()
                                   : copy.getInChildren<AnimalController>(true);
    instantiatedAi = animal;
    myAgent = animal ? (animal->myAgent ? animal->myAgent.get() : animal->object().get<NavAgent>()) : nullptr;
    if (!animal) {
        Log::warning("predator " + copy.name + " has no animal body");
        return;
    }
    spawned.add(animal);

    using Anim = AnimalController::AnimalAnimations;
    using Goal = AnimalController::BehaviourEnum;
    const bool rescue = LevelsController::_instance && LevelsController::_instance->isSaveVictimLevel;
    // The preset applies its start state and goal on its first frame, so it carries the same values as
    // the body.
    auto mark = [&](bool target, Anim state) {
        animal->isTarget = target;
        animal->animalAnim = state;
        animal->behaviourenum = Goal::attack;
        if (preset) {
            preset->isTarget = target;
            preset->animalAnim = state;
            preset->behaviourenum = Goal::attack;
        }
    };
    if (rescue) {
        victim = VictimBehaviour::_instance;
        if (victim && myAgent) myAgent->setDestination(victim->transform().position());
        mark(true, Anim::run);
    } else {
        mark(false, Anim::directAttack);
        Log::info("anim : ; ; ;_______________________");
        animal->checkAnimalBehaviour = true;
    }
}

} // namespace zeph
