/*
 * Plays levels with a bot in the player's place and turns each result into a printed row and a
 * part of the exit code. autoplayCommand checks the gun and level numbers first, then calls
 * autoplayLevel for each level in turn. That builds an engine and a bot of its own and alternates
 * bot steps with engine frames until the bot finishes, the engine quits or the frame limit is
 * reached.
 */
#include "app/Autoplay.h"

#include "app/FreshDataFolder.h"
#include "app/HeadlessRunner.h"
#include "platform/core/Engine.h"
#include "platform/input/ScriptedInput.h"
#include "scenes/GunEconomy.h"
#include "scenes/LevelData.h"

namespace zeph {

namespace {
// A fixed step keeps a level's course apart from the machine's speed; at this step the 450 s below
// come to about 27,000 frames.
constexpr float frameTime = 1.0f / 60.0f;
// Real seconds after which a level the bot has not closed is given up: its own limit comes first.
constexpr double frameLimit = 450.0 / frameTime;

void printHeader(std::FILE* out) {
    std::fprintf(out, "%-6s %-10s %7s %6s %5s %5s %6s\n", "level", "outcome", "time", "shots", "hits", "head",
                 "coins");
}

void printRow(std::FILE* out, const AutoplayRow& row) {
    const Bot::Tally& t = row.tally;
    std::fprintf(out, "%-6d %-10s %6.1fs %6d %5d %5d %6d\n", row.level, t.outcome.c_str(), t.seconds, t.shots,
                 t.hits, t.headShots, t.coins);
    // Flushed row by row, so a finished level shows at once even when out is a file or a pipe.
    std::fflush(out);
}
} // namespace

AutoplayRow autoplayLevel(const GameCatalog& catalog, const Options& options, int level) {
    AutoplayRow row;
    row.level = level;
    // Holds for both early returns below; the bot's tally replaces it once the level has been
    // played.
    row.tally.outcome = "unplayable";
    FreshDataFolder folder;
    if (folder.path().empty()) return row;
    Options o = options;
    o.headless = true;
    o.level = level;
    o.levelChosen = true;
    o.scene.clear();
    o.script.clear();
    o.dataDir = folder.path();
    // A player who has played the levels in order owns the gun each level is made for, and plays it.
    if (!options.gunChosen && !catalog.guns.empty())
        o.gun = static_cast<int>(GunEconomy::gunFor(catalog, level)) + 1;
    Engine engine;
    if (HeadlessRunner::setUp(engine, catalog, o, "autoplay", nullptr, nullptr, false) != 0) return row;
    ScriptedInput& input = ScriptedInput::install();
    Bot bot(engine, input);
    if (options.autoplayTrace) {
        bot.trace = stderr;
        std::fprintf(stderr, "level %d, seed %u, gun %d\n", level, o.seed, o.gun);
    }
    for (long frame = 0; frame < static_cast<long>(frameLimit) && !bot.finished() && !engine.hasQuit();
         ++frame) {
        // The bot acts on what the previous frame left, before the next frame runs, so its input
        // is there for that frame.
        bot.step();
        engine.frame(frameTime);
    }
    row.tally = bot.tally();
    // The bot reached no verdict: the frame limit or a quit ended the loop.
    if (row.tally.outcome.empty()) row.tally.outcome = "unfinished";
    HeadlessRunner::saveAtExit();
    return row;
}

int autoplayCommand(const GameCatalog& catalog, const Options& options, std::FILE* out) {
    const auto guns = static_cast<int>(catalog.guns.size());
    // Slots count from 1. A catalogue without guns waives only the upper bound, so slot 0 is
    // refused even then.
    if (options.gun < 1 || (guns > 0 && options.gun > guns)) {
        std::fprintf(stderr, "autoplay --gun %d: no gun slot %d (slots 1 to %d)\n", options.gun, options.gun,
                     guns);
        return HeadlessRunner::usageFault;
    }
    std::vector<int> levels;
    if (options.autoplayAll) {
        for (const auto& [number, data] : catalog.levels)
            levels.push_back(number);
    } else {
        if (!catalog.level(options.level)) {
            std::fprintf(stderr, "autoplay: no level %d\n", options.level);
            return HeadlessRunner::usageFault;
        }
        levels.push_back(options.level);
    }
    printHeader(out);
    int lost = 0;
    for (int level : levels) {
        const AutoplayRow row = autoplayLevel(catalog, options, level);
        printRow(out, row);
        // "unplayable" and "unfinished" count as lost too; with 2 of 8 lost the summary says 6 of
        // 8 and the command returns 1.
        if (row.tally.outcome != "complete") ++lost;
    }
    if (levels.size() > 1) std::fprintf(out, "won %zu of %zu\n", levels.size() - lost, levels.size());
    return lost == 0 ? 0 : 1;
}

} // namespace zeph
