#include "scenes/ThemeTerrain.h"

#include "platform/core/Log.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

namespace zeph {

namespace {

constexpr float gridSpacing = 2.0f;    // metres between height samples
constexpr float edgeMargin = 6.0f;     // scenery keeps this far inside the square
constexpr float pointClearance = 6.0f; // around animals, spawners, markers
constexpr float startClearance = 10.0f;
constexpr float lineClearance = 3.0f; // either side of a sight or running line
constexpr float onMeshDistance = 1.5f;
constexpr float twoPi = 6.2831853f;

std::uint64_t splitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Uniform in [0, 1), from the seed and a slot, the same on every platform.
float unit(unsigned seed, unsigned slot) {
    return static_cast<float>(splitMix((static_cast<std::uint64_t>(seed) << 32) | slot) >> 40) /
           static_cast<float>(1u << 24);
}

// Three long swells of the seed's directions and phases. The wavelengths are long against the 25 to 70 m
// the player shoots over, so a crest between the hunter and an animal stays below the line of sight.
struct Swell {
    float kx, kz, phase, weight;
};

std::array<Swell, 3> swellsOf(unsigned seed) {
    const float wavelengths[3][2] = {{140.0f, 200.0f}, {110.0f, 150.0f}, {70.0f, 100.0f}};
    const float weights[3] = {0.5f, 0.3f, 0.2f};
    std::array<Swell, 3> out{};
    for (unsigned i = 0; i < 3; ++i) {
        const float lambda = wavelengths[i][0] + unit(seed, 3 * i) * (wavelengths[i][1] - wavelengths[i][0]);
        const float angle = unit(seed, 3 * i + 1) * twoPi;
        const float k = twoPi / lambda;
        out[i] = {k * std::cos(angle), k * std::sin(angle), unit(seed, 3 * i + 2) * twoPi, weights[i]};
    }
    return out;
}

float ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A ridge profile over one period, 0..1 of it: a long gentle rise to the crest at `crest`, a short steep
// fall.
float ridge(float u, float crest) {
    u -= std::floor(u);
    return u < crest ? ease(u / crest) : ease((1.0f - u) / (1.0f - crest));
}

// The wind of the theme's seed, which lays the drifts and dunes across itself.
Vec2 windOf(unsigned seed) {
    const float a = unit(seed, 20) * twoPi;
    return {std::cos(a), std::sin(a)};
}

// The theme's land over the swells, 0..1: rolling hills with a smaller swell on them (forest), snow drifts
// lying across the wind, each dying out along its length (snow), ranks of dunes with a gentle windward side
// and a steep lee whose crests wander, growing toward the edge of the map (desert). Every slope stays far
// below what the navigation mesh walks.
float landShape(const ThemeData& theme, float swell, float x, float z) {
    const Vec2 wind = windOf(theme.seed);
    const float along = x * wind.x + z * wind.y;   // downwind
    const float across = -x * wind.y + z * wind.x; // along the crests
    const float phase = unit(theme.seed, 21) * twoPi;
    if (theme.name == "desert") {
        const float wander = 6.0f * std::sin(across / 23.0f + phase) + 3.0f * std::sin(across / 9.0f);
        const float dunes = ridge((along + wander) / 34.0f + unit(theme.seed, 22), 0.66f);
        const float rank = 0.75f + 0.25f * std::sin(across / 41.0f + phase * 2.0f); // crests rise and fall
        // Low dunes where the levels are played, so a shot over a hundred metres still clears them; the big
        // ones stand toward the edge of the map, on the skyline.
        const float fromMiddle = std::hypot(x, z) / (theme.size * 0.5f);
        const float tall = 0.22f + 0.78f * ease((fromMiddle - 0.55f) / 0.4f);
        return 0.3f * swell + 0.7f * dunes * rank * tall;
    }
    if (theme.name == "snow") {
        const float drifts = ridge(along / 19.0f + unit(theme.seed, 22), 0.65f);
        const float length = 0.5f + 0.5f * std::sin(across / 17.0f + phase);
        return 0.7f * swell + 0.3f * drifts * length;
    }
    const float knolls = 0.5f + 0.25f * std::sin(x / 31.0f + phase) + 0.25f * std::sin(z / 37.0f - phase);
    return 0.8f * swell + 0.2f * knolls;
}

// A uniform float source for the scenery, fixed by the seed.
class SceneryRandom {
public:
    explicit SceneryRandom(unsigned seed) : rng_(seed) {}
    float range(float lo, float hi) {
        const float u = static_cast<float>(rng_() >> 8) / static_cast<float>(1u << 24);
        return lo + u * (hi - lo);
    }

private:
    std::mt19937 rng_;
};

float distanceToSegment(float x, float z, const ClearZones::Segment& s) {
    const float dx = s.bx - s.ax, dz = s.bz - s.az;
    const float len2 = dx * dx + dz * dz;
    float t = len2 > 0.0f ? ((x - s.ax) * dx + (z - s.az) * dz) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(x - (s.ax + t * dx), z - (s.az + t * dz));
}

// Every point of a level that something stands on or walks to, with its field as the data names it.
std::vector<std::pair<std::string, GroundPoint>> standingPoints(const LevelData& level) {
    std::vector<std::pair<std::string, GroundPoint>> out;
    out.emplace_back("startPoint", level.startPoint);
    if (level.escapePoint) out.emplace_back("escapePoint", *level.escapePoint);
    auto animal = [&](const std::string& path, const AnimalData& a) {
        out.emplace_back(path + ".at", a.at);
        if (a.toPoint) out.emplace_back(path + ".toPoint", *a.toPoint);
    };
    for (std::size_t w = 0; w < level.waves.size(); ++w) {
        const WaveData& wave = level.waves[w];
        const std::string path = "waves[" + std::to_string(w) + "]";
        if (wave.trigger) out.emplace_back(path + ".trigger", *wave.trigger);
        for (std::size_t i = 0; i < wave.animals.size(); ++i)
            animal(path + ".animals[" + std::to_string(i) + "]", wave.animals[i]);
    }
    if (level.runningLoop) {
        out.emplace_back("runningLoop.entrance", level.runningLoop->entrance);
        out.emplace_back("runningLoop.exit", level.runningLoop->exit);
        for (std::size_t i = 0; i < level.runningLoop->animals.size(); ++i)
            animal("runningLoop.animals[" + std::to_string(i) + "]", level.runningLoop->animals[i]);
    }
    if (level.victim) out.emplace_back("victim.at", level.victim->at);
    for (std::size_t i = 0; i < level.predatorSpawners.size(); ++i)
        out.emplace_back("predatorSpawners[" + std::to_string(i) + "].at", level.predatorSpawners[i].at);
    for (std::size_t i = 0; i < level.crossingSpawners.size(); ++i) {
        const std::string path = "crossingSpawners[" + std::to_string(i) + "]";
        out.emplace_back(path + ".from", level.crossingSpawners[i].from);
        out.emplace_back(path + ".to", level.crossingSpawners[i].to);
    }
    return out;
}

glm::vec4 treeColour(const std::string& theme) {
    if (theme == "snow") return {0.22f, 0.33f, 0.28f, 1.0f};
    if (theme == "desert") return {0.4f, 0.52f, 0.25f, 1.0f};
    return {0.2f, 0.4f, 0.15f, 1.0f};
}

const char* groundTexture(const std::string& theme) {
    if (theme == "snow") return "Ground_Snow";
    if (theme == "desert") return "Ground_Sand";
    return "Ground_Grass";
}

glm::vec4 rockColour(const std::string& theme) {
    if (theme == "snow") return {0.62f, 0.64f, 0.68f, 1.0f};
    if (theme == "desert") return {0.66f, 0.52f, 0.36f, 1.0f};
    return {0.5f, 0.5f, 0.5f, 1.0f};
}

// The catalogue keeps a theme within DataLimits when it reads it, so the terrain stays small enough to build
// and play; this is for a theme made in code, checked before anything is built.
void checkBuildable(const ThemeData& theme) {
    auto outside = [&](const char* field, double value, double lo, double hi) {
        if (!(value >= lo && value <= hi))
            throw std::invalid_argument("theme " + theme.name + ": " + field + " " + std::to_string(value) +
                                        " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    };
    outside("size", theme.size, DataLimits::smallestTheme, DataLimits::largestTheme);
    outside("hills", theme.hills, 0.0, DataLimits::highestHills);
    outside("trees", theme.trees, 0, DataLimits::mostTrees);
    outside("rocks", theme.rocks, 0, DataLimits::mostRocks);
}

class TerrainBuilder {
public:
    TerrainBuilder(Engine& engine, const ThemeData& theme, const std::vector<const LevelData*>& levels)
        : e_(engine), theme_(theme), clear_(clearZonesOf(levels)), random_(theme.seed) {}

    TerrainRig build() {
        TerrainRig rig;
        rig.ground = &ground();
        rig.trees = &e_.createObject("Trees");
        rig.rocks = &e_.createObject("Rocks");
        int missing = 0;
        for (int i = 0; i < theme_.trees; ++i)
            if (!tree(*rig.trees)) ++missing;
        for (int i = 0; i < theme_.rocks; ++i)
            if (!rock(*rig.rocks)) ++missing;
        rig.plants = &plants();
        if (missing > 0)
            Log::warning("terrain " + theme_.name + ": no free spot for " + std::to_string(missing) +
                         " pieces of scenery");
        return rig;
    }

private:
    SceneObject& ground() {
        const float half = theme_.size * 0.5f;
        auto grid = std::make_shared<HeightGrid>();
        grid->columns = grid->rows = static_cast<int>(std::ceil(theme_.size / gridSpacing)) + 1;
        grid->spacing = gridSpacing;
        const auto columns = static_cast<std::size_t>(grid->columns);
        grid->heights.resize(columns * columns);
        for (std::size_t r = 0; r < columns; ++r)
            for (std::size_t c = 0; c < columns; ++c)
                grid->heights[r * columns + c] =
                    groundHeight(theme_, static_cast<float>(c) * gridSpacing - half,
                                 static_cast<float>(r) * gridSpacing - half);
        SceneObject& g = e_.createObject("Ground");
        g.tag = "Ground";
        g.transform().setPosition({-half, 0.0f, -half});
        g.add<NavMeshSource>().grid = grid;
        g.add<HeightFieldCollider>(grid);
        Material ground{"Terrain", theme_.groundColor, groundTexture(theme_.name)};
        ground.mainTextureScale = glm::vec2(0.25f); // a tile every four metres
        auto& look = g.add<Renderer>(ground);
        look.mesh = "Terrain";
        look.meshSource = grid;
        return g;
    }

    // A spot at least `extent` metres clear of every zone, or false after enough tries.
    bool freeSpot(float extent, float& x, float& z, bool offLines = true) {
        const float half = theme_.size * 0.5f - edgeMargin;
        for (int attempt = 0; attempt < 200; ++attempt) {
            x = random_.range(-half, half);
            z = random_.range(-half, half);
            bool blocked = false;
            for (const auto& p : clear_.points)
                if (std::hypot(x - p.x, z - p.z) < p.radius + extent) blocked = true;
            if (offLines)
                for (const auto& s : clear_.segments)
                    if (!blocked && distanceToSegment(x, z, s) < s.radius + extent) blocked = true;
            if (!blocked) return true;
        }
        return false;
    }

    // A pine (under snow in the snow), now and then a leafy tree in the forest, a saguaro in the desert; each
    // blocks the way as a trunk does.
    bool tree(SceneObject& parent) {
        float x, z;
        const bool desert = theme_.name == "desert";
        const float height = desert ? random_.range(2.5f, 5.0f) : random_.range(6.0f, 11.0f);
        const float kind = theme_.name == "snow" ? 1.0f : random_.range(0.0f, 1.0f) < 0.3f ? 2.0f : 0.0f;
        // The crown keeps off the sight lines as the trunk does: a bough in front of the eyes hides as much.
        const float crown = desert ? 0.8f : height * (kind == 2.0f ? 0.36f : 0.28f);
        if (!freeSpot(crown, x, z)) return false;
        SceneObject& t = e_.createObject("Tree", &parent);
        t.transform().setPosition(onGround(theme_, {x, z}));
        t.transform().setRotation(math::fromEuler({0.0f, random_.range(0.0f, 360.0f), 0.0f}));
        t.add<CapsuleCollider>(0.4f, height, Vec3(0.0f, height * 0.5f, 0.0f));
        auto& block = t.add<NavMeshSource>();
        block.walkable = false;
        block.size = {1.2f, height, 1.2f};
        block.center = {0.0f, height * 0.5f, 0.0f};
        if (desert) {
            auto& look = t.add<Renderer>(Material{"Standard", {0.3f, 0.48f, 0.26f, 1.0f}, "Foliage"});
            look.mesh = "Cactus";
            look.meshSize = {0.28f, height, 0.0f};
            return true;
        }
        const glm::vec4 colour = kind == 2.0f ? glm::vec4(0.3f, 0.48f, 0.17f, 1.0f) : treeColour(theme_.name);
        auto& look = t.add<Renderer>(Material{"Standard", colour, "Foliage"});
        look.mesh = "Tree";
        look.meshSize = {0.4f, height, kind}; // the trunk's radius, the height and the kind of tree
        return true;
    }

    bool rock(SceneObject& parent) {
        float x, z;
        const Vec3 size(random_.range(1.5f, 3.0f), random_.range(1.0f, 2.0f), random_.range(1.5f, 3.0f));
        const float yaw = random_.range(0.0f, 360.0f);
        if (!freeSpot(0.5f * std::hypot(size.x, size.z), x, z)) return false;
        SceneObject& r = e_.createObject("Rock", &parent);
        // Sunk a little so no slope shows a gap under it.
        r.transform().setPosition(onGround(theme_, {x, z}, -0.2f));
        r.transform().setRotation(math::fromEuler({0.0f, yaw, 0.0f}));
        r.add<BoxCollider>(size, Vec3(0.0f, size.y * 0.5f, 0.0f));
        auto& block = r.add<NavMeshSource>();
        block.walkable = false;
        block.size = size;
        block.center = {0.0f, size.y * 0.5f, 0.0f};
        auto& look = r.add<Renderer>(Material{"Standard", rockColour(theme_.name), "Rock"});
        look.mesh = "Rock";
        look.meshSize = size;
        look.meshCenter = {0.0f, size.y * 0.5f, 0.0f};
        return true;
    }

    // Low plants for the look only: they neither block the way nor stop a shot. Each kind shares one mesh and
    // one material, so the renderer can draw them together; size and turn vary by object. They keep off the
    // points the levels use (a tuft in front of a grazing deer's nose would hide it) but may stand on the
    // sight lines, below the line of a shot.
    SceneObject& plants() {
        SceneObject& holder = e_.createObject("Plants");
        auto kind = [](const char* mesh, const glm::vec4& colour, const Vec3& size, const char* texture) {
            Plant p;
            p.mesh = mesh;
            p.size = size;
            p.material = std::make_shared<const Material>("Standard", colour, texture);
            return p;
        };
        const glm::vec4 dryGrass{0.72f, 0.62f, 0.36f, 1.0f};
        int missing = 0;
        auto scatter = [&](const Plant& p, int count, float low, float high, bool offLines) {
            for (int i = 0; i < count; ++i)
                if (!plant(holder, p, low, high, offLines)) ++missing;
        };
        if (theme_.name == "desert") {
            scatter(kind("DryBush", {0.55f, 0.45f, 0.3f, 1.0f}, {1.2f, 0.8f, 1.2f}, "Bark"), 110, 0.6f, 1.4f,
                    true);
            scatter(kind("GrassTuft", dryGrass, {0.0f, 0.45f, 0.0f}, "Foliage"), 220, 0.7f, 1.3f, false);
        } else if (theme_.name == "snow") {
            scatter(kind("Shrub", {0.36f, 0.42f, 0.36f, 1.0f}, {1.4f, 0.8f, 1.4f}, "Foliage"), 50, 0.6f, 1.3f,
                    true);
            scatter(kind("GrassTuft", dryGrass, {0.0f, 0.4f, 0.0f}, "Foliage"), 160, 0.7f, 1.2f, false);
        } else {
            scatter(kind("Shrub", {0.25f, 0.42f, 0.16f, 1.0f}, {1.5f, 1.0f, 1.5f}, "Foliage"), 110, 0.6f,
                    1.4f, true);
            scatter(kind("GrassTuft", {0.36f, 0.56f, 0.2f, 1.0f}, {0.0f, 0.45f, 0.0f}, "Foliage"), 800, 0.6f,
                    1.4f, false);
        }
        if (missing > 0)
            Log::warning("terrain " + theme_.name + ": no free spot for " + std::to_string(missing) +
                         " plants");
        return holder;
    }

    struct Plant {
        const char* mesh = "";
        Vec3 size{1.0f};
        std::shared_ptr<const Material> material;
    };

    bool plant(SceneObject& holder, const Plant& p, float low, float high, bool offLines) {
        float x, z;
        if (!freeSpot(0.5f * std::max(p.size.x, p.size.z), x, z, offLines)) return false;
        SceneObject& o = e_.createObject(p.mesh, &holder);
        o.transform().setPosition(onGround(theme_, {x, z}, -0.05f));
        o.transform().setRotation(math::fromEuler({0.0f, random_.range(0.0f, 360.0f), 0.0f}));
        o.transform().setLocalScale(Vec3(random_.range(low, high)));
        auto& look = o.add<Renderer>(p.material);
        look.mesh = p.mesh;
        look.meshSize = p.size;
        return true;
    }

    Engine& e_;
    const ThemeData& theme_;
    ClearZones clear_;
    SceneryRandom random_;
};

} // namespace

float groundHeight(const ThemeData& theme, float x, float z) {
    const float half = theme.size * 0.5f;
    x = std::clamp(x, -half, half);
    z = std::clamp(z, -half, half);
    float wave = 0.0f;
    for (const Swell& s : swellsOf(theme.seed))
        wave += s.weight * std::sin(s.kx * x + s.kz * z + s.phase);
    const float swell = 0.5f * (1.0f + wave); // 0..1
    return theme.hills * landShape(theme, swell, x, z);
}

Vec3 onGround(const ThemeData& theme, const GroundPoint& p, float above) {
    return {p.x, groundHeight(theme, p.x, p.z) + above, p.z};
}

bool ClearZones::blocks(float x, float z) const {
    for (const auto& p : points)
        if (std::hypot(x - p.x, z - p.z) < p.radius) return true;
    for (const auto& s : segments)
        if (distanceToSegment(x, z, s) < s.radius) return true;
    return false;
}

ClearZones clearZonesOf(const std::vector<const LevelData*>& levels) {
    ClearZones zones;
    auto line = [&](const GroundPoint& a, const GroundPoint& b) {
        zones.segments.push_back({a.x, a.z, b.x, b.z, lineClearance});
    };
    for (const LevelData* level : levels) {
        if (!level) continue;
        for (const auto& [field, p] : standingPoints(*level))
            zones.points.push_back({p.x, p.z, field == "startPoint" ? startClearance : pointClearance});
        if (level->intro)
            for (const Vec3& p :
                 {level->intro->point_1, level->intro->point_2.value_or(level->intro->point_1),
                  level->intro->point_3})
                zones.points.push_back({p.x, p.z, 3.0f});
        const GroundPoint& start = level->startPoint;
        for (const WaveData& wave : level->waves) {
            if (wave.trigger) line(start, *wave.trigger);
            for (const AnimalData& a : wave.animals) {
                line(start, a.at);
                // A hidden wave is shot at from where it was called up.
                if (wave.trigger) line(*wave.trigger, a.at);
                if (a.toPoint) line(a.at, *a.toPoint);
            }
        }
        if (const auto& loop = level->runningLoop) {
            line(loop->entrance, loop->exit);
            // The hunter watches the whole lane: a sight line every few metres of it, so that no tree
            // stands in a gap between two of them.
            constexpr int sightLines = 20;
            for (int i = 0; i <= sightLines; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(sightLines);
                line(start, {loop->entrance.x + t * (loop->exit.x - loop->entrance.x),
                             loop->entrance.z + t * (loop->exit.z - loop->entrance.z)});
            }
        }
        if (level->victim) line(start, level->victim->at);
        for (const PredatorSpawnerData& s : level->predatorSpawners)
            line(s.at, level->victim ? level->victim->at : start);
        for (const CrossingSpawnerData& s : level->crossingSpawners)
            line(s.from, s.to);
    }
    return zones;
}

TerrainRig buildThemeTerrain(Engine& engine, const ThemeData& theme,
                             const std::vector<const LevelData*>& levels) {
    checkBuildable(theme);
    engine.beginBuild();
    TerrainRig rig = TerrainBuilder(engine, theme, levels).build();
    engine.endBuild();
    return rig;
}

std::vector<std::string> checkLevelsOnTerrain(const GameCatalog& catalog) {
    if (Engine::exists()) return {"terrain check: an engine is already running; nothing was checked"};
    std::vector<std::string> errors;
    for (const ThemeData& theme : catalog.themes) {
        const std::vector<const LevelData*> levels = catalog.levelsOf(theme.name);
        if (levels.empty()) continue;
        Engine engine;
        buildThemeTerrain(engine, theme, levels);
        const bool baked = NavMesh::get().bake();
        for (const LevelData* level : levels) {
            const std::string where = level->file + ": level " + std::to_string(level->level) + ": ";
            if (!baked) {
                errors.push_back(where + "theme " + theme.name + ": the navigation mesh did not bake");
                continue;
            }
            for (const auto& [field, p] : standingPoints(*level)) {
                Vec3 found;
                if (!NavMesh::get().samplePosition(onGround(theme, p), onMeshDistance, found))
                    errors.push_back(where + field + ": off the navigation mesh");
            }
        }
    }
    return errors;
}

} // namespace zeph
