// The designers' data reader and its checks, through the entry the game and check-levels use. The input is
// one file of an assets folder: its first line names the file ("levels/level01.json", "themes.json", ...;
// anything else stands for a level file), the rest is its text. The other files are the shipped ones, copied
// once into a scratch folder. A load either refuses with one line per error or gives a catalogue whose every
// count and size lies within DataLimits.
#include "platform/core/Log.h"
#include "scenes/LevelData.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

const char* const dataFiles[] = {"animals.json", "guns.json", "themes.json", "rewards.json"};

fs::path shippedAssets() {
    if (const char* dir = std::getenv("ZEPHRALLO_ASSETS")) return dir;
    return fs::path(ZEPHRALLO_SOURCE_DIR) / "assets";
}

struct Scratch {
    fs::path dir;
    Scratch() {
        dir = fs::temp_directory_path() / ("zephrallo-fuzz-levels-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "levels");
        for (const char* name : dataFiles)
            fs::copy_file(shippedAssets() / name, dir / name);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void write(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));
}

void check(bool ok) {
    if (!ok) std::abort();
}

void checkWithinLimits(const zeph::GameCatalog& c) {
    using L = zeph::DataLimits;
    for (const auto& t : c.themes) {
        check(t.size >= L::smallestTheme && t.size <= L::largestTheme);
        check(t.trees >= 0 && t.trees <= L::mostTrees && t.rocks >= 0 && t.rocks <= L::mostRocks);
    }
    for (const auto& [number, l] : c.levels) {
        check(number >= 1 && number <= L::highestLevel);
        check(l.waves.size() <= std::size_t(L::mostWaves));
        std::size_t animals = l.runningLoop ? l.runningLoop->animals.size() : 0;
        for (const auto& w : l.waves) {
            check(w.animals.size() <= std::size_t(L::mostAnimalsPerWave));
            animals += w.animals.size();
        }
        check(animals <= std::size_t(L::mostAnimalsPerLevel));
        check(l.predatorSpawners.size() <= std::size_t(L::mostSpawners));
        for (const auto& s : l.predatorSpawners)
            check(s.spawnDelay >= L::shortestSpawnDelay && s.spawnDelay <= L::longestTime);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zeph::Log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto newline = input.find('\n');
    std::string name(input.substr(0, newline == std::string_view::npos ? 0 : newline));
    std::string_view text = newline == std::string_view::npos ? input : input.substr(newline + 1);
    bool dataFile = false;
    for (const char* f : dataFiles)
        dataFile = dataFile || name == f;
    const fs::path target = scratch.dir / (dataFile ? name : std::string("levels/level01.json"));

    write(target, text);
    zeph::GameCatalog catalog;
    const auto errors = zeph::loadGameCatalog(scratch.dir.string(), catalog);
    if (errors.empty()) checkWithinLimits(catalog);
    for (const auto& e : errors)
        check(!e.empty() && e.find('\n') == std::string::npos);

    // Back to the shipped file for the next input.
    if (dataFile)
        fs::copy_file(shippedAssets() / name, target, fs::copy_options::overwrite_existing);
    else
        fs::remove(target);
    return 0;
}
