// The level scenes built from the shipped level data: every level starts the way the menu starts it, its
// targets can be seen and reached from where the hunter stands, and the terrain check catches points that
// an animal or the player could not stand on. Also the game's scene build list these scenes are loaded from.
#include "ShippedCatalog.h"
#include "TestWorld.h"

#include "level/AiAttack.h"
#include "level/LevelManager.h"
#include "level/StartCamera.h"
#include "level/Tutorial.h"
#include "level/VictimBehaviour.h"
#include "menu/AudioClipManager.h"
#include "menu/BGSoundManager.h"
#include "menu/LevelSelection.h"
#include "menu/PageHandler.h"
#include "menu/SoundManager.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSettings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/playercontroller.h"
#include "scenes/AnimalKind.h"
#include "scenes/IngameScene.h"
#include "scenes/LevelData.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ThemeTerrain.h"
#include "state/GameEnum.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <typeindex>

namespace zeph::test {
namespace {

using ::testing::ElementsAre;

// Metres above the ground at the start point; the sight checks cast their rays from there.
constexpr float eyeHeight = 1.7f;

// Resets state shared by the whole process. The tests search the log for words such as
// "exception", so lines of an earlier test must be gone, and the fixed seed makes the random
// choices the same in every run.
void quiet() {
    Log::setEcho(false);
    Log::clear();
    Random::seed(5u);
    MiniMapController::mapObjects.clear();
}

// A level scene loaded by name with the menu's choices, as level selection leaves them.
class MenuStart {
public:
    Engine engine;
    // Both references point into the catalogue handed to the constructor, so that catalogue must
    // outlive this object. The level must exist in it and its theme too, because both lookups are
    // dereferenced at once.
    const LevelData& data;
    const ThemeData& theme;

    // `openLevel`: the saved highest open level before the load; 0 leaves it absent (a first-time player).
    // The scenes are built from `catalog`.
    explicit MenuStart(int level, int openLevel = 0, const GameCatalog& catalog = shippedCatalog())
        : data(*catalog.level(level)), theme(*catalog.theme(data.theme)) {
        quiet();
        if (openLevel > 0) GameEnum::currentLevel = openLevel;
        // The choices must be in place before `loadScene`, because the scene is to start the
        // chosen level and not the one it would pick on its own.
        playercontroller::cameFromMenu = true;
        LevelSelection::levelNumber = level;
        // The gun index is set on every start and not put back afterwards, so each test begins
        // with the first gun whatever ran before.
        UpgradeGuns::gunIndex = 0;
        engine.setBuildList(sceneBuildList(catalog, SceneSettings{}));
        engine.loadScene(theme.scene);
        engine.runFrames(3);
    }
    // Puts the statics back so that a later test which loads a scene by itself does not inherit
    // this one's choice. The body runs before the members are destroyed, so the engine still
    // exists at this point.
    ~MenuStart() {
        playercontroller::cameFromMenu = false;
        LevelSelection::levelNumber = 0;
    }

