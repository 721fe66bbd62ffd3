#pragma once
// Runs the game binary as a child process for the end-to-end tests, without a shell: its arguments as given,
// stdout and stderr caught in files of a folder, then waits for it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace zeph::test {

struct GameRun {
    int code = -1; // the exit code, or 128 + the signal
    std::string out;
    std::string err;
    bool saidOut(const std::string& part) const { return out.find(part) != std::string::npos; }
    bool saidErr(const std::string& part) const { return err.find(part) != std::string::npos; }
};

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// `args[0]` is the program. `environment` empty: this process's own. Output goes to `dir`.
inline GameRun runGame(const std::vector<std::string>& args, const std::filesystem::path& dir,
                       const std::vector<std::string>& environment = {}) {
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::filesystem::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    GameRun r;
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environment.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        r.err = "cannot start " + args.front();
        return r;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

} // namespace zeph::test
