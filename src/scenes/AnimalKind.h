#pragma once
// The kinds of animal the levels use: display name, body size and speeds, as the catalogue read them from
// assets/animals.json.
#include "scenes/LevelData.h"

#include <string_view>

namespace zeph {

using AnimalKind = AnimalKindData;

// The kind of that name in `catalog`; its first kind when there is none. A loaded catalogue always has a
// first kind: it refuses data without one.
const AnimalKind& findAnimalKind(const GameCatalog& catalog, std::string_view name);

} // namespace zeph
