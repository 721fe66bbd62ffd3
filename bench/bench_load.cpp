// How long each shipped level takes from the start of its scene load to the end of its first frame, and
// how much memory a headless run of the busiest level needs at its peak.
//
// Load: for every level of the catalogue, the scene of its theme is loaded as the menu loads it (data
// read, terrain, navigation mesh bake, objects) and one frame of 1/60 s runs: once with nothing kept (the
// bake runs), once with the tiles in the cache folder only, then a few times with them kept in memory,
// whose median is printed with the bake's share. The catalogue's own load (every file of assets/, read and
// checked) is timed once on its own, since the game reads it once per process.
//
// Memory: the game binary of this build plays the busiest level (the most animals and spawners) headless
// for 60 s as a child process; its peak resident set (getrusage of the children) is printed in MiB.
//
//   bench_load [--runs N] [--seconds S] [--binary PATH] [--no-memory]
#include "app/GameFiles.h"
#include "menu/LevelSelection.h"
#include "menu/UpgradeGuns.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavMesh.h"
#include "player/playercontroller.h"
#include "scenes/LevelData.h"
#include "scenes/SceneCatalog.h"

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float frameTime = 1.0f / 60.0f;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    std::size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : 0.5 * (v[mid - 1] + v[mid]);
}

struct LoadTimes {
    double load = 0.0;  // the scene load: its build and the bake, ms
    double bake = 0.0;  // of which the navigation mesh bake, ms
    double frame = 0.0; // the first frame, ms
    double total() const { return load + frame; }
};

// One load of the level's scene in a fresh engine, as the menu starts a level: the level number and gun
// left in the process-wide values, then the scene of its theme.
LoadTimes loadOnce(const zeph::GameCatalog& catalog, const zeph::LevelData& level, const std::string& scene) {
    zeph::Random::seed(1);
    zeph::playercontroller::cameFromMenu = true;
    zeph::LevelSelection::levelNumber = level.level;
    zeph::UpgradeGuns::gunIndex = 0;

    zeph::Engine engine;
    engine.setBuildList(zeph::sceneBuildList(catalog, zeph::SceneSettings{}));
    LoadTimes t;
    auto start = Clock::now();
    engine.loadScene(scene);
    t.load = millisecondsSince(start);
    t.bake = zeph::NavMesh::get().lastBakeMilliseconds();
    start = Clock::now();
    engine.frame(frameTime);
    t.frame = millisecondsSince(start);
    zeph::Log::clear();
    return t;
}

// The level with the most animals: wave animals, running-loop animals, the victim and one per spawner.
const zeph::LevelData* busiestLevel(const zeph::GameCatalog& catalog) {
    const zeph::LevelData* busiest = nullptr;
    std::size_t most = 0;
    for (const auto& [number, level] : catalog.levels) {
        std::size_t n =
            level.predatorSpawners.size() + level.crossingSpawners.size() + (level.victim ? 1 : 0);
        for (const auto& wave : level.waves)
            n += wave.animals.size();
        if (level.runningLoop) n += level.runningLoop->animals.size();
        if (!busiest || n > most) {
            busiest = &level;
            most = n;
        }
    }
    return busiest;
}

// The game binary beside this one, in the same build folder.
std::string siblingBinary() {
    fs::path here = zeph::GameFiles::binaryDir();
    return here.empty() ? std::string("zephrallo") : (here / "zephrallo").string();
}

