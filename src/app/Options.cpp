#include "app/Options.h"

#include <CLI/CLI.hpp>

namespace zeph {

bool parseOptions(int argc, char** argv, Options& o, int& exitCode) {
    CLI::App app{"Zephrallo, a first-person hunting game"};
    app.add_flag("--headless", o.headless, "play without a window");
    app.add_option("--scene", o.scene, "scene to play")->capture_default_str();
    app.add_option("--level", o.level, "level number of a level scene started on its own")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--gun", o.gun, "gun number of a level scene started on its own")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--seed", o.seed, "seed of the random source")->capture_default_str();
    app.add_option("--seconds", o.seconds, "longest play before the run stops")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--data-dir", o.dataDir, "folder for saved files (default: the XDG data folder)");
    app.add_option("--script", o.script, "play this scenario (one command a line) instead of the demo run");
    app.add_flag("--quiet", o.quiet, "print only the summary");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitCode = app.exit(e);
        return false;
    }
    return true;
}

} // namespace zeph
