// The demo level the command line plays: it builds, bakes and plays its parts.
#include "ShippedCatalog.h"
#include "TestWorld.h"

#include "animals/ActivateWithDelay.h"
#include "animals/AnimalSpawner.h"
#include "animals/Eagle.h"
#include "level/LevelManager.h"
#include "level/MakeMapObject.h"
#include "level/MiniMapController.h"
#include "scenes/TestLevelScene.h"

#include <algorithm>

namespace zeph::test {
namespace {

// These tests make their own Engine instead of a TestWorld, so they reset shared state themselves.
// The log and the static mapObjects list outlive an engine; without the clearing, lines and icons
// of an earlier test would enter the counts. Call it before building.
void quiet() {
    Log::setEcho(false);
    Log::clear();
    MiniMapController::mapObjects.clear();
}

void step(Engine& e, float seconds) {
    e.runFor(seconds, 1.0f / 60.0f);
}

// Needs a built scene with its Trees object. Positions are copied out in child order, so two
// builds can be compared element by element after their engines are gone.
std::vector<Vec3> treePositions(Engine& e) {
    std::vector<Vec3> out;
    for (auto* t : e.find("Trees")->children())
        out.push_back(t->transform().position());
    return out;
}

TEST(DemoLevel, LevelOnePlaysTwoWavesWithExtrasASpawnerAndAnEagle) {
    quiet();
    Engine engine;
    buildTestLevel(engine, shippedCatalog(), {.seed = 3, .extraAnimals = 10});
    ASSERT_TRUE(NavMesh::get().isBaked());
    step(engine, 0.1f);
    LevelsController* level = LevelsController::_instance;
    ASSERT_TRUE(level);
    ASSERT_TRUE(UIcontrol::Obj && playercontroller::Obj && WaveDisplayPatch::instance);
    ASSERT_EQ(LevelManager::_instance->allLevels.size(), 2u);
    EXPECT_FALSE(LevelManager::_instance->allLevels[1]->activeSelf());
    ASSERT_EQ(level->waveInfo.size(), 2u);
    EXPECT_EQ(level->waveInfo[0].animalsList.size(), 3u);
    EXPECT_EQ(level->waveInfo[1].animalsList.size(), 2u);
    EXPECT_EQ(level->totalTaregts, 5);
    // Five wave targets, six animals of the level's own and the ten extras asked for. The minimap
    // test below splits the six into five named extras and the eagle.
    EXPECT_EQ(engine.findAll<AnimalController>().size(), 5u + 6u + 10u);

    ASSERT_TRUE(engine.findFirst<Eagle>());
    SceneObject* eagle = engine.findFirst<Eagle>()->object().parent(); // the bird's body
    // Heading and escape distances are taken before the 8 s run, as the baselines that the checks
    // after it compare with.
    const float heading = eagle->transform().eulerAngles().y;
    auto* spawner = engine.findFirst<AnimalSpawner>();
    ASSERT_TRUE(spawner);
    const Vec3 escape = engine.find("EscapePoint")->transform().position();
    std::vector<std::pair<AnimalController*, float>> fleeing;
    for (auto* a : engine.findAll<AnimalController>())
        if (!a->isTarget && a->checkAnimalBehaviour &&
            a->behaviourenum == AnimalController::BehaviourEnum::escape)
            fleeing.emplace_back(a, math::distance(a->transform().position(), escape));
    // One deer plus half of the ten extras: 1 + 5 = 6.
    EXPECT_EQ(fleeing.size(), 6u) << "the startled deer and half of the extras flee";

    step(engine, 8.0f);
    // Boars come 5 s apart and the first is there within 2 s, so by 8.1 s there are two; a third
    // cannot come before 10 s.
    EXPECT_EQ(spawner->spawnedAnimalContainer->childCount(), 2);
    // 8 s at 60 frames a second is 480 frames; at 0.15 degrees a frame the bird has turned 72
    // degrees.
    EXPECT_NEAR(eagle->transform().eulerAngles().y - heading, 0.15f * 480.0f, 1.0f);
    // An animal that began 50 m from the escape point must now be within 30 m. For one that began
    // at 15 m, d - 20 would be negative, so the limit stays at 6 m.
    for (auto& [a, d] : fleeing)
        EXPECT_LT(math::distance(a->transform().position(), escape), std::max(d - 20.0f, 6.0f)) << a->_name;
    EXPECT_TRUE(UIcontrol::Obj->targetObj->activeSelf()) << "play started without an intro";
    EXPECT_EQ(UIcontrol::Obj->Targettext->text, "0 / 5");
    EXPECT_FALSE(Log::contains("exception"));
}

// Living animals of the scene, the spawner's templates (inactive) left out.
int livingAnimals(Engine& e) {
    int n = 0;
    for (auto* a : e.findAll<AnimalController>())
        n += !a->isDead && a->object().activeInHierarchy() ? 1 : 0;
    return n;
}

TEST(DemoLevel, ItsAnimalsStayFewOverALongRun) {
    quiet();
    Engine engine;
    buildTestLevel(engine, shippedCatalog(), {.seed = 3});
    step(engine, 0.1f);
    const int atStart = livingAnimals(engine);
    // Five minutes that nobody plays. The boar spawner sends one every 5 s, which would make sixty; it
    // stops at its cap, and altogether once the level has ended (a target escapes, the wolf bites).
    int most = atStart;
    // The count is sampled once a minute and the highest sample kept, starting from the count at
    // the beginning.
    for (int minute = 1; minute <= 5; ++minute) {
        step(engine, 60.0f);
        most = std::max(most, livingAnimals(engine));
    }
    EXPECT_LE(most, atStart + defaultMaxAlive);
    EXPECT_GT(most, atStart) << "the spawner did send boars";
    EXPECT_FALSE(Log::contains("exception"));
}

TEST(DemoLevel, LevelTwoSendsItsRunnersAcrossInTurn) {
    quiet();
    Engine engine;
    buildTestLevel(engine, shippedCatalog(), {.level = 2});
    step(engine, 0.1f);
    LevelsController* level = LevelsController::_instance;
    ASSERT_TRUE(level);
    EXPECT_TRUE(level->isRunningLoopLevel);
    EXPECT_EQ(level->totalTaregts, 2);
    auto* loop = engine.findFirst<ActivateWithDelay>();
    ASSERT_TRUE(loop);
    ASSERT_EQ(loop->allAnimals.size(), 3u);
    step(engine, 1.0f);
    EXPECT_TRUE(loop->allAnimals[0]->activeSelf());
    EXPECT_FALSE(loop->allAnimals[1]->activeSelf());
    bool wentBack = false;
    // Looks after each single frame, for at most 25 s, and stops at the first frame that finds the
    // runner inactive. A check after one long step could miss that moment if the runner were sent
    // out again.
    for (int i = 0; i < 25 * 60 && !wentBack; ++i) {
        engine.frame(1.0f / 60.0f);
        wentBack = !loop->allAnimals[0]->activeSelf();
    }
    EXPECT_TRUE(wentBack) << "the first runner reached the far side and left play";
    // Gives the other runners time for their turns, until the log shows the index back at 0 with
    // all three animals in the list.
    step(engine, 13.0f);
    EXPECT_TRUE(Log::contains("activateIndex :0__allAnimals.Count :3"));
    EXPECT_FALSE(Log::contains("exception"));
}

TEST(DemoLevel, ATimeLimitMakesLevelOneTimeBased) {
    quiet();
    Engine engine;
    buildTestLevel(engine, shippedCatalog(), {.timeLimit = 90});
    // 90 s reads 1:30, and one second later 1:29. The extra 0.1 s keeps the check clear of the
    // tick itself.
    step(engine, 1.1f);
    EXPECT_EQ(UIcontrol::Obj->timeerText->text, "1:29");
}

TEST(DemoLevel, TheSameSeedBuildsTheSameScene) {
    std::vector<Vec3> first, second, other;
    // Each pass builds and destroys its own engine, while the vectors outside the loop keep the
    // positions. Seed 7 runs twice and seed 8 once, so the test sees both that a seed repeats and
    // that it matters.
    for (auto [seed, out] : {std::pair{7u, &first}, std::pair{7u, &second}, std::pair{8u, &other}}) {
        quiet();
        Engine engine;
        buildTestLevel(engine, shippedCatalog(), {.seed = seed, .extraAnimals = 4, .bakeNavMesh = false});
        *out = treePositions(engine);
    }
    // Without this count, two empty lists would pass as equal. The comparison below has no
    // tolerance: the same seed must give exactly the same positions.
    ASSERT_EQ(first.size(), 60u);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
}

TEST(DemoLevel, AHundredExtraAnimalsPlayWithoutFaults) {
    quiet();
    Engine engine;
    buildTestLevel(engine, shippedCatalog(), {.seed = 11, .extraAnimals = 100});
    step(engine, 2.0f);
    EXPECT_EQ(engine.findAll<AnimalController>().size(), 5u + 6u + 100u + 1u)
        << "and the spawner's first boar";
    EXPECT_FALSE(Log::contains("exception"));
}

} // namespace
TEST(DemoLevel, TheLevelsAnimalsShowOnTheMinimapUntilTheyDie) {
    quiet();
    Engine engine;
    buildTestLevel(engine, shippedCatalog(), {.seed = 2, .extraAnimals = 6, .spawner = false});
    step(engine, 0.5f);
    // Counts the entries owned by one object, so a doubled icon fails the check for exactly 1 just
    // as a lacking one does.
    auto iconsOf = [](const SceneObject* owner) {
        return std::count_if(MiniMapController::mapObjects.begin(), MiniMapController::mapObjects.end(),
                             [&](const MapObject& m) { return m.owner.get() == owner; });
    };
    int onMap = 0, offMap = 0;
    for (auto* a : engine.findAll<AnimalController>()) {
        if (a->object().get<MakeMapObject>()) {
            ++onMap;
            EXPECT_EQ(iconsOf(&a->object()), 1) << a->_name;
        } else {
            ++offMap;
            EXPECT_EQ(iconsOf(&a->object()), 0) << a->_name;
        }
    }
    // With the spawner off and six extras there are 5 + 6 + 6 = 17 animals: 10 on the map and 7
    // off it.
    EXPECT_EQ(onMap, 5 + 5) << "the targets and the five named extras";
    EXPECT_EQ(offMap, 6 + 1) << "the extras made for load and the eagle";

    AnimalController* target = LevelsController::_instance->allTargetAnimals[0].get();
    ASSERT_TRUE(target);
    // No frame runs between the blow and the check, so the icon has to go within the DamageAnimal
    // call, not in a later update.
    target->DamageAnimal(1000.0f);
    EXPECT_EQ(iconsOf(&target->object()), 0) << "the icon leaves at the moment of death";
}

} // namespace zeph::test
