#pragma once
// The designers' data in assets/: animal kinds, guns, the three themes, the coin reward table and one file
// per level. Everything is read and checked at once; an error names the file, the level (when there is
// one) and the field, and a catalogue with any error is not used at all.
//
// assets/
//   animals.json   {"animals": [{"name": "Whitetail deer", "length": 1.9, "height": 1.1, "width": 0.6,
//                                "walkSpeed": 4, "runSpeed": 11, "health": 50}, ...]}
//   guns.json      {"guns": [{"name": "...", "assault": false, "damage": 50, "price": 0, "neededFrom": 1,
//                             "magazine": 5, "accuracy": 80, "fireRate": 40, "zoom": 4}, ...]}
//                  one entry per gun slot, in slot order; "neededFrom" is the first level that asks for the
//                  gun's strength (see GunEconomy.h)
//   themes.json    {"themes": [{"name": "forest", ...ThemeData fields...}, ...]}  forest, snow and desert
//   rewards.json   {"LevelRewardvalues": [100, 150, ...]}  coins per level, index = level number - 1
//   levels/*.json  one LevelData each (any file name ending in .json; the "level" field is the number)
//
// Positions on the ground are [x, z] in metres (the height is the ground's); camera points are
// [x, height above the ground, z].
#include "animals/SpawnedAnimals.h"
#include "platform/core/Math.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zeph {

struct GroundPoint {
    float x = 0.0f;
    float z = 0.0f;
};

struct AnimalData {
    std::string kind;            // an AnimalKindData name
    std::string start = "idle";  // idle walk jump run dead eating idleLeftLeg attack directAttack
    std::string goal = "escape"; // escape attack toPoint none
    GroundPoint at;
    float yaw = 0.0f; // degrees
    bool target = true;
    std::optional<GroundPoint> toPoint; // goal toPoint: where it heads
    // Metres from the player at which it takes alarm; the controller's 40 when absent. A wary animal bolts
    // from farther off.
    std::optional<int> alertDistance;
};

struct WaveData {
    std::string name; // designer's label
    std::vector<AnimalData> animals;
    // Triggered levels, every wave after the first: the "NextWaveTrigger" volume that shows it.
    std::optional<GroundPoint> trigger;
    float triggerRadius = 4.0f;
};

struct RunningLoopData {
    GroundPoint entrance; // where the runners appear
    GroundPoint exit;     // where they run to
    float activateDelay = 4.0f;
    std::vector<AnimalData> animals; // in turn; "target" marks the counted ones
};

struct VictimData {
    std::string kind = "Whitetail deer";
    GroundPoint at;
    float timeOfHelp = 2.0f;
    float triggerRadius = 3.0f; // the bite volume around the body
};

// A predator spawner (AiAttack).
struct PredatorSpawnerData {
    std::string kind = "Grey wolf";
    GroundPoint at;
    float spawnDelay = 5.0f;
    int maxAlive = defaultMaxAlive; // living predators at once, 1 to mostAlive
};

// A spawner that sends copies of an animal from one point to another (AnimalSpawner).
struct CrossingSpawnerData {
    std::string kind = "Wild boar";
    GroundPoint from;
    GroundPoint to;
    int maxAlive = defaultMaxAlive; // living copies at once, 1 to mostAlive
};

struct IntroData {
    Vec3 point_1{0.0f};
    std::optional<Vec3> point_2;
    Vec3 point_3{0.0f};
    float timeOfCamAnim = 3.0f;
    bool stopAtLastCam = false;
};

struct FogData {
    bool enabled = true;
    glm::vec4 color{0.6f, 0.7f, 0.65f, 1.0f};
    std::string mode = "exponintialSquared"; // linear exponintial exponintialSquared
    float density = 0.006f;
};

struct LevelData {
    std::string file;  // where it was read from
    int level = 0;     // level number, 1-based
    std::string theme; // forest snow desert
    std::string levelDescription;
    // Kind flags and editor fields, as the referee names them.
    bool isTimeBasedLevel = false;
    bool isRunningLoopLevel = false;
    bool isTriggeredEnableLevel = false;
    bool isSaveVictimLevel = false;
    bool isInfraRedLevel = false;
    bool isJoyStickEnable = false;
    bool isArrowsEnable = false;
    bool dontShowLevelCamera = false;
    bool canAlertAnimal = true;
    int timeToComplete = 0; // seconds; time-based and rescue levels
    int totalTaregts = 0;   // rescue levels only
    int killRunningLoopAnimalsInt = 2;
    std::string waveHelpStr; // triggered levels
    GroundPoint startPoint;
    std::optional<GroundPoint> escapePoint; // required when any animal's goal is escape
    std::vector<WaveData> waves;
    std::optional<RunningLoopData> runningLoop; // running-loop levels
    std::optional<VictimData> victim;           // rescue levels
    std::vector<PredatorSpawnerData> predatorSpawners;
    std::vector<CrossingSpawnerData> crossingSpawners;
    std::optional<IntroData> intro; // required unless dontShowLevelCamera
    std::optional<FogData> fog;     // the theme's when absent
    std::optional<glm::vec4> sky;   // the theme's when absent
};

