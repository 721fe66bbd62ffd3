/*
 * Builds a temporary assets folder on disk, supplies ready-made level JSON to put in it, and loads
 * it through the game's own loadGameCatalog. A test creates an AssetFolder, takes a level from one
 * of the builders, changes it as json, writes it below levels/ and then loads or checks the
 * folder. That levels folder starts empty, so a test has to write the levels it needs. Two helpers
 * serve tests of printed output: one collects what a command writes, the other builds the text a
 * refusal should give.
 */
#pragma once
// A scratch copy of the shipped assets for one test. The shipped levels are replaced by small levels of the
// test's own, so a test mutates a known level and does not depend on what the designers have written.
#include "ShippedCatalog.h"
#include "scenes/LevelData.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace zeph::test {

using json = nlohmann::json;

// A level of every common kind's needs: two waves, an escape point and an intro, all inside the terrain.
inline json baseLevel(int number = 1) {
    // Parsed anew on each call, so a test can change its level without touching anyone else's.
    json l = json::parse(R"({
        "level": 1,
        "theme": "forest",
        "levelDescription": "Hunt the deer and the boar.",
        "isJoyStickEnable": true,
        "startPoint": [0, -40],
        "escapePoint": [60, 60],
        "intro": {"point_1": [0, 8, -50], "point_3": [10, 3, 10], "timeOfCamAnim": 4},
        "waves": [
            {"name": "deer", "animals": [
                {"kind": "Whitetail deer", "at": [10, 20], "yaw": 90, "start": "eating"},
                {"kind": "Whitetail deer", "at": [-12, 25], "goal": "none"},
                {"kind": "Wild boar", "at": [5, 30], "target": false}
            ]},
            {"name": "boar", "animals": [
                {"kind": "Wild boar", "at": [20, -5], "start": "walk", "goal": "toPoint", "toPoint": [30, 0]}
            ]}
        ]
    })");
    l["level"] = number;
    return l;
}

// The one wave holds no animals of its own; the wolves come from the predator spawner.
inline json rescueLevel(int number) {
    json l = json::parse(R"({
        "level": 1,
        "theme": "snow",
        "isSaveVictimLevel": true,
        "isTimeBasedLevel": true,
        "dontShowLevelCamera": true,
        "timeToComplete": 60,
        "totalTaregts": 3,
        "startPoint": [0, 0],
        "victim": {"kind": "Whitetail deer", "at": [5, 5], "timeOfHelp": 2},
        "predatorSpawners": [{"kind": "Grey wolf", "at": [40, 40], "spawnDelay": 5, "maxAlive": 4}],
        "waves": [{"name": "wolves", "animals": []}]
    })");
    l["level"] = number;
    return l;
}

// Has no waves at all: the animals belong to the loop and start at its entrance, two units apart.
inline json runningLoopLevel(int number) {
    json l = json::parse(R"({
        "level": 1,
        "theme": "desert",
        "isRunningLoopLevel": true,
        "isTimeBasedLevel": true,
        "timeToComplete": 90,
        "dontShowLevelCamera": true,
        "startPoint": [0, 0],
        "escapePoint": [90, 0],
        "runningLoop": {"entrance": [-60, 30], "exit": [60, 30], "activateDelay": 4, "animals": [
            {"kind": "Whitetail deer", "at": [-60, 30], "start": "run"},
            {"kind": "Wild boar", "at": [-60, 32], "start": "run", "target": false},
            {"kind": "Shiras moose", "at": [-60, 34], "start": "run"}
        ]}
    })");
    l["level"] = number;
    return l;
}

inline json triggeredLevel(int number) {
    // Built on baseLevel because the trigger goes on waves[1], which that level has.
    json l = baseLevel(number);
    l["isTriggeredEnableLevel"] = true;
    l["waveHelpStr"] = "Walk to the clearing";
    l["waves"][1]["trigger"] = json::array({15, 0});
    return l;
}

// What a command printed to the file it was handed, and its exit code.
struct CommandOutput {
    int code = -1;
    std::string output;
};

inline CommandOutput captureOutput(const std::function<int(std::FILE*)>& command) {
    CommandOutput run;
    std::FILE* out = std::tmpfile();
    run.code = command(out);
    // The position stands at the end after the command's writes, and a stream used for both needs
    // a reposition between writing and reading.
    std::rewind(out);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0)
        run.output.append(buffer, n);
    std::fclose(out);
    return run;
}

// All that check-levels prints when it refuses the data for these errors.
inline std::string refusedOutput(const std::vector<std::string>& errors) {
    // Errors "a" and "b" give the lines a, b and "assets refused: 2 errors"; a single error takes
    // the singular.
    std::string expected;
    for (const auto& e : errors)
        expected += e + "\n";
    return expected + "assets refused: " + std::to_string(errors.size()) +
           (errors.size() == 1 ? " error\n" : " errors\n");
}

class AssetFolder {
public:
    AssetFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zephrallo-assets-XXXXXX").string();
        // mkdtemp fills in the X's inside the string itself, so the path is taken from pattern
        // only after the call. Each folder gets a unique name, so tests running side by side do
        // not share files.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temp folder");
        dir_ = pattern;
        for (const char* name : {"animals.json", "guns.json", "themes.json", "rewards.json"})
            std::filesystem::copy_file(shippedAssetsDir() + "/" + name, dir_ / name);
        std::filesystem::create_directory(dir_ / "levels");
    }
    ~AssetFolder() {
        // The error_code form does not throw on a file system error. An exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // The folder has one owner. A copy would delete it while the other object still used it.
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    std::string dir() const { return dir_.string(); }
    std::filesystem::path path(const std::string& relative) const { return dir_ / relative; }

    json read(const std::string& relative) const {
        std::ifstream in(path(relative));
        return json::parse(in);
    }
    void write(const std::string& relative, const json& j) const { writeText(relative, j.dump(2)); }
    // Takes raw text so that a test can also write a file that is not the JSON the game expects.
    // The unnamed stream closes at the end of the statement, so the text is in the file before a
    // load follows.
    void writeText(const std::string& relative, const std::string& text) const {
        std::ofstream(path(relative), std::ios::binary | std::ios::trunc) << text;
    }

    std::vector<std::string> load(GameCatalog& out) const { return loadGameCatalog(dir(), out); }
    std::vector<std::string> load() const {
        GameCatalog c;
        return load(c);
    }

private:
    std::filesystem::path dir_;
};

} // namespace zeph::test