    // Frames of a fixed length make the timed checks repeatable: one second is sixty frames.
    void step(float seconds) { engine.runFor(seconds, 1.0f / 60.0f); }
    // Slots are counted from 0 and levels from 1, so level 6 sits in `allLevels[5]`. The level
    // manager must exist, which holds once the scene has loaded.
    SceneObject* levelObject() const {
        const auto& all = LevelManager::_instance->allLevels;
        return all[static_cast<std::size_t>(data.level - 1)].get();
    }
    // Looks at the level's direct children only, and gives null when none has the name, so callers
    // assert on the result first.
    SceneObject* child(const std::string& name) const {
        for (auto* c : levelObject()->children())
            if (c->name == name) return c;
        return nullptr;
    }
};

// The suite below takes its parameters from here while the tests are being registered, so a level
// added to the data gets its own test without a change in this file.
std::vector<int> shippedLevels() {
    std::vector<int> out;
    for (const auto& [n, level] : shippedCatalog().levels)
        out.push_back(n);
    return out;
}

// What the referee must count for a level of the data.
int expectedTargets(const LevelData& d) {
    // Comes first, so a rescue level takes the number written in its data and its animals are not
    // counted.
    if (d.isSaveVictimLevel) return d.totalTaregts;
    // Both the kills asked for and the runners present limit the count: ten kills asked of six
    // runners gives 6. A level with this flag must have a `runningLoop`, because it is
    // dereferenced here.
    if (d.isRunningLoopLevel)
        return std::min<int>(d.killRunningLoopAnimalsInt, static_cast<int>(d.runningLoop->animals.size()));
    // Targets of every wave count, including the waves still switched off at the start; animals
    // not marked as targets are left out.
    int n = 0;
    for (const auto& w : d.waves)
        n += static_cast<int>(
            std::count_if(w.animals.begin(), w.animals.end(), [](auto& a) { return a.target; }));
    return n;
}

// Leaves height out, so a slope between the two points does not lengthen the distance.
float flatDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST(ShippedLevels, CoverEveryKindAcrossTheThemes) {
    const GameCatalog& c = shippedCatalog();
    // The checks here guard the other tests too: those for triggered, rescue and predator levels
    // search the data for a level of their kind and fail if there is none.
    ASSERT_GE(c.levels.size(), 8u);
    auto any = [&](auto pred) {
        return std::any_of(c.levels.begin(), c.levels.end(), [&](auto& l) { return pred(l.second); });
    };
    // A level with predators still counts as ordinary, because the spawners are not among the
    // flags excluded here.
    auto ordinary = [](const LevelData& l) {
        return !l.isTimeBasedLevel && !l.isRunningLoopLevel && !l.isTriggeredEnableLevel &&
               !l.isSaveVictimLevel && !l.isInfraRedLevel;
    };
    EXPECT_TRUE(any(ordinary));
    EXPECT_TRUE(any([](auto& l) { return l.isTimeBasedLevel; }));
    EXPECT_TRUE(any([](auto& l) { return l.isRunningLoopLevel; }));
    // Three waves at least, because the triggered-level test needs a second trigger to spring and
    // a third to see left alone.
    EXPECT_TRUE(any([](auto& l) { return l.isTriggeredEnableLevel && l.waves.size() >= 3; }));
    EXPECT_TRUE(any([](auto& l) { return l.isSaveVictimLevel; }));
    EXPECT_TRUE(any([](auto& l) { return !l.predatorSpawners.empty() && !l.isSaveVictimLevel; }));
    ASSERT_TRUE(c.level(3));
    EXPECT_TRUE(c.level(3)->isInfraRedLevel);
    for (const char* theme : {"forest", "snow", "desert"})
        EXPECT_FALSE(c.levelsOf(theme).empty()) << theme;
}

class EachLevel : public ::testing::TestWithParam<int> {};

TEST_P(EachLevel, StartsFromTheMenuWithItsTargetsPlayerAndWeather) {
    // No open level is given, so each level starts as it would with no saved progress.
    MenuStart s(GetParam());
    const LevelData& d = s.data;
    ASSERT_TRUE(LevelManager::_instance);
    // The list is as long as the highest level number, not as the number of levels in this scene,
    // so that a level's number gives its slot in every theme.
    ASSERT_EQ(static_cast<int>(LevelManager::_instance->allLevels.size()),
              shippedCatalog().levels.rbegin()->first);
    SceneObject* level = s.levelObject();
    ASSERT_TRUE(level);
    EXPECT_TRUE(level->activeInHierarchy());
    EXPECT_EQ(level->name, "Level" + std::to_string(d.level));
    // Every other level of the scene stays switched off, and other themes' slots are empty.
    for (std::size_t i = 0; i < LevelManager::_instance->allLevels.size(); ++i) {
        SceneObject* other = LevelManager::_instance->allLevels[i].get();
        const LevelData* od = shippedCatalog().level(static_cast<int>(i) + 1);
        // A slot is filled exactly when the data have a level of that number and its theme is this
        // scene's. The two must agree in both directions, so a stray object fails as well as a
        // missing one.
        EXPECT_EQ(other != nullptr, od && od->theme == d.theme) << "slot " << i;
        if (other && other != level) {
            EXPECT_FALSE(other->activeSelf());
        }
    }

    LevelsController* referee = LevelsController::_instance;
    ASSERT_TRUE(referee);
    // The current referee must be the component on the chosen level's own object; one of another
    // level's would mean that the wrong level had woken.
    EXPECT_EQ(&referee->object(), level);
    EXPECT_EQ(referee->totalTaregts, expectedTargets(d));
    EXPECT_EQ(referee->remainingTargets, referee->totalTaregts);
    EXPECT_EQ(referee->levelDescription, d.levelDescription);
    EXPECT_EQ(referee->isTimeBasedLevel, d.isTimeBasedLevel);
    EXPECT_EQ(referee->timeToComplete, d.timeToComplete);
    // The two sides are compared as yes or no: a level with an intro has a camera for it, and a
    // level without one has none.
    EXPECT_EQ(referee->levelCamera.get() != nullptr, d.intro.has_value());
    if (d.intro) {
        ASSERT_TRUE(StartCamera::_instance);
        EXPECT_EQ(StartCamera::_instance->startCam.get(), referee->levelCamera.get());
        EXPECT_EQ(StartCamera::_instance->point_2.get() != nullptr, d.intro->point_2.has_value());
    }

    ASSERT_TRUE(playercontroller::Obj);
    const Vec3 start = onGround(s.theme, d.startPoint);
    // Compared on the flat with 0.3 m to spare, because frames have already run and the body may
    // have settled a little.
    EXPECT_LT(flatDistance(playercontroller::Obj->transform().position(), start), 0.3f);

    auto* body = playercontroller::Obj;
    // All three weather objects must exist whatever the theme, and exactly the one whose name
    // matches the theme's weather is switched on.
    const std::pair<const char*, SceneObject*> weathers[] = {{"leaves", body->forestParticle.get()},
                                                             {"snow", body->snowParticle.get()},
                                                             {"dust", body->desertParticle.get()}};
    for (auto& [kind, object] : weathers) {
        ASSERT_TRUE(object) << kind;
        EXPECT_EQ(object->activeSelf(), s.theme.weather == kind) << kind;
    }

    // Only the first wave is in play; the later ones wait for their turn.
    for (std::size_t w = 0; w < d.waves.size(); ++w) {
        // Containers are named from 1 while the data count from 0, so `waves[0]` is "Wave1".
        SceneObject* container = s.child("Wave" + std::to_string(w + 1));
        ASSERT_TRUE(container);
        EXPECT_EQ(container->activeSelf(), w == 0) << "wave " << w + 1;
    }
    // The level's own fog and sky, else the theme's.
    const FogData& fog = d.fog ? *d.fog : s.theme.fog;
    const RenderSettingsValues& shown = RenderSettings::values();
    EXPECT_EQ(shown.fog, fog.enabled);
    EXPECT_EQ(shown.fogColor, fog.color);
    EXPECT_FLOAT_EQ(shown.fogDensity, fog.density);
    const std::shared_ptr<const Material> sky = shown.skybox;
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->color, d.sky ? *d.sky : s.theme.sky);

