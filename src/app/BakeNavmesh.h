#pragma once
// `zephrallo bake-navmesh DIR`: bakes the navigation tiles of every shipped level (and the demo level) as a
// default run loads them, and saves them in DIR, one file per bake. The build runs it, so that a player's
// very first load reads its tiles instead of baking them; the files are keyed by a digest of what the bake
// read, so a level changed since is simply baked again in play.
#include <cstdio>
#include <string>

namespace zeph {

struct GameCatalog;

// Earlier files in `dir` (navmesh-*.bin) are removed first, so that none of a changed level stays behind.
// Prints one line per scene and a summary to `out`; returns 0 when every scene baked, else 1.
int bakeNavmeshCommand(const GameCatalog& catalog, const std::string& dir, std::FILE* out);

} // namespace zeph