struct AnimalKindData {
    std::string name;       // shown in the scope
    float length = 1.0f;    // metres, nose to tail
    float height = 1.0f;    // metres, at the shoulder
    float width = 0.5f;     // metres (wing span for a bird)
    float walkSpeed = 0.0f; // metres per second
    float runSpeed = 0.0f;
    float health = 50.0f;
};

struct GunData {
    std::string name;
    bool assault = false; // an assault rifle, else a scoped sniper
    int damage = 50;      // body-shot damage
    int price = 0;        // coins in the shop
    int neededFrom = 0;   // the first level that asks for this gun's strength; 0: no level needs it
    // What the shop shows of it (all optional).
    int magazine = 0;  // rounds
    int accuracy = 0;  // percent
    int fireRate = 0;  // rounds a minute
    float zoom = 0.0f; // the scope's magnification
};

struct ThemeData {
    std::string name;  // forest snow desert
    std::string scene; // "Ingame_Forest" ...
    glm::vec4 groundColor{0.35f, 0.5f, 0.25f, 1.0f};
    glm::vec4 sky{0.55f, 0.7f, 0.85f, 1.0f};
    FogData fog;
    std::string weather; // the weather object's kind: "leaves", "snow", "dust"
    // Terrain: a square of `size` metres centred on the origin, hills up to `hills` metres high, shaped by
    // `seed`; `trees` and `rocks` obstacles placed by the same seed away from every level's points.
    float size = 200.0f;
    float hills = 1.5f;
    unsigned seed = 1;
    int trees = 60;
    int rocks = 30;
};

// The ranges every count, size and time of the designers' data must lie in, checked when the files are read
// and before anything is built: beyond them the game would not play at 60 frames a second, run out of
// memory or take minutes to load. Measured: the simulation of 1,000 animals costs 5 ms a frame
// (bench/bench_frame.cpp), so 150 leave a wide margin; the drawing grows with the terrain and its scenery,
// about three times the shipped themes' cost at 500 m with 500 trees and 500 rocks. Times are seconds,
// lengths metres.
struct DataLimits {
    // A theme's square: its grid of height samples every 2 m, its navigation tiles and its scenery.
    static constexpr float smallestTheme = 50.0f;
    static constexpr float largestTheme = 500.0f;
    static constexpr float highestHills = 50.0f;
    static constexpr int mostTrees = 500;
    static constexpr int mostRocks = 500;
    // Animal kinds: a body from a hare to a mammoth, speeds below a car's on a highway.
    static constexpr float largestAnimal = 20.0f; // length, height and width
    static constexpr float fastestAnimal = 40.0f; // walkSpeed and runSpeed, metres per second
    static constexpr float mostHealth = 100000.0f;
    // Guns and coins: sums of these stay far inside an int.
    static constexpr int mostDamage = 100000;
    static constexpr int highestPrice = 10000000;
    static constexpr int largestReward = 1000000;
    // Levels.
    static constexpr int highestLevel = 500;
    static constexpr int mostWaves = 20;
    static constexpr int mostAnimalsPerWave = 40;
    static constexpr int mostAnimalsPerLevel = 150; // every wave and the running loop together
    static constexpr int mostSpawners = 8;          // predator spawners, and crossing spawners, each
    static constexpr float longestTime = 3600.0f;   // timeToComplete, delays, the intro's legs
    static constexpr float shortestSpawnDelay = 1.0f;
    static constexpr float widestTrigger = 50.0f;  // radius of a trigger volume
    static constexpr float highestCamera = 500.0f; // an intro point above the ground
    static constexpr float densestFog = 1.0f;
    static constexpr int farthestAlert = 500; // an animal's alarm distance, metres
};

struct GameCatalog {
    std::vector<AnimalKindData> animals;
    std::vector<GunData> guns; // by slot
    std::vector<ThemeData> themes;
    std::vector<int> LevelRewardvalues;
    std::map<int, LevelData> levels; // by level number
    std::string assetsDir; // the folder the data was read from (the built-in configuration is in it)

    const AnimalKindData* animal(const std::string& name) const;
    const ThemeData* theme(const std::string& name) const;
    const LevelData* level(int number) const;
    // The levels of one theme, by number.
    std::vector<const LevelData*> levelsOf(const std::string& theme) const;
};

// Reads and checks the whole of `assetsDir`. On success `out` holds everything and the result is empty; on
// failure `out` is left untouched and every error found is returned, one line each:
//   "<file>: level <n>: <field>: <what is wrong>" (or "<file>: <field>: ..." outside a level file).
std::vector<std::string> loadGameCatalog(const std::string& assetsDir, GameCatalog& out);

} // namespace zeph