    if (d.isSaveVictimLevel) {
        ASSERT_TRUE(VictimBehaviour::_instance);
        EXPECT_TRUE(VictimBehaviour::_instance->filler);
        EXPECT_TRUE(s.engine.find("VictimPanel")) << "the victim's health bar shows while the level runs";
    }
    // The log was emptied just before the load, so these checks speak of this level's start alone.
    EXPECT_FALSE(Log::contains("exception"));
    EXPECT_FALSE(Log::contains("no level"));
}

INSTANTIATE_TEST_SUITE_P(Shipped, EachLevel, ::testing::ValuesIn(shippedLevels()),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// Counts `root` itself as within. A null `o` gives false, and so does a null `root`, because the
// walk stops before it could compare null with it; `clearSight` relies on that when it has no body
// of its own to find.
bool within(const SceneObject* o, const SceneObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// Casts from the eye to a point and passes through animals other than `own` (they move and die); true
// when the ray reaches the point or `own` (an animal's body, the victim) first.
bool clearSight(const Vec3& eye, const Vec3& to, const SceneObject* own, std::string& blocker) {
    Vec3 from = eye;
    // The bound keeps the walk finite when many animals stand in line; each pass goes through one
    // animal at most.
    for (int i = 0; i < 12; ++i) {
        const Vec3 d = to - from;
        const float length = glm::length(d);
        RayHit hit;
        // The ray is no longer than the way left, so things behind the point do not count as
        // hiding it. Under 0.05 m the ray has in effect arrived.
        if (length < 0.05f || !Physics::raycast(from, d, hit, length)) return true;
        if (within(hit.object, own)) return true;
        // Looks up through the parents, so a hit on any part of an animal counts as the animal.
        // Everything else, such as terrain, trees and rocks, blocks the view and is named for the
        // message.
        if (!hit.object || !hit.object->getInParent<AnimalController>()) {
            blocker = hit.object ? hit.object->name : "?";
            return false;
        }
        // Starts again 5 cm beyond the hit, so that the next cast does not meet the same surface
        // at the same spot.
        from = hit.point + glm::normalize(d) * 0.05f;
    }
    return true;
}

TEST(ShippedLevels, EveryPlacedTargetIsInRangeAndInSightOfTheStart) {
    for (int n : shippedLevels()) {
        const LevelData& d = *shippedCatalog().level(n);
        MenuStart s(n);
        // Brings the colliders up to date with the objects' positions; without it the rays could
        // meet bodies where they stood earlier.
        Physics::syncTransforms();
        const Vec3 eye = onGround(s.theme, d.startPoint, eyeHeight);
        if (const auto& loop = d.runningLoop) {
            // The runners can be watched wherever the lane passes within range.
            int inRange = 0;
            // Twenty-one samples from the entrance to the exit, both included: i = 0 is the
            // entrance, i = 10 the middle and i = 20 the exit.
            for (int i = 0; i <= 20; ++i) {
                const float t = static_cast<float>(i) / 20.0f;
                const GroundPoint p{loop->entrance.x + t * (loop->exit.x - loop->entrance.x),
                                    loop->entrance.z + t * (loop->exit.z - loop->entrance.z)};
                const Vec3 at = onGround(s.theme, p, 0.6f);
                // Parts of the lane beyond 70 m are neither counted nor checked for sight, since
                // the player is not expected to shoot that far.
                if (flatDistance(eye, at) > 70.0f) continue;
                ++inRange;
                std::string blocker;
                // With no body of its own to look for, the ray must reach the point itself; a
                // runner in the way is passed through like any other animal.
                EXPECT_TRUE(clearSight(eye, at, nullptr, blocker))
                    << d.file << ": the lane at " << p.x << ", " << p.z << " is hidden by " << blocker;
            }
            // Five neighbouring samples span four of the twenty steps, so about a fifth of the
            // lane must lie within range.
            EXPECT_GE(inRange, 5) << d.file << ": the lane passes too far from the start";
        }
        // Inactive animals are included, because the later waves are switched off at this point
        // and their targets are checked as well.
        std::vector<AnimalController*> animals = s.levelObject()->getAllInChildren<AnimalController>(true);
        for (std::size_t w = 0; w < d.waves.size(); ++w)
            for (const AnimalData& a : d.waves[w].animals) {
                if (!a.target) continue;
                const Vec3 at = onGround(s.theme, a.at);
                const float range = flatDistance(eye, at);
                EXPECT_GE(range, 25.0f) << d.file << " " << a.kind;
                EXPECT_LE(range, 70.0f) << d.file << " " << a.kind;
                // The animal built for this entry: the nearest body to its data point.
                AnimalController* own = nullptr;
                // Half a metre allows for what the animal moved in the first frames. Entries of a
                // level must stand further apart than that, or one could be matched with another's
                // animal.
                for (auto* c : animals)
                    if (flatDistance(c->transform().position(), at) < 0.5f) own = c;
                ASSERT_TRUE(own) << d.file << " " << a.kind;
                // A wary animal of the data takes alarm from farther off than the controller's default.
                if (a.alertDistance) {
                    EXPECT_EQ(own->showAlertDistance, *a.alertDistance) << d.file;
                }
                // Closer than its alarm distance, the animal would bolt while the intro still flies.
                EXPECT_GT(range, static_cast<float>(own->showAlertDistance)) << d.file << " " << a.kind;
                // The player sets off the wave by walking to its trigger, so an animal within its
                // alarm distance of the trigger would take fright the moment it appeared.
                if (d.waves[w].trigger) {
                    const float fromTrigger =
                        std::hypot(a.at.x - d.waves[w].trigger->x, a.at.z - d.waves[w].trigger->z);
                    EXPECT_GT(fromTrigger, static_cast<float>(own->showAlertDistance))
                        << d.file << " " << a.kind;
                }
                // Aims at the body and not at the feet: for a kind 1.5 m tall the point is 0.9 m
                // above the ground, so low bumps in front of the legs do not count as cover.
                const float height = findAnimalKind(shippedCatalog(), a.kind).height;
                std::string blocker;
                EXPECT_TRUE(clearSight(eye, at + Vec3(0.0f, height * 0.6f, 0.0f),
                                       own ? &own->object() : nullptr, blocker))
                    << d.file << ": wave " << w + 1 << " " << a.kind << " hidden by " << blocker;
                // An animal that flees must have at least 80 m to run, so that the player has time
                // for a shot before it gets away.
                if (d.escapePoint && a.goal == "escape") {
                    EXPECT_GE(std::hypot(a.at.x - d.escapePoint->x, a.at.z - d.escapePoint->z), 80.0f)
                        << d.file;
                }
            }
        if (d.victim) {
            std::string blocker;
            EXPECT_TRUE(clearSight(
                eye, onGround(s.theme, d.victim->at, 0.6f),
                VictimBehaviour::_instance ? &VictimBehaviour::_instance->object() : nullptr, blocker))
                << d.file << ": the victim is hidden by " << blocker;
        }
        if (d.isTimeBasedLevel || d.isSaveVictimLevel) {
            EXPECT_GE(d.timeToComplete, 60) << d.file;
        }
    }
}

TEST(ShippedLevels, StandOnTheNavigationMeshOfTheirTerrain) {
    // Called with no engine alive in this test, because the check refuses to run beside one and
    // would report that instead.
    std::vector<std::string> errors = checkLevelsOnTerrain(shippedCatalog());
    for (const auto& e : errors)
        ADD_FAILURE() << e;
}

TEST(TerrainCheck, ReportsPointsOffTheMesh) {
    struct Case {
        const char* field;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*move)(LevelData&);
    };
    const Case cases[] = {
        {"escapePoint",
         [](LevelData& l) {
             l.escapePoint = GroundPoint{0.0f, 130.0f};
         }},
        {"startPoint",
         [](LevelData& l) {
             l.startPoint = GroundPoint{-140.0f, 0.0f};
         }},
        {"waves[0].animals[1].at",
         [](LevelData& l) {
             l.waves[0].animals[1].at = GroundPoint{0.0f, -115.0f};
         }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one point is wrong at a time and exactly one error
        // is due. Level 1 must have two animals in its first wave for the last case to have
        // something to move.
        GameCatalog catalog = shippedCatalog();
        LevelData& level = catalog.levels.at(1);
        c.move(level);
        const std::vector<std::string> errors = checkLevelsOnTerrain(catalog);
        ASSERT_EQ(errors.size(), 1u) << c.field;
        // The whole message is compared, so the file, the level and the path of the field must all
        // lead the reader of the error to the right entry.
        EXPECT_EQ(errors[0], level.file + ": level 1: " + c.field + ": off the navigation mesh");
    }
}

TEST(TerrainCheck, RefusesToRunBesideARunningEngine) {
    // Being alive is all this engine has to do. The check must answer with a single message and
    // not with a list of levels that look fine or faulty.
    Engine engine;
    const auto errors = checkLevelsOnTerrain(shippedCatalog());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("nothing was checked"), std::string::npos);
}

TEST(ThemeTerrain, KeepsSceneryOffTheLevelsAndRepeatsForASeed) {
    const GameCatalog& c = shippedCatalog();
    const ThemeData theme = *c.theme("forest");
    const auto levels = c.levelsOf("forest");
    const ClearZones zones = clearZonesOf(levels);
    std::vector<Vec3> first;
    // The first two passes share a seed and must give the same scenery; the third uses the next
    // seed and must differ.
    for (unsigned seed : {theme.seed, theme.seed, theme.seed + 1}) {
        // Seeds the shared random numbers alike on each pass, so the difference expected on the
        // third can come only from the theme's own seed.
        quiet();
        Engine engine;
        ThemeData t = theme;
        t.seed = seed;
        TerrainRig rig = buildThemeTerrain(engine, t, levels);
        ASSERT_TRUE(rig.ground && rig.trees && rig.rocks);
        EXPECT_EQ(rig.ground->tag, "Ground");
        EXPECT_TRUE(rig.ground->get<NavMeshSource>() && rig.ground->get<HeightFieldCollider>());
        // The exact number is required, so a piece that lands in a kept-clear zone must be placed
        // elsewhere and not dropped.
        EXPECT_EQ(rig.trees->childCount(), t.trees);
        EXPECT_EQ(rig.rocks->childCount(), t.rocks);
        std::vector<Vec3> placed;
        for (SceneObject* group : {rig.trees, rig.rocks})
            for (SceneObject* piece : group->children()) {
                const Vec3 p = piece->transform().position();
                EXPECT_FALSE(zones.blocks(p.x, p.z)) << piece->name << " at " << p.x << ", " << p.z;
                // A quarter of a metre to spare lets a piece sit slightly in or above the ground
                // without floating or vanishing.
                EXPECT_NEAR(p.y, groundHeight(t, p.x, p.z), 0.25f);
                placed.push_back(p);
            }
        // The first pass fills `first`, and the later ones are compared with it position by
        // position, order included.
        if (first.empty())
            first = placed;
        else if (seed == theme.seed)
            EXPECT_EQ(placed, first);
        else
            EXPECT_NE(placed, first);
    }
}

TEST(ThemeTerrain, TheLargestAllowedThemeBuildsWithAllItsScenery) {
    quiet();
    Engine engine;
    ThemeData t = *shippedCatalog().theme("forest");
    t.size = DataLimits::largestTheme;
    t.hills = DataLimits::highestHills;
    t.trees = DataLimits::mostTrees;
    t.rocks = DataLimits::mostRocks;
    TerrainRig rig = buildThemeTerrain(engine, t, shippedCatalog().levelsOf("forest"));
    ASSERT_TRUE(rig.ground && rig.trees && rig.rocks);
    const auto* source = rig.ground->get<NavMeshSource>();
    ASSERT_TRUE(source && source->grid);
    EXPECT_EQ(source->grid->columns, 251); // a sample every 2 m, both edges included
    // 250 steps of 2 m make a side of 500 m, which takes 251 samples; the square grid then holds
    // 251 × 251 = 63001 heights.
    EXPECT_EQ(source->grid->heights.size(), 251u * 251u);
    // Even at the upper limits every tree and rock finds a place outside the kept-clear zones.
    EXPECT_EQ(rig.trees->childCount(), DataLimits::mostTrees);
    EXPECT_EQ(rig.rocks->childCount(), DataLimits::mostRocks);
}

TEST(ThemeTerrain, AThemeBeyondTheLimitsIsRefusedBeforeAnythingIsBuilt) {
    // The first used to overflow the grid's sample count and then ask for gigabytes.
    const std::pair<const char*, std::function<void(ThemeData&)>> cases[] = {
        {"size", [](ThemeData& t) { t.size = 100000.0f; }},
        {"size", [](ThemeData& t) { t.size = std::nanf(""); }},
        {"size", [](ThemeData& t) { t.size = 0.0f; }},
        {"hills", [](ThemeData& t) { t.hills = -1.0f; }},
        {"trees", [](ThemeData& t) { t.trees = 1000000; }},
        {"rocks", [](ThemeData& t) { t.rocks = -5; }},
    };
    // Each case spoils one field of an otherwise valid theme. The not-a-number size matters on its
    // own, because every ordering comparison with it is false, so a plain "too large" or "too
    // small" test would let it through.
    for (const auto& [field, change] : cases) {
        SCOPED_TRACE(field);
        quiet();
        Engine engine;
        ThemeData t = *shippedCatalog().theme("snow");
        change(t);
        try {
            buildThemeTerrain(engine, t, {});
            // Reached only if the build did not throw; without this line a theme that was accepted
            // would pass unnoticed.
            ADD_FAILURE() << "built";
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(std::string("theme snow: ") + field));
        }
        // The refusal must come before the first object is made, so no half-built terrain is left
        // in the scene.
        EXPECT_EQ(engine.find("Ground"), nullptr);
        EXPECT_EQ(engine.find("Trees"), nullptr);
    }
}

TEST(ThemeTerrain, HillsStayWithinTheirHeightAndTheSquare) {
    // The values not set here are the defaults of `ThemeData`, so no shipped theme can change the
    // outcome.
    ThemeData t;
    t.hills = 3.0f;
    t.seed = 9;
    // Starting values far outside the possible range, so the first sample replaces both.
    float lo = 1e9f, hi = -1e9f;
    for (float x = -100.0f; x <= 100.0f; x += 5.0f)
        for (float z = -100.0f; z <= 100.0f; z += 5.0f) {
            lo = std::min(lo, groundHeight(t, x, z));
            hi = std::max(hi, groundHeight(t, x, z));
        }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, t.hills);
    EXPECT_GT(hi - lo, 1.0f) << "the ground is not flat";
    // A point 200 m past the edge has the height of the edge itself, so x = 300 and x = 100 agree
    // for the same z.
    EXPECT_FLOAT_EQ(groundHeight(t, 300.0f, 20.0f), groundHeight(t, 100.0f, 20.0f)) << "clamped to the edge";
}

