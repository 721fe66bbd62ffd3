#include "app/Options.h"

#include <CLI/CLI.hpp>

namespace zeph {

bool parseOptions(int argc, char** argv, Options& o, int& exitCode) {
    CLI::App app{"Zephrallo, a first-person hunting game"};
    auto* headless = app.add_flag("--headless", o.headless, "play without a window");
    app.add_flag("--fullscreen", o.fullscreen, "play in a window that fills the screen")->excludes(headless);
    auto* screenshot = app.add_option("--screenshot", o.screenshot,
                                      "save the window as a PNG file after --after seconds, then exit")
                           ->excludes(headless);
    app.add_option("--after", o.screenshotAfter, "seconds of play before the --screenshot is taken")
        ->check(CLI::NonNegativeNumber)
        ->needs(screenshot)
        ->capture_default_str();
    app.add_flag("--stats", o.stats, "print the frame times (median, 95th, 99th percentile, worst) at exit")
        ->excludes(headless);
    app.add_option(
        "--scene", o.scene,
        "scene to play (default: the scene of the --level's theme; without --level the demo level " +
            std::string(demoScene) + ")");
    auto* level = app.add_option("--level", o.level,
                                 "level number to play, in the scene of its theme unless --scene names one")
                      ->capture_default_str(); // the runner refuses a number that is no level
    app.add_option("--gun", o.gun, "gun number (the gun shop's slot, from 1) to play the level with")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--seed", o.seed, "seed of the random source")->capture_default_str();
    auto* seconds = app.add_option("--seconds", o.seconds,
                                   "longest play before the run stops (in a window: "
                                   "only when given)")
                        ->check(CLI::PositiveNumber)
                        ->capture_default_str();
    app.add_option("--data-dir", o.dataDir, "folder for saved files (default: the XDG data folder)");
    app.add_option("--assets", o.assets,
                   "folder of the game's data (default: beside the binary, else the installed share folder)");
    app.add_option("--script", o.script, "play this scenario (one command a line) instead of the demo run");
    app.add_flag("--quiet", o.quiet, "leave out the game's log lines");
    auto* check =
        app.add_subcommand("check-levels", "check the designers' data (levels, animals, guns, themes, "
                                           "rewards) and exit: 0 when clean, 1 with every fault listed");
    check->add_option("DIR", o.checkLevelsDir,
                      "assets folder (default: the game's own, found as --assets says)");
    auto* bake = app.add_subcommand("bake-navmesh", "bake the navigation tiles of every shipped level into "
                                                    "DIR (as the build does) and exit");
    bake->add_option("DIR", o.bakeNavmeshDir, "folder for the tile files")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help exits 0; a command line that does not parse is a usage fault, as an unknown level is.
        exitCode = app.exit(e) == 0 ? 0 : 2;
        return false;
    }
    o.levelChosen = level->count() > 0;
    o.secondsChosen = seconds->count() > 0;
    o.checkLevels = check->parsed();
    o.bakeNavmesh = bake->parsed();
    return true;
}

} // namespace zeph