// Plays `level` headless for `seconds` in a child process with a fresh data folder and returns the child's
// peak resident set in KiB, or a negative number when it could not run.
long peakOfHeadlessRun(const std::string& binary, int level, double seconds) {
    char pattern[] = "/tmp/zephrallo-bench-load-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return -1;
    const fs::path dir = made;
    std::vector<std::string> args{binary,
                                  "--headless",
                                  "--quiet",
                                  "--level",
                                  std::to_string(level),
                                  "--seconds",
                                  std::to_string(seconds),
                                  "--data-dir",
                                  (dir / "data").string()};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, (dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    long peak = -1;
    if (spawned == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            rusage usage{};
            getrusage(RUSAGE_CHILDREN, &usage);
            peak = usage.ru_maxrss; // KiB on Linux; the largest of the children waited for: this one
        } else {
            std::fprintf(stderr, "the headless run failed (status %d); its errors are in %s\n", status,
                         (dir / "stderr.txt").c_str());
            return -1;
        }
    } else {
        std::fprintf(stderr, "cannot start %s\n", binary.c_str());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return peak;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 3;
    double seconds = 60.0;
    std::string binary = siblingBinary();
    bool noMemory = false;
    CLI::App app{"Load time of every shipped level and the peak memory of a headless run"};
    app.add_option("--runs", runs, "loads per level; the median is shown")->check(CLI::PositiveNumber);
    app.add_option("--seconds", seconds, "seconds of play of the memory run")->check(CLI::PositiveNumber);
    app.add_option("--binary", binary, "the game binary of the memory run")->capture_default_str();
    app.add_flag("--no-memory", noMemory, "skip the memory run");
    CLI11_PARSE(app, argc, argv);

    zeph::Log::setEcho(false);
    zeph::GameCatalog catalog;
    auto start = Clock::now();
    if (int fault = zeph::GameFiles::loadCatalog("", catalog, stderr)) return fault;
    double dataMs = millisecondsSince(start);
    std::printf("catalogue of %zu levels read and checked in %.1f ms\n\n", catalog.levels.size(), dataMs);

    // Baked navigation tiles are kept in memory and in a cache folder (a fresh one here): the first load
    // of a level bakes, a load in a new process reads the cache file, a load again in the same process
    // reuses what memory kept. The median columns are of those last loads.
    char cachePattern[] = "/tmp/zephrallo-bench-navcache-XXXXXX";
    const char* cacheDir = mkdtemp(cachePattern);
    zeph::NavMesh::cacheFolder = cacheDir ? cacheDir : "";
    std::printf("%-5s  %-14s  %10s  %10s  %10s  %10s  %11s  %10s\n", "level", "scene", "baked ms", "file ms",
                "load ms", "of it bake", "1st frame", "total ms");
    double worst = 0.0, worstCold = 0.0;
    for (const auto& [number, level] : catalog.levels) {
        const zeph::ThemeData* theme = catalog.theme(level.theme);
        if (!theme) continue; // the catalogue refuses such a level
        if (cacheDir) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(cacheDir, ec))
                fs::remove(entry.path(), ec);
        }
        zeph::NavMesh::forgetKeptBakes();
        const LoadTimes cold = loadOnce(catalog, level, theme->scene);
        zeph::NavMesh::forgetKeptBakes();
        const LoadTimes fromFile = loadOnce(catalog, level, theme->scene);
        worstCold = std::max(worstCold, cold.total());
        std::vector<double> load, bake, frame, total;
        for (int i = 0; i < runs; ++i) {
            LoadTimes t = loadOnce(catalog, level, theme->scene);
            load.push_back(t.load);
            bake.push_back(t.bake);
            frame.push_back(t.frame);
            total.push_back(t.total());
        }
        worst = std::max(worst, median(total));
        std::printf("%-5d  %-14s  %10.1f  %10.1f  %10.1f  %10.1f  %11.1f  %10.1f\n", number,
                    theme->scene.c_str(), cold.total(), fromFile.total(), median(load), median(bake),
                    median(frame), median(total));
        std::fflush(stdout);
    }
    std::printf(
        "slowest level: %.1f ms from load to first frame, %.1f ms when it bakes (aim: under 500 ms)\n", worst,
        worstCold);
    if (cacheDir) {
        std::error_code ec;
        fs::remove_all(cacheDir, ec);
    }
    zeph::NavMesh::cacheFolder.clear();

    if (noMemory) return 0;
    const zeph::LevelData* busiest = busiestLevel(catalog);
    if (!busiest) return 0;
    std::printf("\npeak memory of a %.0f s headless run of level %d (the busiest) ...\n", seconds,
                busiest->level);
    std::fflush(stdout);
    long peakKiB = peakOfHeadlessRun(binary, busiest->level, seconds);
    if (peakKiB < 0) return 1;
    std::printf("peak resident set: %.1f MiB\n", static_cast<double>(peakKiB) / 1024.0);
    return 0;
}
