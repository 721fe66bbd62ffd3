#pragma once
// The demo level the command line plays headless: rolling ground about 200 m square with trees and rocks,
// the player at the start point, an escape point, the main camera, the HUD and two levels.
//
// Level 1 holds two waves of targets (a walking one and a grazing one that flee, one standing on three
// legs; an attacker that charges once alarmed and a jumping one), extras of the remaining start states
// (biting, charging, lying dead, running about), a spawner that sends a boar across every 5 s (up to its
// cap of living boars, and not after the level has ended) and a circling eagle. Level 2 is a running-loop
// level: three animals cross the map in turn, for ever; the first two are its targets.
#include "platform/core/Engine.h"
#include "scenes/LevelData.h"

#include <cstdint>

namespace zeph {

struct TestLevelOptions {
    std::uint32_t seed = 1;
    // Extra non-target animals in level 1, for load: even ones roam, odd ones flee to the escape point.
    int extraAnimals = 0;
    int level = 1;     // 1 or 2
    int timeLimit = 0; // seconds; level 1 becomes time-based when above 0
    // Level 1's spawner sends a new boar across every 5 s while fewer than its cap are alive (off for
    // steady-state measurements).
    bool spawner = true;
    // Bake the navigation mesh at the end of the build. Leave it off when the build runs as a scene of
    // the build list: the scene load bakes.
    bool bakeNavMesh = true;
};

// The animal kinds and the guns come from `catalog`, which must outlive the scene's build.
void buildTestLevel(Engine& engine, const GameCatalog& catalog, const TestLevelOptions& options);

} // namespace zeph
