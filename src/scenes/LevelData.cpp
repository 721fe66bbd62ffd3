/*
 * Reads the designers' JSON files into a GameCatalog and gathers the errors as lines of text.
 * loadGameCatalog loads animals, guns, themes and rewards first, then each level file, because
 * levels are checked against the animal kinds, themes and rewards already read. A file passes
 * through parseFile, which also notes repeated keys, then through the readJson overloads, which
 * fill the records, and finally through checks that compare fields with one another. The error
 * list is shared by all steps, and comparing its length before and after a step tells whether that
 * step succeeded. The caller's catalogue is replaced only when the list is still empty at the end.
 */
#include "scenes/LevelData.h"

#include "platform/core/JsonFields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>

// How the designers' files are read: strictly, with the platform's JSON record reader. Every reader takes
// the JSON value, its path inside the file ("waves[1].animals[0].kind") and a Context that knows the file
// and the level, so that each error can say exactly where it is. Readers never stop at the first error: a
// file with three mistakes reports three lines. A field that fails keeps its default, and the checks that
// depend on it are skipped where they would only repeat it.

namespace zeph {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// The scene builder turns these names into animation states through a table of its own. A name
// added only here would pass loading and then play as idle.
constexpr std::string_view startNames[] = {"idle",   "walk",        "jump",   "run",         "dead",
                                           "eating", "idleLeftLeg", "attack", "directAttack"};
// goalOf in IngameScene.cpp maps these names. It treats an unknown one as escape, so a new goal
// has to be added in both places.
constexpr std::string_view goalNames[] = {"escape", "attack", "toPoint", "none"};
constexpr std::string_view fogModes[] = {"linear", "exponintial", "exponintialSquared"};

struct ThemeScene {
    std::string_view theme;
    std::string_view scene;
};
// The fixed pairing of themes and scenes. checkThemes demands each of these themes once, with
// exactly this scene name, so a new theme starts with a row here.
constexpr ThemeScene themeScenes[] = {
    {"forest", "Ingame_Forest"}, {"snow", "Ingame_Snow"}, {"desert", "Ingame_Desert"}};

// Taking the array by reference lets the compiler deduce N, so the name lists can grow without a
// separate count.
template <std::size_t N> bool oneOf(const std::string& value, const std::string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), value) != std::end(names);
}

// Joins the names for an error text, giving for the fog modes "linear, exponintial,
// exponintialSquared". The separator is added only once something is in the string, so none leads
// or trails.
template <std::size_t N> std::string listOf(const std::string_view (&names)[N]) {
    std::string s;
    for (auto n : names) {
        if (!s.empty()) s += ", ";
        s += n;
    }
    return s;
}

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

// This and element() pass on to the reader's own path functions, so paths put together by the
// checks look the same as those in the reader's messages.
std::string member(std::string_view path, std::string_view key) {
    return JsonReader::member(path, key);
}

std::string element(std::string_view path, std::size_t i) {
    return JsonReader::element(path, i);
}

// Where the reader is: the file, the level once its number is known, and what has been read so far of the
// other files (level files are checked against the animal kinds and themes).
class Context : public JsonReader {
public:
    // The catalogue is held by reference and is still being filled when the first files are read.
    // Names are looked up in it only where the two flags say that the list concerned is complete.
    Context(std::vector<std::string>& errors, std::string file, const GameCatalog& catalog, bool animalsKnown,
            bool themesKnown)
        : JsonReader(Mode::strict, errors, std::move(file)), catalog_(catalog), animalsKnown_(animalsKnown),
          themesKnown_(themesKnown) {}

    // Sets the section for the messages that follow, so the level number has to be read before the
    // other fields.
    void setLevel(int number) { setSection("level " + std::to_string(number)); }

    const GameCatalog& catalog() const { return catalog_; }
    // False when that file itself failed: names are then not checked against it.
    bool animalsKnown() const { return animalsKnown_; }
    bool themesKnown() const { return themesKnown_; }

private:
    const GameCatalog& catalog_;
    bool animalsKnown_;
    bool themesKnown_;
};

// Every reader of this file runs under a Context; the record reader hands it on as the plain reader.
Context& context(JsonReader& r) {
    // The cast is unchecked. A reader that is not a Context must never reach checkKind, the one
    // place that needs the derived type.
    return static_cast<Context&>(r);
}

// A list of minCount to maxCount finite numbers, into `values`.
bool readNumbers(JsonReader& r, const json& j, const std::string& path, std::size_t minCount,
                 std::size_t maxCount, const char* expected, float* values) {
    // `values` must have room for maxCount numbers. Elements beyond the length of the JSON list
    // are left alone, which is how a colour without alpha keeps its preset one.
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return r.wrongType(path, expected, j);
    bool ok = true;
    // The call stands to the left of && on purpose: with `ok` first, the loop would skip the
    // elements after a bad one and their errors would go unreported.
    for (std::size_t i = 0; i < j.size(); ++i)
        ok = readJson(r, j[i], element(path, i), values[i]) && ok;
    return ok;
}

// Says nothing when animals.json itself failed. Otherwise one broken animals file would produce an
// error for each animal in every level.
void checkKind(JsonReader& r, const std::string& path, const std::string& kind) {
    const Context& c = context(r);
    if (c.animalsKnown() && !c.catalog().animal(kind)) r.error(path, "unknown animal kind " + inQuotes(kind));
}

