#pragma once
// The kinds of level a player learns one at a time: time-based, infrared, running loop, triggered, rescue,
// predators and crossings. A level with none of them is a plain hunt of waves.
//
// A rescue level always runs against the clock and always has predator spawners, as that is how it is
// played: its time limit and its predators belong to the rescue, and it is a rescue level only. Predators
// elsewhere (charging the player) and crossings are kinds of their own.
//
// The teaching order: the first level of each kind, by number, has that kind alone, so the player meets
// each one on its own before the levels start to mix them.
#include "scenes/LevelData.h"

#include <string>
#include <vector>

namespace zeph {

enum class LevelKind { timeBased, infrared, runningLoop, triggered, rescue, predators, crossings };

class LevelKinds {
public:
    // The kinds of `level`, in the order of the enumeration; empty for a plain level.
    static std::vector<LevelKind> of(const LevelData& level);
    // "time-based", "infrared", "running loop", "triggered", "rescue", "predators", "crossings".
    static const char* name(LevelKind kind);
    // The level's field that makes it of that kind ("isTimeBasedLevel", ..., "predatorSpawners",
    // "crossingSpawners").
    static const char* field(LevelKind kind);
    // One line for each kind whose first level mixes it with another kind:
    //   "levels/level07.json: level 7: predatorSpawners: brings in predators mixed with time-based; the
    //    first level of a kind has that kind alone"
    static std::vector<std::string> checkTeachingOrder(const GameCatalog& catalog);
};

} // namespace zeph
