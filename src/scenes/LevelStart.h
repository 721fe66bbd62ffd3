#pragma once
// Starting a level the one way the game does it: the level number goes where level selection leaves it,
// the scene of the level's theme is loaded by name, and the gun shop's slot (UpgradeGuns::gunIndex) is
// the gun in hand. The outcome page's NEXT and RETRY and the command line's --level come through
// startLevel; the menu's level selection loads the same scene by its button's theme.
#include "platform/core/Engine.h"

#include <string>

namespace zeph {

struct GameCatalog;

// The scene of level `number`'s theme; empty when the data has no such level or theme.
std::string levelScene(const GameCatalog& catalog, int number);

// The level after `number` in the data (the next higher number there), or 0 after the last one.
int levelAfter(const GameCatalog& catalog, int number);

// Plays level `number` as level selection starts it: LevelSelection::levelNumber := number, the level
// scene takes gun and level from the menu's choices, and the scene of its theme loads (at once outside
// every callback, else when the callback returns). False, with a log line, when the data has no such
// level or the build list no such scene; nothing changes then.
bool startLevel(Engine& engine, const GameCatalog& catalog, int number);

// The outcome page's NEXT / RETRY: after a completed level the next level of the data (the menu after the
// last one), after a failed one the same level again, each with the gun in hand. Does nothing while no
// outcome page is open.
void playOnAfterOutcome(Engine& engine, const GameCatalog& catalog);

} // namespace zeph
