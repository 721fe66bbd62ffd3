/*
 * A linear search in which the first of several equal names wins; the returned reference points
 * into the catalogue, which must outlive it.
 */
#include "scenes/AnimalKind.h"

#include <cassert>

namespace zeph {

const AnimalKind& findAnimalKind(const GameCatalog& catalog, std::string_view name) {
    assert(!catalog.animals.empty() && "a catalogue that loaded has animal kinds");
    for (const auto& k : catalog.animals)
        if (k.name == name) return k;
    return catalog.animals.front();
}

} // namespace zeph