// The hidden waves of a triggered level: each comes back with the referee, its trigger is armed only then,
// and walking into it shows the animals.
TEST(TriggeredLevel, ArmsEachTriggerOnlyWhenItsWaveComesUp) {
    // Zero stands for "none found", which works because levels count from 1; the `!number` in the
    // search keeps the first match.
    int number = 0;
    for (const auto& [n, l] : shippedCatalog().levels)
        if (l.isTriggeredEnableLevel && !number) number = n;
    ASSERT_NE(number, 0);
    MenuStart s(number);
    LevelsController* referee = LevelsController::_instance;
    ASSERT_TRUE(referee && referee->waveInfo.size() >= 3);
    SceneObject* trigger2 = s.child("NextWaveTrigger2");
    SceneObject* trigger3 = s.child("NextWaveTrigger3");
    ASSERT_TRUE(trigger2 && trigger3);
    EXPECT_EQ(trigger2->tag, "NextWaveTrigger");
    EXPECT_FALSE(trigger2->activeSelf());
    EXPECT_FALSE(trigger3->activeSelf());

    // Taken before the loop, so that the number of calls stays fixed while the referee takes
    // animals off its list. The animals themselves are not killed.
    const std::size_t firstWave = referee->waveInfo[0].animalsList.size();
    for (std::size_t i = 0; i < firstWave; ++i)
        referee->RemoveCurrentAnimalFromList();
    s.step(1.0f);
    EXPECT_FALSE(trigger2->activeSelf()) << "not before the wave is in play";
    // 5.5 s have now passed since the wave was emptied. The ordinary-level test below brackets the
    // same wait, with nothing after 4 s and the wave up after 5.5 s.
    s.step(4.5f);
    // The wave's container is on while its animals are still hidden, so the container alone does
    // not tell whether the animals can be seen.
    ASSERT_TRUE(referee->waveInfo[1].animalObj->activeSelf());
    EXPECT_TRUE(trigger2->activeSelf());
    EXPECT_FALSE(trigger3->activeSelf());
    for (auto& a : referee->waveInfo[1].animalsList)
        EXPECT_FALSE(a->object().activeInHierarchy()) << "hidden until the player walks up";

    // The player walks into the trigger.
    const Vec3 at = trigger2->transform().position();
    // Moved straight to the trigger, a little above the ground so as not to start inside it. The
    // half second that follows gives physics the frames to notice the contact.
    playercontroller::Obj->transform().setPosition(at + Vec3(0.0f, 0.1f, 0.0f));
    s.step(0.5f);
    EXPECT_FALSE(trigger2->activeSelf()) << "used up";
    for (auto& a : referee->waveInfo[1].animalsList)
        EXPECT_TRUE(a->object().activeInHierarchy());
    // Springing one trigger must not arm the next, which waits for its own wave.
    EXPECT_FALSE(trigger3->activeSelf());
}