using Limits = DataLimits;
const JsonBound atLeast0 = JsonBound::atLeast(0);
const JsonBound above0 = JsonBound::above(0);
const JsonBound aTime = JsonBound::between(0, Limits::longestTime);
// above(0) leaves out zero itself, so a trigger of radius 0 is refused, while a time of 0 passes
// aTime.
const JsonBound aTrigger = JsonBound::above(0).atMost(Limits::widestTrigger);
const JsonBound anAnimalSize = JsonBound::above(0).atMost(Limits::largestAnimal);
const JsonBound aSpeed = JsonBound::between(0, Limits::fastestAnimal);
const JsonBound aCamera = JsonBound::between(0, Limits::highestCamera);

// A list that must not hold more than `most` entries.
void checkCount(JsonReader& r, const std::string& path, std::size_t count, int most) {
    // The count is unsigned, hence the cast of `most`, which must not be negative. Nine entries
    // against a limit of eight give "9 entries, must be at most 8".
    if (count > std::size_t(most))
        r.error(path, std::to_string(count) + " entries, must be at most " + std::to_string(most));
}

// A spawner's cap on its living animals: at least one, and no more than the scene can carry.
void readMaxAlive(JsonFields& f, int& out) {
    f.optional("maxAlive", out, JsonBound::between(1, mostAlive));
}

} // namespace

// The readers of this file's records and values, in the namespace of their types (and of the reader) so
// that the record reader's lists, optional values and fields find them. A record's reader returns false
// only when it is not an object, and otherwise fills every field it can, reporting the others.

static bool readJson(JsonReader& r, const json& j, const std::string& path, GroundPoint& out) {
    // Read into a local array first, so a point with one bad coordinate leaves `out` untouched
    // instead of half filled.
    float v[2];
    if (!readNumbers(r, j, path, 2, 2, "a point [x, z]", v)) return false;
    out = {v[0], v[1]};
    return true;
}

