#pragma once
// The animals a spawner has put into play, for its cap on living ones. A spawner makes a new animal only
// while fewer than its cap of its own are alive: the dead and the destroyed drop out of the count, so a kill
// lets the next one come. Without a cap a spawner would fill the scene for as long as the level stays open.
#include "platform/core/Trackable.h"

#include <vector>

namespace zeph {

class AnimalController;
class RefList;

// Living animals a spawner may have in play at once unless the level's data says otherwise, and the most
// the data may ask for.
inline constexpr int defaultMaxAlive = 8;
inline constexpr int mostAlive = 32;

class SpawnedAnimals {
public:
    void add(AnimalController* animal);
    // How many are alive; forgets the dead and the destroyed.
    int living();
    // How many have been killed so far, the forgotten dead included.
    int shot() const;
    // For the owner's references(): the animals belong to the original's run, a copy starts with none.
    void references(RefList& refs);

private:
    std::vector<Ref<AnimalController>> animals_;
    int forgottenDead_ = 0;
};

} // namespace zeph