TEST(OrdinaryLevel, BringsTheNextWaveBackWhenTheFirstIsEmpty) {
    MenuStart s(1);
    LevelsController* referee = LevelsController::_instance;
    ASSERT_TRUE(referee && referee->waveInfo.size() >= 2);
    SceneObject* second = referee->waveInfo[1].animalObj.get();
    EXPECT_FALSE(second->activeSelf());
    // The list is complete although the wave is switched off, so the referee's total covers waves
    // that have not appeared yet.
    EXPECT_EQ(referee->waveInfo[1].animalsList.size(), s.data.waves[1].animals.size())
        << "counted while still in play";
    const std::size_t firstWave = referee->waveInfo[0].animalsList.size();
    for (std::size_t i = 0; i < firstWave; ++i)
        referee->RemoveCurrentAnimalFromList();
    // 4 s is too early and 4 + 1.5 = 5.5 s is late enough, so the wave comes back between the two.
    s.step(4.0f);
    EXPECT_FALSE(second->activeSelf());
    s.step(1.5f);
    EXPECT_TRUE(second->activeSelf());
    for (auto& a : referee->waveInfo[1].animalsList)
        EXPECT_TRUE(a->object().activeInHierarchy());
}

// The rescue level: once play starts the spawners send predators at the victim, they bite it inside its
// volume, and the player's shot finds the victim's body.
TEST(RescueLevel, PredatorsComeForTheVictimOncePlayStarts) {
    int number = 0;
    for (const auto& [n, l] : shippedCatalog().levels)
        if (l.isSaveVictimLevel && !number) number = n;
    ASSERT_NE(number, 0);
    MenuStart s(number);
    VictimBehaviour* victim = VictimBehaviour::_instance;
    ASSERT_TRUE(victim && victim->filler);
    ASSERT_FALSE(s.data.predatorSpawners.empty());

    // The ray below needs the colliders where the objects now stand.
    Physics::syncTransforms();
    const Vec3 eye = onGround(s.theme, s.data.startPoint, eyeHeight);
    const Vec3 body = onGround(s.theme, s.data.victim->at, 0.6f);
    RayHit hit;
    // The first thing the ray from the eye meets must be the victim: anything between them would
    // have another tag.
    ASSERT_TRUE(Physics::raycast(eye, body - eye, hit, 200.0f));
    EXPECT_EQ(hit.object->tag, "Victim");

    s.step(5.0f);
    EXPECT_EQ(s.engine.findAll<AnimalController>().size(), 0u) << "nothing spawns during the intro";
    UIcontrol::Obj->StartGame();
    // Several spawners may have different delays, and the earliest decides when the first predator
    // is due.
    float firstDelay = 1e9f;
    for (const auto& p : s.data.predatorSpawners)
        firstDelay = std::min(firstDelay, p.spawnDelay);
    // Half a second past the earliest delay. Exactly one predator is expected then, so no other
    // spawner of the level may be due within that half second.
    s.step(firstDelay + 0.5f);
    std::vector<AnimalController*> predators = s.engine.findAll<AnimalController>();
    ASSERT_EQ(predators.size(), 1u);
    EXPECT_TRUE(predators[0]->isTarget);

    bool bitten = false;
    // Twenty seconds at most, or 1200 frames, for the predator to run to the victim. Going frame
    // by frame stops the loop at the first bite, so the health read next is from the start of the
    // attack.
    for (int i = 0; i < 20 * 60 && !bitten; ++i) {
        s.engine.frame(1.0f / 60.0f);
        bitten = victim->isAttacking;
    }
    ASSERT_TRUE(bitten) << "the first predator reached the victim";
    const float health = victim->filler->fillAmount();
    s.step(1.0f);
    // Compared with the reading at the bite and not with a full bar, so the loss must happen while
    // the attack lasts.
    EXPECT_LT(victim->filler->fillAmount(), health);
    EXPECT_FALSE(Log::contains("exception"));
}

