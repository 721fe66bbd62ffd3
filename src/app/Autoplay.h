#pragma once
// `zephrallo autoplay [--level N | --all] [--seed N] [--gun N]`: the bot (src/app/bot) plays levels
// headless through the touch screen, one row a level: outcome, seconds of play, shots, hits, head shots
// and the coins the outcome page paid. Every level starts in a fresh data folder of its own, as a
// first-time player who went straight to it, so one level's result never depends on another's.
#include "app/Options.h"
#include "app/bot/Bot.h"

#include <cstdio>

namespace zeph {

struct GameCatalog;

struct AutoplayRow {
    int level = 0;
    Bot::Tally tally;
};

// Plays level `level` of the catalogue with the bot; the row says how it went ("unplayable" when the
// level could not be set up).
AutoplayRow autoplayLevel(const GameCatalog& catalog, const Options& options, int level);

// The command: the rows printed to `out` as each level ends; 0 when every level was won, 1 when one was
// not, 2 when --level names no level.
int autoplayCommand(const GameCatalog& catalog, const Options& options, std::FILE* out);

} // namespace zeph
