#pragma once
// `zephrallo check-levels [DIR]`: reads and checks the designers' data the way the game would, so a
// designer sees every mistake at once instead of the game refusing to start.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace zeph {

struct GameCatalog;

// Checks that need more than the files themselves (the level points against the built terrain); run only when
// the files load cleanly. Each returned line is one error.
using TerrainCheck = std::function<std::vector<std::string>(const GameCatalog&)>;

// Loads `dir`, prints every error on its own line to `out`; on a clean load it checks that every gun can be
// bought by the level that needs it (GunEconomy), that the first level of each kind has that kind alone
// (LevelKinds) and runs `terrainCheck` (when given), printing their errors;
// it ends with one summary line:
// "assets OK: 8 levels, 6 animal kinds, 10 guns" or "assets refused: 3 errors". Returns 0 when clean, else 1.
int checkLevelsCommand(const std::string& dir, const TerrainCheck& terrainCheck, std::FILE* out);
// The folder the command checks: its DIR argument, else the game's own assets as a run finds them
// (--assets first; see GameFiles). Empty, after a line to `err` naming where it looked, when there is none.
std::string checkLevelsFolder(const std::string& dirArgument, const std::string& assetsFlag, std::FILE* err);

} // namespace zeph