// Loaded on its own (the command line's --scene), a level scene plays the first level of its theme.
// An ordinary level with a predator spawner: its wolves come up to the data's cap while the player lives,
// and none after the player's death.
TEST(OrdinaryLevel, PredatorsComeUpToTheirCapAndNoneOnceThePlayerIsDead) {
    int number = 0;
    // Exactly one spawner is asked for, so that the one found in the scene below is surely the one
    // these data describe.
    for (const auto& [n, l] : shippedCatalog().levels)
        if (!l.isSaveVictimLevel && l.predatorSpawners.size() == 1 && !number) number = n;
    ASSERT_NE(number, 0);
    MenuStart s(number);
    const PredatorSpawnerData& data = s.data.predatorSpawners[0];
    auto* spawner = s.engine.findFirst<AiAttack>();
    ASSERT_TRUE(spawner);
    EXPECT_EQ(spawner->maxAlive, data.maxAlive);
    ASSERT_LT(data.maxAlive, defaultMaxAlive) << "the level's own cap, not the default, is the one tested";
    // Counts the level's own animals along with the predators, which is why the checks below use
    // differences. A dead animal that is still in the scene does not count.
    auto living = [&] {
        int n = 0;
        for (auto* a : s.engine.findAll<AnimalController>())
            n += a->isDead ? 0 : 1;
        return n;
    };
    playercontroller* player = playercontroller::Obj;
    ASSERT_TRUE(player);
    player->hitpoints = 1.0e9f; // bites do not end the level while the cap is measured
    const int atStart = living();
    UIcontrol::Obj->StartGame();
    // Long enough for two more spawns than the cap allows: with a delay of 10 s and a cap of 2
    // this is 10 × 4 + 0.5 = 40.5 s, and still two may be alive.
    s.step(data.spawnDelay * static_cast<float>(data.maxAlive + 2) + 0.5f);
    EXPECT_EQ(living() - atStart, data.maxAlive);
    // At its cap the spawner keeps its next call pending, so that it can send another predator
    // once there is room.
    EXPECT_TRUE(spawner->hasPendingCall("SpawnAi"));

    player->DamagePlayer(player->hitpoints + 1.0f);
    // Counted anew at the moment of death; three more delays must then add nobody.
    const int atDeath = living();
    s.step(data.spawnDelay * 3.0f);
    EXPECT_EQ(living(), atDeath);
    EXPECT_FALSE(spawner->hasPendingCall("SpawnAi"));
    EXPECT_TRUE(UIcontrol::Obj->isLevelFail);
}

