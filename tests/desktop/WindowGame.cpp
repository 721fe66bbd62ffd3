#include "desktop/WindowGame.h"

#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace zeph {

namespace fs = std::filesystem;

WindowGame::WindowGame() {
    char pattern[] = "/tmp/zephrallo-window-XXXXXX";
    const char* made = mkdtemp(pattern);
    dir_ = made ? made : "/tmp";
}

WindowGame::~WindowGame() {
    std::error_code ec;
    if (dir_ != "/tmp") fs::remove_all(dir_, ec);
}

fs::path WindowGame::artifacts() {
    fs::path p = fs::path(ZEPHRALLO_BINARY).parent_path() / "tests" / "desktop" / "artifacts";
    fs::create_directories(p);
    return p;
}

std::string WindowGame::script(const std::string& name) {
    return (fs::path(ZEPHRALLO_SOURCE_DIR) / "tests" / "desktop" / "scripts" / name).string();
}

WindowGameRun WindowGame::run(const std::vector<std::string>& args, const std::string& videoDriver,
                              const std::vector<std::string>& environment) {
    std::vector<std::string> all{ZEPHRALLO_BINARY, "--quiet", "--data-dir", (dir_ / "data").string()};
    all.insert(all.end(), args.begin(), args.end());
    // The test's own settings replace those of the same name; the sanitizers' other settings (the leak
    // check's suppressions for Mesa's driver) pass through as they are.
    // An empty driver is a machine with no display at all: no driver named, no X or Wayland display.
    std::vector<std::string> env{"SDL_AUDIODRIVER=dummy"};
    if (!videoDriver.empty()) env.push_back("SDL_VIDEODRIVER=" + videoDriver);
    env.insert(env.end(), environment.begin(), environment.end());
    auto given = [&](const std::string& kv) {
        for (const auto& e : environment)
            if (kv.compare(0, e.find('=') + 1, e, 0, e.find('=') + 1) == 0) return true;
        return false;
    };
    // The leak checker's tracer thread crashes now and then at the exit of a window run, while it stops
    // Mesa's rasterizer threads ("Tracer caught signal 11", before any leak is looked at). Window runs are
    // checked without it; the renderer's and the game's code are leak-checked by the in-process and headless
    // tests.
    if (!given("ASAN_OPTIONS=")) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                      "detect_leaks=0");
    }
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        if (given(kv) || kv.rfind("ASAN_OPTIONS=", 0) == 0) continue;
        if (kv.rfind("SDL_VIDEODRIVER=", 0) == 0 || kv.rfind("SDL_AUDIODRIVER=", 0) == 0) continue;
        if (videoDriver.empty() && (kv.rfind("DISPLAY=", 0) == 0 || kv.rfind("WAYLAND_DISPLAY=", 0) == 0))
            continue;
        env.push_back(kv);
    }
    return test::runGame(all, dir_, env);
}

} // namespace zeph
