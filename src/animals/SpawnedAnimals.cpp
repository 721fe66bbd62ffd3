#include "animals/SpawnedAnimals.h"

#include "animals/AnimalController.h"
#include "platform/core/RefList.h"

#include <algorithm>

namespace zeph {

void SpawnedAnimals::add(AnimalController* animal) {
    if (animal) animals_.emplace_back(animal);
}

int SpawnedAnimals::living() {
    std::erase_if(animals_, [](const Ref<AnimalController>& a) { return !a || a->isDead; });
    return static_cast<int>(animals_.size());
}

void SpawnedAnimals::references(RefList& refs) {
    refs.clear(animals_);
}

} // namespace zeph