TEST(LevelScene, OnlyAFirstTimePlayersLevelOneHasTheTutorialShownAtStart) {
    {
        // The inner block ends this start, engine and all, before the cases below make their own.
        MenuStart start(1);
        Tutorial* tutorial = Tutorial::Obj;
        ASSERT_NE(tutorial, nullptr);
        EXPECT_FALSE(tutorial->object().activeSelf()) << "hidden until play starts";
        ASSERT_NE(UIcontrol::Obj, nullptr);
        EXPECT_EQ(UIcontrol::Obj->_Tutorialref.get(), tutorial);
        SceneObject* startButton = start.engine.find("StartButton");
        ASSERT_NE(startButton, nullptr);
        startButton->get<Button>()->press();
        start.step(0.1f);
        EXPECT_TRUE(tutorial->object().activeSelf());
        ASSERT_NE(tutorial->Shootbtn.get(), nullptr);
        // An image that takes no raycasts gets no presses, so the button can be seen without being
        // usable yet.
        EXPECT_FALSE(tutorial->Shootbtn->raycastTarget) << "the fire button waits for its step";
        ASSERT_FALSE(tutorial->Alltutorialtexts.empty());
        EXPECT_TRUE(tutorial->Alltutorialtexts[0]->activeSelf());
    }
    struct Case {
        int level;
        int openLevel;
    };
    // Each row misses one of the conditions: level 1 with level 2 already open, level 2 for a
    // first-time player, and a later level for a player who has got that far.
    for (const Case c : {Case{1, 2}, Case{2, 0}, Case{7, 7}}) {
        MenuStart start(c.level, c.openLevel);
        EXPECT_EQ(Tutorial::Obj, nullptr) << "level " << c.level << " with level " << c.openLevel << " open";
        start.engine.find("StartButton")->get<Button>()->press();
        start.step(0.1f);
        SceneObject* fire = start.engine.find("Shootbtn"); // the controls show with play
        ASSERT_NE(fire, nullptr);
        // Without the tutorial nothing holds the fire button back, so it must take presses as soon
        // as play starts.
        EXPECT_TRUE(fire->get<Image>()->raycastTarget) << "level " << c.level;
    }
}

TEST(LevelScene, TheInterfaceCameraDrawsFromTheStartAndAloneOnTheCompletePage) {
    MenuStart start(1);
    playercontroller* body = playercontroller::Obj;
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->UICamera.get(), nullptr) << "the HUD's camera, found by its tag";
    EXPECT_TRUE(body->UICamera->enabled()) << "it draws the level description";
    // An empty mask means that this camera draws none of the scene's layers, so the world is not
    // drawn a second time behind the interface.
    EXPECT_EQ(body->UICamera->cullingMask, 0u);
    start.engine.find("StartButton")->get<Button>()->press();
    start.step(0.1f);
    // Fetched while the world is still drawn, and kept so that the camera can be checked after the
    // complete page has switched it off.
    Camera* world = Camera::main();
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(world->enabled());
    ASSERT_NE(UIcontrol::Obj, nullptr);
    UIcontrol::Obj->ShowLevelComplete();
    start.step(2.6f);
    EXPECT_TRUE(UIcontrol::Obj->isLevelComplete);
    EXPECT_FALSE(world->enabled());
    EXPECT_TRUE(body->UICamera->enabled());
    // Once the level is complete, a late failure must not replace the page; the step after it
    // leaves time for a delayed one to show up.
    UIcontrol::Obj->ShowLevelFail(); // the open page stands
    start.step(1.6f);
    EXPECT_FALSE(UIcontrol::Obj->isLevelFail);
}

TEST(LevelScene, StartedOnItsOwnPlaysTheFirstLevelOfItsTheme) {
    quiet();
    // Marks the scene as opened without the menu, so it must choose a level by itself.
    playercontroller::cameFromMenu = false;
    const LevelData& first = *shippedCatalog().levelsOf("snow").front();
    Engine engine;
    engine.setBuildList(sceneBuildList(shippedCatalog(), SceneSettings{}));
    engine.loadScene("Ingame_Snow");
    engine.runFrames(3);
    ASSERT_TRUE(LevelsController::_instance);
    EXPECT_EQ(LevelsController::_instance->object().name, "Level" + std::to_string(first.level));
    EXPECT_EQ(LevelsController::_instance->levelDescription, first.levelDescription);
    ASSERT_TRUE(playercontroller::Obj && playercontroller::Obj->snowParticle);
    EXPECT_TRUE(playercontroller::Obj->snowParticle->activeSelf());
}

TEST(LevelScene, AnUnknownThemeBuildsNothing) {
    quiet();
    Engine engine;
    // Called directly, since the build list has no entry for a theme that is not in the catalogue.
    // The scene must stay empty and the log must name the theme.
    buildIngameScene(engine, shippedCatalog(), "swamp");
    EXPECT_TRUE(engine.roots().empty());
    EXPECT_TRUE(Log::contains("no theme \"swamp\""));
}

// ---- the build list ----

TEST(SceneBuildList, TheLoadingSceneAndTheMenuComeFirstThenTheLevelsTheDemoAndACloseLookAtEachSpecies) {
    std::vector<std::string> names;
    for (const auto& entry : sceneBuildList(shippedCatalog(), SceneSettings{}))
        names.push_back(entry.name);
    // An exact match in order: a scene that is added, lost or moved in the list fails here, and so
    // does a change in the themes or species of the shipped data.
    EXPECT_THAT(names, ElementsAre("loading", "MainMenu", "Ingame_Forest", "Ingame_Snow", "Ingame_Desert",
                                   "TestLevel", "Showcase_Moose", "Showcase_Deer", "Showcase_Boar",
                                   "Showcase_Wolf", "Showcase_Bear", "Showcase_Bird"));
}

// The menu's buttons play the chosen level in the scene of its theme (see tests/menu for the pages).
TEST(SceneBuildList, TheMenusLevelButtonPlaysTheChosenLevelInItsThemesScene) {
    quiet();
    Engine engine;
    // Saved as the highest open level, so that the sixth level can be chosen on the selection
    // page.
    GameEnum::currentLevel = 6;
    engine.setBuildList(sceneBuildList(shippedCatalog(), SceneSettings{}));
    engine.loadScene("MainMenu");
    engine.runFrames(2);
    // The page may not have woken yet, in which case its instance is still null; then it is enough
    // that the object exists.
    ASSERT_TRUE(LevelSelection::instance || engine.find("MenuCanvas/LevelSelectionPage"));
    engine.find("MenuCanvas/MenuPage/PlayButton")->get<Button>()->press();
    engine.runFrames(2);
    SceneObject* six = engine.find("MenuCanvas/LevelSelectionPage/LevelStrip/Level6");
    ASSERT_TRUE(six);
    // The handler is called directly below and not through a press, so the selection has to be set
    // by hand first.
    EventSystem::get().setSelected(six);
    LevelSelection::instance->SelectLevel(6);
    engine.runFor(4.2f);
    EXPECT_EQ(engine.sceneName(), "Ingame_Desert");
    EXPECT_EQ(LevelSelection::levelNumber, 6);
    ASSERT_TRUE(LevelManager::_instance);
    // Slot 5 belongs to level 6.
    EXPECT_TRUE(LevelManager::_instance->allLevels[5]->activeSelf());
    EXPECT_FALSE(Log::contains("exception"));
    // This test does not use `MenuStart`, so it has to put the statics back itself for the tests
    // that follow.
    playercontroller::cameFromMenu = false;
    LevelSelection::levelNumber = 0;
    PageHandler::isGameManager = false;
}

