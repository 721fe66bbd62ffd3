/*
 * Brings the listed animals in one at a time through a call that schedules its own successor. The
 * first turn comes 1 s after start, the rest activateDelay seconds apart. A turn activates one
 * entry, places it and sets its body running to its point.
 */
#include "animals/ActivateWithDelay.h"

#include "animals/AnimalController.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"

namespace zeph {

ActivateWithDelay::ActivateWithDelay() {
    bind("ActivateAnimal", &ActivateWithDelay::ActivateAnimal);
}

void ActivateWithDelay::references(RefList& refs) {
    refs.remap(allAnimals, spwanPoint, animalControllerRef);
}

void ActivateWithDelay::start() {
    callLater("ActivateAnimal", 1.0f);
}

void ActivateWithDelay::ActivateAnimal() {
    if (allAnimals.empty()) {
        // Nothing to loop; an empty list would only spin.
        Log::warning("looping activator on " + object().name + " has no animals");
        return;
    }
    // With three animals the index runs 0, 1, 2; the 3 left by the last turn wraps to 0 here.
    if (activateIndex >= static_cast<int>(allAnimals.size()) || activateIndex < 0) {
        activateIndex = 0;
        Log::info("activateIndex :" + std::to_string(activateIndex) +
                  "__allAnimals.Count :" + std::to_string(allAnimals.size()));
    }
    if (SceneObject* entry = allAnimals[static_cast<std::size_t>(activateIndex)].get()) {
        entry->setActive(true);
        if (spwanPoint) entry->transform().setPosition(spwanPoint->transform().position());
        animalControllerRef = entry->get<AnimalController>();
        if (SceneObject* body = entry->child(0))
            if (auto* animal = body->get<AnimalController>()) {
                animal->animalAnim = AnimalController::AnimalAnimations::run;
                animal->behaviourenum = AnimalController::BehaviourEnum::toPoint;
                // For a target or in a running-loop level this queues SetDestinatn, so the pursuit
                // starts 2 s later.
                animal->SetAnimalAnimation();
            }
    }
    // An empty entry still uses up its turn, so the loop goes on past it.
    ++activateIndex;
    callLater("ActivateAnimal", activateDelay);
}

} // namespace zeph
