#pragma once
// Runs the game binary for the window tests: in its own data folder, with SDL's video driver of the test
// (the off-screen one draws through Mesa without a display), silent audio, and the output kept.
#include "GameProcess.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zeph {

using WindowGameRun = test::GameRun;

class WindowGame {
public:
    WindowGame();
    ~WindowGame();
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    // The binary with `args` after "--quiet --data-dir DIR", SDL_VIDEODRIVER set to `videoDriver` (empty: a
    // machine with no display at all, no driver named and no X or Wayland display).
    // `environment` entries ("NAME=VALUE") replace the test's own of the same name.
    WindowGameRun run(const std::vector<std::string>& args, const std::string& videoDriver = "offscreen",
                      const std::vector<std::string>& environment = {});

    const std::filesystem::path& dir() const { return dir_; }
    // Where the pictures the tests take are kept for a look afterwards (under the build folder).
    static std::filesystem::path artifacts();
    // A script of tests/desktop/scripts.
    static std::string script(const std::string& name);

private:
    std::filesystem::path dir_;
};

} // namespace zeph
