#pragma once
// Scenes of the build list whose real build is still to come ("loading", "MainMenu").
//
// The loading scene is an empty scene with the main camera. The menu stands in with one page: the game's
// name, the level the player last chose and a PLAY button that starts it in the scene of its theme, so a
// player who pressed home in a level is not left looking at an empty sky. Both say in the log that they are
// stand-ins.
#include "platform/core/Engine.h"

#include <string>

namespace zeph {

struct GameCatalog;

void buildPlaceholderScene(Engine& engine, const std::string& name);
void buildMenuStandIn(Engine& engine, const GameCatalog& catalog);

// The level the stand-in menu's PLAY starts: the one level selection left, else the highest open level,
// kept to the levels of the data (0 when the data has none).
int standInMenuLevel(const GameCatalog& catalog);

} // namespace zeph
