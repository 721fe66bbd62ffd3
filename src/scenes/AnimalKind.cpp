#include "scenes/AnimalKind.h"

#include "scenes/LevelData.h"

namespace zeph {

const std::vector<AnimalKind>& AnimalKind::all() {
    static const std::vector<AnimalKind> kinds = [] {
        std::vector<AnimalKind> list;
        for (const auto& a : gameCatalog().animals)
            list.push_back({a.name, a.length, a.height, a.width, a.walkSpeed, a.runSpeed, a.health});
        return list;
    }();
    return kinds;
}

const AnimalKind& AnimalKind::find(std::string_view name) {
    for (const auto& k : all())
        if (k.name == name) return k;
    // The catalogue refuses data without an animal kind, so there is always a first one.
    return all().front();
}

} // namespace zeph
