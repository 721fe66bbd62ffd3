#pragma once
// The level scenes "Ingame_Forest", "Ingame_Snow" and "Ingame_Desert", built from the designers' data
// (see LevelData.h): the theme's terrain and weather, the player rig with its HUD, and one inactive object
// per level of the theme ("Level<n>") that the player body switches on for the level being played.
//
// A level object carries the referee with the level's fields, its fog and sky, its markers (start point,
// escape point, intro camera points), its waves as containers of animals, the running loop, the crossing
// and predator spawners and the victim. LevelManager.allLevels is as long as the highest level number of
// the whole catalogue; the elements of other themes' levels stay empty.
//
// Names below "Level<n>", for scripts and tests: "StartPoint", "EscapePoint", "Wave<k>" (k from 1),
// "NextWaveTrigger<k>" (tagged "NextWaveTrigger", inactive until wave k is up), "RunningLoop" with
// "LoopEntrance" and "LoopExit", "CrossingSpawner<k>", "PredatorSpawner<k>" with its "aiSpawnPoint",
// "Victim" with "VictimBody" and the shot target "VictimHit" (tagged "Victim"), "IntroCamera" with the
// markers "point_1", "point_2", "point_3". The weather objects "Leaves", "Snow" and "Dust" hang under the
// main camera.
#include "platform/core/Engine.h"
#include "scenes/LevelData.h"

#include <string>

namespace zeph {

// Builds the scene of `theme` from `catalog`, which must outlive the scene. Call inside an engine build (a
// scene load is one); the scene load bakes the navigation mesh.
void buildIngameScene(Engine& engine, const GameCatalog& catalog, const std::string& theme);

} // namespace zeph
