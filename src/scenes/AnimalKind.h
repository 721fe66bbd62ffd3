#pragma once
// The kinds of animal the levels use: display name, body size and speeds, as assets/animals.json has them
// (read once through gameCatalog()).
#include <string>
#include <string_view>
#include <vector>

namespace zeph {

struct AnimalKind {
    std::string name; // shown in the scope
    float length;     // metres, nose to tail
    float height;     // metres, at the shoulder
    float width;      // metres (wing span for a bird)
    float walkSpeed;  // metres per second
    float runSpeed;   // metres per second
    float health = 50.0f;

    static const std::vector<AnimalKind>& all();
    // The kind of that name; the first kind when there is none.
    static const AnimalKind& find(std::string_view name);
};

} // namespace zeph