// The second number is a height, so the ground position is made of the first and third.
static bool readJson(JsonReader& r, const json& j, const std::string& path, Vec3& out) {
    float v[3];
    if (!readNumbers(r, j, path, 3, 3, "a point [x, height, z]", v)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

// A colour.
static bool readJson(JsonReader& r, const json& j, const std::string& path, glm::vec4& out) {
    // Alpha is preset to 1: [0.2, 0.4, 0.6] becomes an opaque colour, while a fourth number
    // replaces the preset.
    float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (!readNumbers(r, j, path, 3, 4, "a colour [r, g, b] or [r, g, b, a]", v)) return false;
    // The first component outside the range ends the check, so a colour gets a single error
    // however many of its components are wrong.
    for (float x : v)
        if (x < 0.0f || x > 1.0f) {
            r.error(path, "colour components must lie in 0..1");
            return false;
        }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

static bool readJson(JsonReader& r, const json& j, const std::string& path, AnimalData& out) {
    JsonFields f(r, j, path);
    if (!f.ok()) return false;
    // The name is looked up only after it was read as a string; a missing or mistyped kind has
    // been reported by then.
    if (f.required("kind", out.kind)) checkKind(r, f.path("kind"), out.kind);
    if (f.optional("start", out.start) && !oneOf(out.start, startNames))
        r.error(f.path("start"),
                "unknown start animation " + inQuotes(out.start) + " (" + listOf(startNames) + ")");
    // True when the goal is absent, as the default then applies, or when it was read. It turns
    // false for an unknown name, so that the toPoint rule below does not judge a goal nobody
    // meant.
    bool goalRead = !f.has("goal") || f.optional("goal", out.goal);
    if (goalRead && !oneOf(out.goal, goalNames)) {
        r.error(f.path("goal"), "unknown goal " + inQuotes(out.goal) + " (" + listOf(goalNames) + ")");
        goalRead = false;
    }
    f.required("at", out.at);
    f.optional("yaw", out.yaw);
    f.optional("target", out.target);
    f.optional("alertDistance", out.alertDistance, JsonBound::between(0, Limits::farthestAlert));
    // Asks whether the field is present, not whether it could be read. A malformed toPoint is
    // reported by its own reader and must not be called missing as well.
    bool toPointGiven = f.has("toPoint");
    f.optional("toPoint", out.toPoint);
    if (goalRead && out.goal == "toPoint" && !toPointGiven)
        r.error(f.path("toPoint"), "missing (required for goal toPoint)");
    f.done();
    return true;
}

static bool readJson(JsonReader& r, const json& j, const std::string& path, WaveData& out) {
    JsonFields f(r, j, path);
    if (!f.ok()) return false;
    f.optional("name", out.name);
    // The second half covers a list that is present but has a faulty entry: required() then
    // returns false, yet the length is still worth checking. Only a missing list skips the count.
    if (f.required("animals", out.animals) || f.has("animals"))
        checkCount(r, f.path("animals"), out.animals.size(), Limits::mostAnimalsPerWave);
    f.optional("trigger", out.trigger);
    f.optional("triggerRadius", out.triggerRadius, aTrigger);
    f.done();
    return true;
}

static bool readJson(JsonReader& r, const json& j, const std::string& path, RunningLoopData& out) {
    JsonFields f(r, j, path);
    if (!f.ok()) return false;
    f.required("entrance", out.entrance);
    f.required("exit", out.exit);
    f.optional("activateDelay", out.activateDelay, aTime);
    // One loop may use up the whole level's allowance. The sum of loop and waves is checked
    // separately in checkLevel.
    if (f.required("animals", out.animals) || f.has("animals"))
        checkCount(r, f.path("animals"), out.animals.size(), Limits::mostAnimalsPerLevel);
    f.done();
    return true;
}

static bool readJson(JsonReader& r, const json& j, const std::string& path, VictimData& out) {
    JsonFields f(r, j, path);
    if (!f.ok()) return false;
    // The kind is optional, so only a name actually given is looked up; the record's default is
    // not checked here.
    if (f.optional("kind", out.kind)) checkKind(r, f.path("kind"), out.kind);
    f.required("at", out.at);
    f.optional("timeOfHelp", out.timeOfHelp, aTime);
    f.optional("triggerRadius", out.triggerRadius, aTrigger);
    f.done();
    return true;
}

static bool readJson(JsonReader& r, const json& j, const std::string& path, PredatorSpawnerData& out) {
    JsonFields f(r, j, path);
    if (!f.ok()) return false;
    if (f.optional("kind", out.kind)) checkKind(r, f.path("kind"), out.kind);
    f.required("at", out.at);
    // A new predator every frame would swamp the level.
    f.optional("spawnDelay", out.spawnDelay,
               JsonBound::between(Limits::shortestSpawnDelay, Limits::longestTime));
    readMaxAlive(f, out.maxAlive);
    f.done();
    return true;
}

static bool readJson(JsonReader& r, const json& j, const std::string& path, CrossingSpawnerData& out) {
    JsonFields f(r, j, path);
    if (!f.ok()) return false;
    if (f.optional("kind", out.kind)) checkKind(r, f.path("kind"), out.kind);
    f.required("from", out.from);
    f.required("to", out.to);
    readMaxAlive(f, out.maxAlive);
    f.done();
    return true;
}

static bool readJson(JsonReader& r, const json& j, const std::string& path, IntroData& out) {
    JsonFields f(r, j, path);
    if (!f.ok()) return false;
    // The camera's height above the ground is the middle number.
    if (f.required("point_1", out.point_1)) r.check(f.path("point_1") + "[1]", out.point_1.y, aCamera);
    // optional() returns true only for a field that was present and read, so point_2 holds a value
    // when it is dereferenced. The "[1]" makes the message point at the height within the list, as
    // in "intro.point_2[1]".
    if (f.optional("point_2", out.point_2)) r.check(f.path("point_2") + "[1]", out.point_2->y, aCamera);
    if (f.required("point_3", out.point_3)) r.check(f.path("point_3") + "[1]", out.point_3.y, aCamera);
    f.optional("timeOfCamAnim", out.timeOfCamAnim, JsonBound::above(0).atMost(Limits::longestTime));
    f.optional("stopAtLastCam", out.stopAtLastCam);
    f.done();
    return true;
}

static bool readJson(JsonReader& r, const json& j, const std::string& path, FogData& out) {
    JsonFields f(r, j, path);
    if (!f.ok()) return false;
    f.optional("enabled", out.enabled);
    f.optional("color", out.color);
    if (f.optional("mode", out.mode) && !oneOf(out.mode, fogModes))
        r.error(f.path("mode"), "unknown fog mode " + inQuotes(out.mode) + " (" + listOf(fogModes) + ")");
    f.optional("density", out.density, JsonBound::between(0, Limits::densestFog));
    f.done();
    return true;
}

static bool readJson(JsonReader& r, const json& j, const std::string& path, AnimalKindData& out) {
    JsonFields f(r, j, path);
    if (!f.ok()) return false;
    // Levels refer to kinds by name, so an empty name is refused here. Repeated names need the
    // whole list and are left to checkAnimals.
    if (f.required("name", out.name) && out.name.empty()) r.error(f.path("name"), "empty");
    f.required("length", out.length, anAnimalSize);
    f.required("height", out.height, anAnimalSize);
    f.required("width", out.width, anAnimalSize);
    f.required("walkSpeed", out.walkSpeed, aSpeed);
    f.required("runSpeed", out.runSpeed, aSpeed);
    f.optional("health", out.health, JsonBound::above(0).atMost(Limits::mostHealth));
    f.done();
    return true;
}

static bool readJson(JsonReader& r, const json& j, const std::string& path, GunData& out) {
    JsonFields f(r, j, path);
    if (!f.ok()) return false;
    if (f.required("name", out.name) && out.name.empty()) r.error(f.path("name"), "empty");
    f.required("assault", out.assault);
    f.required("damage", out.damage, JsonBound::between(0, Limits::mostDamage));
    // Zero is allowed for damage and price, so a free gun is valid data.
    f.required("price", out.price, JsonBound::between(0, Limits::highestPrice));
    f.optional("neededFrom", out.neededFrom, JsonBound::between(0, Limits::highestLevel));
    // The shop's detail labels.
    f.optional("magazine", out.magazine, JsonBound::between(0, 1000));
    f.optional("accuracy", out.accuracy, JsonBound::between(0, 100));
    f.optional("fireRate", out.fireRate, JsonBound::between(0, 10000));
    f.optional("zoom", out.zoom, JsonBound::between(0, 100));
    f.done();
    return true;
}

static bool readJson(JsonReader& r, const json& j, const std::string& path, ThemeData& out) {
    JsonFields f(r, j, path);
    if (!f.ok()) return false;
    // Name and scene are accepted here as any strings; checkThemes compares them with the fixed
    // table once the whole list is read.
    f.required("name", out.name);
    f.required("scene", out.scene);
    f.optional("groundColor", out.groundColor);
    f.optional("sky", out.sky);
    f.optional("fog", out.fog);
    f.optional("weather", out.weather);
    // The full side length of the terrain. Level points are later held to half of it on either
    // side of the origin.
    f.optional("size", out.size, JsonBound::between(Limits::smallestTheme, Limits::largestTheme));
    f.optional("hills", out.hills, JsonBound::between(0, Limits::highestHills));
    f.optional("seed", out.seed);
    f.optional("trees", out.trees, JsonBound::between(0, Limits::mostTrees));
    f.optional("rocks", out.rocks, JsonBound::between(0, Limits::mostRocks));
    f.done();
    return true;
}

namespace {

// Every ground point of a level with its path, for the terrain bounds.
std::vector<std::pair<std::string, GroundPoint>> groundPoints(const LevelData& l) {
    // The paths are rebuilt by hand and must match the field names in the file, because checkLevel
    // puts them straight into its messages.
    std::vector<std::pair<std::string, GroundPoint>> points;
    // Shared by the waves and the running loop. The second wave's first animal yields
    // "waves[1].animals[0].at", and a "toPoint" entry too if it has one.
    auto animals = [&](const std::string& path, const std::vector<AnimalData>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            points.emplace_back(member(element(path, i), "at"), list[i].at);
            if (list[i].toPoint) points.emplace_back(member(element(path, i), "toPoint"), *list[i].toPoint);
        }
    };
    points.emplace_back("startPoint", l.startPoint);
    if (l.escapePoint) points.emplace_back("escapePoint", *l.escapePoint);
    for (std::size_t w = 0; w < l.waves.size(); ++w) {
        std::string path = element("waves", w);
        animals(member(path, "animals"), l.waves[w].animals);
        if (l.waves[w].trigger) points.emplace_back(member(path, "trigger"), *l.waves[w].trigger);
    }
    if (l.runningLoop) {
        points.emplace_back("runningLoop.entrance", l.runningLoop->entrance);
        points.emplace_back("runningLoop.exit", l.runningLoop->exit);
        animals("runningLoop.animals", l.runningLoop->animals);
    }
    if (l.victim) points.emplace_back("victim.at", l.victim->at);
    for (std::size_t i = 0; i < l.predatorSpawners.size(); ++i)
        points.emplace_back(member(element("predatorSpawners", i), "at"), l.predatorSpawners[i].at);
    for (std::size_t i = 0; i < l.crossingSpawners.size(); ++i) {
        points.emplace_back(member(element("crossingSpawners", i), "from"), l.crossingSpawners[i].from);
        points.emplace_back(member(element("crossingSpawners", i), "to"), l.crossingSpawners[i].to);
    }
    if (l.intro) {
        // Only x and z matter for the bounds; the height was checked when the intro was read.
        points.emplace_back("intro.point_1", GroundPoint{l.intro->point_1.x, l.intro->point_1.z});
        if (l.intro->point_2)
            points.emplace_back("intro.point_2", GroundPoint{l.intro->point_2->x, l.intro->point_2->z});
        points.emplace_back("intro.point_3", GroundPoint{l.intro->point_3.x, l.intro->point_3.z});
    }
    return points;
}

std::string metres(float v) {
    // to_string writes six decimals, which are trimmed here: 62.5 goes from "62.500000" to "62.5",
    // and 60 from "60.000000" over "60." to "60". The decimal point stops the trimming, so the
    // zero of 60 itself survives.
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

// The rules that tie one level's fields together: the level kind decides what must be there.
void checkLevel(Context& c, const LevelData& l, const json& j) {
    // A field given in a form that could not be read has been reported already; "missing" would only
    // repeat it. Likewise a wave that was not even an object says nothing through its empty default.
    auto given = [&](const char* key) { return j.contains(key); };
    // Relies on l.waves having the same indices as the JSON list, unreadable entries included.
    // given() has to come first, because reading an absent key of a const JSON object is
    // undefined.
    auto waveRead = [&](std::size_t w) { return given("waves") && j["waves"][w].is_object(); };
    // A number given but refused (out of its range) kept its default: the rules below would only repeat it.
    auto numberRead = [&](const char* key, int value) { return !given(key) || j[key] == value; };

    // Stays null when themes.json failed or the theme is unknown, and the terrain bounds at the
    // end are then skipped, since there is no size to compare with.
    const ThemeData* theme = nullptr;
    if (c.themesKnown() && !l.theme.empty()) {
        theme = c.catalog().theme(l.theme);
        if (!theme) c.error("theme", "unknown theme " + inQuotes(l.theme));
    }

    // A rescue counts as timed even if its own flag is unset; the missing flag is reported
    // separately below.
    bool timed = l.isTimeBasedLevel || l.isSaveVictimLevel;
    if (timed && l.timeToComplete <= 0 && numberRead("timeToComplete", l.timeToComplete))
        c.error("timeToComplete", std::string("must be more than 0 in a ") +
                                      (l.isSaveVictimLevel ? "rescue" : "time-based") + " level");

    if (l.isSaveVictimLevel) {
        // Tests the JSON key rather than l.victim, so a victim that is present but unreadable is
        // not called missing.
        if (!given("victim")) c.error("victim", "missing (required in a rescue level)");
        // The countdown declares the rescue a success only with two or more targets counted.
        if (l.totalTaregts < 2 && numberRead("totalTaregts", l.totalTaregts))
            c.error("totalTaregts", "must be 2 or more in a rescue level");
        // Play starts the countdown only in a time-based level, and a rescue ends only by its countdown.
        if (!l.isTimeBasedLevel)
            c.error("isTimeBasedLevel", "must be true in a rescue level (it ends when its time runs out)");
    }

    if (l.isRunningLoopLevel) {
        // Used twice: if the number was refused, neither its lower limit nor the comparison with
        // the number of targets makes sense.
        const bool killsRead = numberRead("killRunningLoopAnimalsInt", l.killRunningLoopAnimalsInt);
        if (killsRead && l.killRunningLoopAnimalsInt < 1)
            c.error("killRunningLoopAnimalsInt", "must be 1 or more");
        if (!given("runningLoop")) {
            c.error("runningLoop", "missing (required in a running-loop level)");
        } else if (l.runningLoop) {
            // Counts targets only, not all runners. Five runners with three targets against a
            // demand of four give "3 targets, fewer than killRunningLoopAnimalsInt (4)".
            auto targets = std::count_if(l.runningLoop->animals.begin(), l.runningLoop->animals.end(),
                                         [](const AnimalData& a) { return a.target; });
            if (killsRead && targets < l.killRunningLoopAnimalsInt)
                c.error("runningLoop.animals", std::to_string(targets) +
                                                   " targets, fewer than killRunningLoopAnimalsInt (" +
                                                   std::to_string(l.killRunningLoopAnimalsInt) + ")");
        }
    } else if (!l.isSaveVictimLevel) {
        // Levels that are neither running-loop nor rescue need waves. An absent or empty list is
        // an error here, while a value that is no list at all has already been reported.
        if (l.waves.empty() && (!given("waves") || j["waves"].is_array())) c.error("waves", "no wave");
        for (std::size_t w = 0; w < l.waves.size(); ++w) {
            if (!waveRead(w)) continue;
            const auto& animals = l.waves[w].animals;
            // none_of is true for an empty range, so a wave without any animals is reported as
            // having no target too.
            if (std::none_of(animals.begin(), animals.end(), [](const AnimalData& a) { return a.target; }))
                c.error(member(element("waves", w), "animals"), "no target");
        }
    }

    // Adds waves and loop together, as each can be within its own limit while the sum is not.
    // Animals from the spawners are not counted; those have their own maxAlive.
    std::size_t animals = l.runningLoop ? l.runningLoop->animals.size() : 0;
    for (const WaveData& w : l.waves)
        animals += w.animals.size();
    if (animals > std::size_t(Limits::mostAnimalsPerLevel))
        c.error("waves", std::to_string(animals) +
                             " animals in the waves and the running loop together, must be "
                             "at most " +
                             std::to_string(Limits::mostAnimalsPerLevel));

    // Starts at the second wave, in line with the scene builder, which makes no trigger for the
    // first.
    if (l.isTriggeredEnableLevel)
        for (std::size_t w = 1; w < l.waves.size(); ++w)
            if (waveRead(w) && !l.waves[w].trigger)
                c.error(member(element("waves", w), "trigger"), "missing (required after the first wave of a "
                                                                "triggered level)");

    // Finds the first fleeing animal, waves before running loop, and names it, as in "missing
    // (waves[0].animals[2] has goal escape)". Once `flees` is filled the loop conditions stop the
    // search, so the level gets one error rather than one per animal.
    if (!given("escapePoint")) {
        std::string flees;
        for (std::size_t w = 0; w < l.waves.size() && flees.empty(); ++w)
            for (std::size_t i = 0; i < l.waves[w].animals.size() && flees.empty(); ++i)
                if (l.waves[w].animals[i].goal == "escape")
                    flees = element(member(element("waves", w), "animals"), i);
        if (l.runningLoop)
            for (std::size_t i = 0; i < l.runningLoop->animals.size() && flees.empty(); ++i)
                if (l.runningLoop->animals[i].goal == "escape") flees = element("runningLoop.animals", i);
        if (!flees.empty()) c.error("escapePoint", "missing (" + flees + " has goal escape)");
    }

    // The scene builder sets the referee's levelCamera only from the intro data, so a level that
    // shows that camera must have an intro.
    if (!l.dontShowLevelCamera && !given("intro"))
        c.error("intro", "missing (required unless dontShowLevelCamera)");

    if (theme) {
        // The terrain is centred on the origin: a size of 120 allows -60 to 60. A point exactly on
        // the edge passes, and each point outside gets its own error.
        float half = theme->size * 0.5f;
        for (const auto& [path, p] : groundPoints(l))
            if (std::fabs(p.x) > half || std::fabs(p.z) > half)
                c.error(path, "outside the " + theme->name + " terrain (-" + metres(half) + ".." +
                                  metres(half) + " m on x and z)");
    }
}

// Returns false only when the root is not an object. With other errors it still returns true, so
// checkLevel runs and can add what it finds.
bool readLevel(Context& c, const json& j, LevelData& l) {
    JsonFields f(c, j, "");
    if (!f.ok()) return false;
    // The number comes first so that errors in the fields after it can name the level.
    if (f.required("level", l.level, JsonBound::between(1, Limits::highestLevel))) c.setLevel(l.level);
    f.required("theme", l.theme);
    f.optional("levelDescription", l.levelDescription);
    f.optional("isTimeBasedLevel", l.isTimeBasedLevel);
    f.optional("isRunningLoopLevel", l.isRunningLoopLevel);
    f.optional("isTriggeredEnableLevel", l.isTriggeredEnableLevel);
    f.optional("isSaveVictimLevel", l.isSaveVictimLevel);
    f.optional("isInfraRedLevel", l.isInfraRedLevel);
    f.optional("isJoyStickEnable", l.isJoyStickEnable);
    f.optional("isArrowsEnable", l.isArrowsEnable);
    f.optional("dontShowLevelCamera", l.dontShowLevelCamera);
    f.optional("canAlertAnimal", l.canAlertAnimal);
    // Only the upper bound is set here. How low the number may go depends on the kind of level,
    // which checkLevel knows once all flags are read.
    f.optional("timeToComplete", l.timeToComplete, JsonBound{}.atMost(Limits::longestTime));
    f.optional("totalTaregts", l.totalTaregts, JsonBound{}.atMost(Limits::mostAnimalsPerLevel));
    f.optional("killRunningLoopAnimalsInt", l.killRunningLoopAnimalsInt,
               JsonBound{}.atMost(Limits::mostAnimalsPerLevel));
    f.optional("waveHelpStr", l.waveHelpStr);
    f.required("startPoint", l.startPoint);
    f.optional("escapePoint", l.escapePoint);
    // The list may be left out altogether, but one that is present is counted even if some entries
    // failed.
    if (f.optional("waves", l.waves) || f.has("waves"))
        checkCount(c, "waves", l.waves.size(), Limits::mostWaves);
    f.optional("runningLoop", l.runningLoop);
    f.optional("victim", l.victim);
    if (f.optional("predatorSpawners", l.predatorSpawners) || f.has("predatorSpawners"))
        checkCount(c, "predatorSpawners", l.predatorSpawners.size(), Limits::mostSpawners);
    if (f.optional("crossingSpawners", l.crossingSpawners) || f.has("crossingSpawners"))
        checkCount(c, "crossingSpawners", l.crossingSpawners.size(), Limits::mostSpawners);
    f.optional("intro", l.intro);
    f.optional("fog", l.fog);
    f.optional("sky", l.sky);
    f.done();
    return true;
}

// Finds keys given twice in one object while the file is parsed. The parser keeps the last of them and
// drops the other without a word, which would hide a designer's copy-paste slip.
class DuplicateKeys {
public:
    // Called by the parser for each event. The stack of frames mirrors the objects and lists open
    // at that moment, so the innermost one is at the back.
    bool operator()(int, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
            frames_.push_back({false, {}, {}, 0});
            break;
        case json::parse_event_t::array_start:
            frames_.push_back({true, {}, {}, 0});
            break;
        case json::parse_event_t::key: {
            Frame& f = frames_.back();
            // The key is stored before the test because pathOfKey() reads it from the frame.
            // insert() reports false for a name already in the set, so a key given three times is
            // listed twice.
            f.key = parsed.get<std::string>();
            if (!f.keys.insert(f.key).second) paths_.push_back(pathOfKey());
            break;
        }
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            // The frame is removed first, so that nextElement() advances the list containing the
            // closed value. After the first object in "waves" its index goes from 0 to 1, and a
            // repeated name in the second is reported as "waves[1].name".
            frames_.pop_back();
            nextElement();
            break;
        case json::parse_event_t::value:
            nextElement();
            break;
        }
        // Returning true tells the parser to keep the value; false would drop it from the result.
        return true;
    }

    const std::vector<std::string>& paths() const { return paths_; }

private:
    // One open object or list. `keys` and `key` matter for objects only, `index` for lists only.
    struct Frame {
        bool array;
        std::set<std::string> keys;
        std::string key;   // the member being read
        std::size_t index; // the element being read
    };

    void nextElement() {
        // Does nothing inside an object, where the next key event moves things on, or after the
        // root value has closed and no frame is left.
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    }

    std::string pathOfKey() const {
        std::string path;
        // Goes from the outermost frame inwards, adding an index for a list and a member name for
        // an object.
        for (const Frame& f : frames_)
            path = f.array ? element(path, f.index) : member(path, f.key);
        return path;
    }

    std::vector<Frame> frames_;
    std::vector<std::string> paths_;
};

struct ParsedFile {
    json root;
    std::vector<std::string> duplicateKeys; // paths of keys given twice
};

// Reads and parses one file; reports and returns nullopt when it cannot.
std::optional<ParsedFile> parseFile(std::vector<std::string>& errors, const fs::path& path,
                                    const std::string& name) {
    // The overloads taking an error code do not throw. A path that cannot be examined makes
    // exists() return false and is therefore reported as missing.
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        errors.push_back(name + ": missing");
        return std::nullopt;
    }
    // Catches a folder that bears the name of a data file.
    if (!fs::is_regular_file(path, ec)) {
        errors.push_back(name + ": not a file");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(name + ": cannot be read (" + std::strerror(errno) + ")");
        return std::nullopt;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        errors.push_back(name + ": cannot be read");
        return std::nullopt;
    }
    try {
        DuplicateKeys duplicates;
        ParsedFile file;
        // The parser takes its callback by value, so the lambda refers to `duplicates` instead of
        // passing it directly; otherwise the paths would be gathered in a copy.
        file.root = json::parse(text, [&](int depth, json::parse_event_t event, json& parsed) {
            return duplicates(depth, event, parsed);
        });
        file.duplicateKeys = duplicates.paths();
        return file;
    } catch (const json::exception& e) { // a syntax error, or a number too large to hold (out_of_range)
        errors.push_back(name + ": bad JSON: " + e.what());
        return std::nullopt;
    }
}

void reportDuplicates(Context& c, const ParsedFile& file) {
    for (const auto& path : file.duplicateKeys)
        c.error(path, "given twice (only the last would count)");
}

// A file holding one object with one list field ("animals", "guns", ...). True when it read cleanly.
template <class T>
bool readListFile(std::vector<std::string>& errors, const fs::path& dir, const std::string& name,
                  const char* field, const GameCatalog& catalog, std::vector<T>& out) {
    // The length of the shared error list is the measure of success. Errors from earlier files do
    // not count against this one.
    auto before = errors.size();
    auto file = parseFile(errors, dir / name, name);
    if (!file) return false;
    // Both flags are false, as these files load before or alongside the lists that names would be
    // checked against.
    Context c(errors, name, catalog, false, false);
    reportDuplicates(c, *file);
    JsonFields f(c, file->root, "");
    f.required(field, out);
    f.done();
    // Repeated keys and faulty entries make this false too, although `out` may already hold the
    // entries that could be read.
    return errors.size() == before;
}

void checkAnimals(std::vector<std::string>& errors, const std::vector<AnimalKindData>& animals) {
    if (animals.empty()) errors.push_back("animals.json: animals: no animal kind");
    // Compares each kind with the earlier ones and stops at the first match. Three kinds called
    // the same give two errors, at 1 and 2, both pointing to animals[0]. Lookup by name returns
    // the first match, so a later one would never be found.
    for (std::size_t i = 0; i < animals.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (animals[k].name == animals[i].name) {
                errors.push_back("animals.json: " + member(element("animals", i), "name") + ": " +
                                 inQuotes(animals[i].name) + " is also animals[" + std::to_string(k) + "]");
                break;
            }
}

void checkThemes(std::vector<std::string>& errors, const std::vector<ThemeData>& themes) {
    std::set<std::string> seen;
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const auto& t = themes[i];
        std::string path = element("themes", i);
        auto known = std::find_if(std::begin(themeScenes), std::end(themeScenes),
                                  [&](const ThemeScene& s) { return s.theme == t.name; });
        if (known == std::end(themeScenes)) {
            errors.push_back("themes.json: " + member(path, "name") + ": unknown theme " + inQuotes(t.name) +
                             " (forest, snow, desert)");
            // An unknown name does not enter `seen`. A misspelt "forrest" therefore gives two
            // errors: the unknown name here and the absent forest theme below.
            continue;
        }
        if (!seen.insert(t.name).second)
            errors.push_back("themes.json: " + member(path, "name") + ": " + inQuotes(t.name) +
                             " appears twice");
        // Also checked for a theme that appears a second time, so both mistakes show up in one
        // run.
        if (t.scene != known->scene)
            errors.push_back("themes.json: " + member(path, "scene") + ": must be " +
                             inQuotes(std::string(known->scene)) + " for " + t.name);
    }
    // Each theme in the table has to be present, as every one of them has its own scene.
    for (const auto& s : themeScenes)
        if (!seen.count(std::string(s.theme)))
            errors.push_back("themes.json: themes: no " + inQuotes(std::string(s.theme)) + " theme");
}

std::vector<fs::path> levelFiles(std::vector<std::string>& errors, const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // No levels folder is the same as an empty one: the game then has no levels to offer.
    if (!fs::exists(dir, ec)) return files;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        errors.push_back("levels: cannot be listed (" + ec.message() + ")");
        return files;
    }
    for (const auto& entry : it)
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified. Sorting keeps the order of the messages stable, and with it
    // which of two files claiming one number counts as the first. "level10.json" sorts before
    // "level2.json", which does no harm because the catalogue is keyed by number.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    return files;
}

} // namespace