TEST(SceneBuildList, HomeInALevelLeavesItForTheMenuScene) {
    MenuStart start(1);
    ASSERT_TRUE(UIcontrol::Obj && LevelsController::_instance);
    UIcontrol::Obj->Gotohomenow();
    start.engine.runFrames(3);
    EXPECT_EQ(start.engine.sceneName(), "MainMenu");
    // Leaving the scene must also clear the static pointers, or later code would reach a HUD and a
    // referee that no longer exist.
    EXPECT_EQ(UIcontrol::Obj, nullptr);
    EXPECT_EQ(LevelsController::_instance, nullptr);
    EXPECT_FALSE(Log::contains("Gotohomenow: the build list has no"));
}

TEST(SceneBuildList, ALevelSceneStopsTheMenuMusicAndItsHudButtonsClickOnThePool) {
    quiet();
    Engine engine;
    engine.setBuildList(sceneBuildList(shippedCatalog(), SceneSettings{}));
    BGSoundManager::Instance()->PlayAudioClip(AudioClip::make("Menu Music", 16.0f));
    engine.runFrames(2);
    // Makes sure that the music really was playing; otherwise finding it silent after the load
    // would prove nothing. The clip lasts 16 s, so it cannot have run out in these few frames.
    ASSERT_TRUE(BGSoundManager::Instance()->source().isClipPlaying());
    engine.loadScene(shippedCatalog().theme(shippedCatalog().level(1)->theme)->scene);
    engine.runFrames(3);
    EXPECT_FALSE(BGSoundManager::Instance()->source().isPlaying()) << "the HUD stopped the menu music";

    AudioClipManager* clips = AudioClipManager::Instance();
    ASSERT_TRUE(clips);
    // `LevelFail` is used as an index just below, so the list must reach past it.
    ASSERT_GT(clips->Sounds.size(), static_cast<std::size_t>(InGameSounds::LevelFail));
    for (InGameSounds s :
         {InGameSounds::Button, InGameSounds::Shoot, InGameSounds::LevelComplete, InGameSounds::LevelFail})
        EXPECT_TRUE(clips->Sounds[static_cast<std::size_t>(s)]) << static_cast<int>(s);
    ASSERT_TRUE(UIcontrol::Obj);
    UIcontrol::Obj->StartGame();
    SoundManager* pool = engine.findFirst<SoundManager>();
    ASSERT_TRUE(pool);
    // One click has been played so far, so the pool has needed a single player, and its single
    // voice must be the click.
    ASSERT_EQ(pool->players.size(), 1u);
    EXPECT_TRUE(pool->players[0]->isPlayingClip);
    const auto voices = pool->players[0]->source().voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].id, "ButtonClick");
}

TEST(SceneBuildList, ALevelSceneIsBuiltFromTheCatalogueTheListWasMadeWith) {
    // A copy, so the shipped catalogue that the other tests share stays as it is. It is declared
    // before `start`, which keeps references into it, and is therefore destroyed after it.
    GameCatalog edited = shippedCatalog();
    edited.levels.at(1).levelDescription = "A description only this catalogue has.";
    edited.guns.at(0).damage = 7;
    MenuStart start(1, 0, edited);
    ASSERT_TRUE(LevelsController::_instance && playercontroller::Obj);
    // The shipped text here would mean that the scene had been built from the shared catalogue and
    // not from the one given to the list.
    EXPECT_EQ(LevelsController::_instance->levelDescription, "A description only this catalogue has.");
    ASSERT_FALSE(playercontroller::Obj->WeaponDamagevalues.empty());
    EXPECT_EQ(playercontroller::Obj->WeaponDamagevalues.front(), 7);
}

// ---- the systems of a level ----

// The systems a level uses run in the order the engine declares, each at its own rank: one made without a
// rank would run after all of them, wherever it was needed first.
TEST(LevelSystems, RunInTheirDeclaredOrderEachWithARankOfItsOwn) {
    MenuStart start(1);
    // Written in the order expected of the engine, so a change of the declared ranks has to be
    // repeated here.
    const std::vector<std::type_index> declared = {
        typeid(Input),           typeid(NavMesh),     typeid(PhysicsWorld), typeid(AudioSystem),
        typeid(AnimationSystem), typeid(EventSystem), typeid(TweenSystem)};
    EXPECT_NE(Engine::orderOf<Input>(), SystemOrder::unlisted);
    for (SystemOrder o :
         {Engine::orderOf<NavMesh>(), Engine::orderOf<PhysicsWorld>(), Engine::orderOf<AudioSystem>(),
          Engine::orderOf<AnimationSystem>(), Engine::orderOf<EventSystem>(), Engine::orderOf<TweenSystem>()})
        EXPECT_NE(o, SystemOrder::unlisted);
    std::vector<std::type_index> running;
    // Other systems may run in between and are skipped. Comparing what is left with `declared`
    // checks two things at once: that each of the seven exists in a level, and that they follow
    // one another in the right order.
    for (const EngineSystem* s : start.engine.systemsInOrder()) {
        // Dereferenced so that the concrete system's type is taken and not that of the
        // `EngineSystem` base.
        std::type_index t = typeid(*s);
        if (std::find(declared.begin(), declared.end(), t) != declared.end()) running.push_back(t);
    }
    EXPECT_EQ(running, declared);
}

} // namespace
} // namespace zeph::test
