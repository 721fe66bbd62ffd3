/*
 * Keeps a spawner's animals in one list that living() prunes as it counts, while forgottenDead_
 * carries the pruned kills on for shot().
 */
#include "animals/SpawnedAnimals.h"

#include "animals/AnimalController.h"
#include "platform/core/RefList.h"

#include <algorithm>

namespace zeph {

void SpawnedAnimals::add(AnimalController* animal) {
    if (animal) animals_.emplace_back(animal);
}

int SpawnedAnimals::living() {
    std::erase_if(animals_, [this](const Ref<AnimalController>& a) {
        // Counted once per kill, since the same pass erases the entry; a destroyed animal goes
        // uncounted.
        if (a && a->isDead) ++forgottenDead_;
        return !a || a->isDead;
    });
    return static_cast<int>(animals_.size());
}

int SpawnedAnimals::shot() const {
    int dead = forgottenDead_;
    for (const auto& a : animals_)
        if (a && a->isDead) ++dead;
    return dead;
}

void SpawnedAnimals::references(RefList& refs) {
    refs.clear(animals_);
}

} // namespace zeph