// Returns a pointer into the vector, valid only while the list is unchanged, or null for an
// unknown name.
const AnimalKindData* GameCatalog::animal(const std::string& name) const {
    for (const auto& a : animals)
        if (a.name == name) return &a;
    return nullptr;
}

const ThemeData* GameCatalog::theme(const std::string& name) const {
    for (const auto& t : themes)
        if (t.name == name) return &t;
    return nullptr;
}

const LevelData* GameCatalog::level(int number) const {
    auto it = levels.find(number);
    return it == levels.end() ? nullptr : &it->second;
}

// The result is in ascending level order, since the map is sorted by number. The pointers refer to
// the map's own records, so the catalogue must outlive them.
std::vector<const LevelData*> GameCatalog::levelsOf(const std::string& themeName) const {
    std::vector<const LevelData*> list;
    for (const auto& [number, l] : levels)
        if (l.theme == themeName) list.push_back(&l);
    return list;
}

std::vector<std::string> loadGameCatalog(const std::string& assetsDir, GameCatalog& out) {
    std::vector<std::string> errors;
    // Filled locally, so that a failed load leaves the caller's catalogue as it was.
    GameCatalog catalog;
    const fs::path dir(assetsDir);

    bool animalsOk = readListFile(errors, dir, "animals.json", "animals", catalog, catalog.animals);
    if (animalsOk) {
        // The list is measured again, because repeated names also make it unfit for checking
        // levels against.
        auto before = errors.size();
        checkAnimals(errors, catalog.animals);
        animalsOk = errors.size() == before;
    }

    if (readListFile(errors, dir, "guns.json", "guns", catalog, catalog.guns) && catalog.guns.empty())
        errors.push_back("guns.json: guns: no gun");

    // Taken before the file is read, so themesOk covers both reading errors and those from
    // checkThemes.
    auto themeErrors = errors.size();
    if (readListFile(errors, dir, "themes.json", "themes", catalog, catalog.themes))
        checkThemes(errors, catalog.themes);
    bool themesOk = errors.size() == themeErrors;

    auto rewardErrors = errors.size();
    if (auto file = parseFile(errors, dir / "rewards.json", "rewards.json")) {
        Context c(errors, "rewards.json", catalog, false, false);
        reportDuplicates(c, *file);
        JsonFields f(c, file->root, "");
        // The amounts are checked one by one only if the list as a whole was read, each under its
        // own index.
        if (f.required("LevelRewardvalues", catalog.LevelRewardvalues))
            for (std::size_t i = 0; i < catalog.LevelRewardvalues.size(); ++i)
                c.check(element("LevelRewardvalues", i), catalog.LevelRewardvalues[i],
                        JsonBound::between(0, Limits::largestReward));
        f.done();
    }
    bool rewardsOk = errors.size() == rewardErrors;

    // Kept apart from catalog.levels, which holds only levels without errors. A number used twice
    // is thus noticed even when the first file was refused for something else.
    std::map<int, std::string> seen; // level number -> file
    for (const auto& path : levelFiles(errors, dir / "levels")) {
        std::string name = "levels/" + path.filename().string();
        auto file = parseFile(errors, path, name);
        if (!file) continue;
        Context c(errors, name, catalog, animalsOk, themesOk);
        LevelData l;
        l.file = name;
        // Measured after parsing, so it counts what reading, repeated keys and the level rules add
        // for this file alone.
        auto before = c.errorCount();
        bool isObject = readLevel(c, file->root, l);
        reportDuplicates(c, *file); // after readLevel, which knows the level number
        if (!isObject) continue;
        checkLevel(c, l, file->root);
        // Without a usable number the level cannot be stored or compared with others.
        if (l.level < 1) continue;
        // emplace keeps the existing entry, so `it` names the file that claimed the number first.
        // The later file is reported and left out.
        if (auto [it, fresh] = seen.emplace(l.level, name); !fresh) {
            c.error("level", "number " + std::to_string(l.level) + " is also used by " + it->second);
            continue;
        }
        // Needs one reward entry per level number: level 5 needs a list of at least five. Skipped
        // when rewards.json failed, as its length then means nothing.
        if (rewardsOk && std::size_t(l.level) > catalog.LevelRewardvalues.size())
            c.error("level", "no reward: rewards.json LevelRewardvalues has " +
                                 std::to_string(catalog.LevelRewardvalues.size()) + " entries");
        // A level with even one error is not stored, but the loop goes on so that the remaining
        // files are reported in the same run.
        if (c.errorCount() == before) catalog.levels.emplace(l.level, std::move(l));
    }

    // Level selection shows one button per number from 1 up, so a gap would be a button with no level. A
    // level refused above would look like a gap too; the gap is only worth saying on its own.
    if (errors.empty() && !catalog.levels.empty()) {
        // Numbers run across all themes together. With levels 1, 2 and 4, `last` is 4 and level 3
        // is reported as missing.
        int last = catalog.levels.rbegin()->first;
        for (int n = 1; n < last; ++n)
            if (!catalog.levels.count(n))
                errors.push_back("levels: level " + std::to_string(n) +
                                 ": missing (the levels run from 1 to " + std::to_string(last) +
                                 " without a gap)");
    }

    catalog.assetsDir = assetsDir;
    // The only write to `out`. With any error the caller gets the messages and keeps its previous
    // catalogue.
    if (errors.empty()) out = std::move(catalog);
    return errors;
}

} // namespace zeph
