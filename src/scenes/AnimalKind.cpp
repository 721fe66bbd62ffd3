#include "scenes/AnimalKind.h"

namespace zeph {

const std::vector<AnimalKind>& AnimalKind::all() {
    static const std::vector<AnimalKind> kinds = {
        {"Shiras moose", 3.0f, 2.0f, 1.0f, 4.0f, 10.0f},
        {"Whitetail deer", 1.9f, 1.1f, 0.6f, 4.0f, 11.0f},
        {"Wild boar", 1.5f, 0.9f, 0.6f, 3.0f, 9.0f},
        {"Grey wolf", 1.6f, 0.8f, 0.4f, 4.0f, 12.0f},
        {"Brown bear", 2.4f, 1.4f, 1.1f, 3.0f, 9.0f, 100.0f},
        {"Eagle", 0.9f, 0.4f, 2.0f, 0.0f, 0.0f},
    };
    return kinds;
}

const AnimalKind& AnimalKind::find(std::string_view name) {
    for (const auto& k : all())
        if (k.name == name) return k;
    return all().front();
}

} // namespace zeph
