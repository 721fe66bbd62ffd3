#pragma once
// The command line of the game.
#include <string>

namespace zeph {

struct Options {
    bool headless = true;
    std::string scene = "TestLevel";
    unsigned seed = 1;
    float seconds = 240.0f; // of play, when the level does not end before
    std::string dataDir;    // empty: the XDG default
    bool quiet = false;     // only the summary
};

// Parses the arguments; returns false (after printing help or the error) when the game should not run,
// with the exit code in `exitCode`.
bool parseOptions(int argc, char** argv, Options& options, int& exitCode);

} // namespace zeph
