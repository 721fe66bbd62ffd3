#include "desktop/WindowGame.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace zeph {

namespace fs = std::filesystem;

namespace {
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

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

WindowGameRun WindowGame::run(const std::vector<std::string>& args, const std::string& videoDriver) {
    std::vector<std::string> all{ZEPHRALLO_BINARY, "--quiet", "--data-dir", (dir_ / "data").string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The test's own settings replace those of the same name; Mesa's own leaks are not the game's.
    // An empty driver is a machine with no display at all: no driver named, no X or Wayland display.
    std::vector<std::string> env{"SDL_AUDIODRIVER=dummy"};
    if (!videoDriver.empty()) env.push_back("SDL_VIDEODRIVER=" + videoDriver);
    std::string asan = "ASAN_OPTIONS=detect_leaks=0";
    if (const char* a = std::getenv("ASAN_OPTIONS")) asan += std::string(":") + a;
    env.push_back(asan);
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        if (kv.rfind("SDL_VIDEODRIVER=", 0) == 0 || kv.rfind("SDL_AUDIODRIVER=", 0) == 0 ||
            kv.rfind("ASAN_OPTIONS=", 0) == 0)
            continue;
        if (videoDriver.empty() && (kv.rfind("DISPLAY=", 0) == 0 || kv.rfind("WAYLAND_DISPLAY=", 0) == 0))
            continue;
        env.push_back(kv);
    }
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    WindowGameRun r;
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        r.err = "cannot start the game";
        return r;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

} // namespace zeph
