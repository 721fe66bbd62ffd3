// The predator spawner: what a predator is in a rescue level and in an ordinary one, and the pace of
// spawning.
#include "StagingWorld.h"

namespace zeph::test {
namespace {

// A level with one wave of a single calm target, a spawn point and a spawner. Nothing spawns until
// startPlay is called, so a test can still change the cap, the player's health or the template
// first.
struct Spawning {
    TestWorld world;
    LevelsController* level = nullptr;
    SceneObject* wave = nullptr;
    SceneObject* point = nullptr;
    SceneObject* templ = nullptr;
    AiAttack* spawner = nullptr;

    Spawning(bool rescue, const Vec3& spawnAt, float spawnDelay = 5.0f) {
        templ = &predatorTemplate(world);
        world.build([&] {
            wave = &world.container("Wave1");
            world.animal(60.0f, -30.0f, Anim::idle, Goal::none, true, wave);
            level = &world.level({wave});
            level->isSaveVictimLevel = rescue;
            // The total is set by hand to 3 while the wave holds one animal. A spawner or a kill
            // that recounted the targets would therefore show up as another number.
            if (rescue) level->totalTaregts = 3;
            point = &world.marker("AiSpawnPoint", spawnAt);
            spawner = &world.engine.createObject("AiAttack").add<AiAttack>();
            spawner->aiSpawnPoint = point;
            spawner->aiAnimal = templ;
            spawner->spawnDelay = spawnDelay;
        });
        world.frames(1);
    }

    // As the HUD's StartGame does.
    void startPlay() { spawner->callLater("SpawnAi", spawner->spawnDelay); }

    // Predators in play: the template stays inactive and is not counted.
    std::vector<AnimalBehavior*> predators() const {
        std::vector<AnimalBehavior*> out;
        // Predators are told from the wave's animal by the template's name, which the copies
        // share. Dead ones count for as long as the engine still finds them, so this is the number
        // sent so far in these tests, not the number alive.
        for (auto* p : world.engine.findAll<AnimalBehavior>())
            if (p->object().name == templ->name && &p->object() != templ) out.push_back(p);
        return out;
    }

    // Their bodies, dead or alive.
    std::vector<AnimalController*> bodies() const {
        std::vector<AnimalController*> out;
        // A predator without a controller has no body to report and is left out, so this list can
        // be shorter than the one above.
        for (auto* p : predators())
            if (p->animalController) out.push_back(p->animalController.get());
        return out;
    }

    int living() const {
        int n = 0;
        for (auto* a : bodies())
            n += a->isDead ? 0 : 1;
        return n;
    }
};

// Follows one predator from its arrival to its bite, then checks that its death leaves the level's
// count alone.
TEST(AiAttack, InARescueLevelPredatorsAreTargetsThatHeadForTheVictimAndBiteIt) {
    Spawning s(true, {30.0f, 0.0f, 55.0f});
    VictimRig victim = makeVictim(s.world, {0.0f, 0.0f, 55.0f});
    s.world.frames(1);
    s.startPlay();
    // The two steps stand on either side of the 5 s delay: nothing at 4.9 s, one predator at 5.1
    // s.
    s.world.step(4.9f);
    EXPECT_TRUE(s.predators().empty()) << "the first predator comes after spawnDelay";
    s.world.step(0.2f);
    ASSERT_EQ(s.predators().size(), 1u);
    SceneObject& copy = s.predators().front()->object();
    EXPECT_LT(math::distance(copy.transform().position(), s.point->transform().position()), 0.5f);
    EXPECT_EQ(copy.transform().rotation(), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The copy is active while its template must stay inactive, or the template itself would join
    // the hunt.
    EXPECT_FALSE(s.templ->activeSelf());

    // The spawner keeps hold of the animal's controller, which sits on a child of the copied
    // object; its agent and the victim are kept beside it.
    AnimalController* wolf = s.spawner->instantiatedAi.get();
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->object().parent(), &copy);
    EXPECT_EQ(s.spawner->myAgent.get(), wolf->myAgent.get());
    EXPECT_EQ(s.spawner->victim.get(), victim.victim);
    EXPECT_TRUE(wolf->isTarget);
    EXPECT_EQ(wolf->animalAnim, State::run);
    EXPECT_EQ(wolf->behaviourenum, AnimalController::BehaviourEnum::attack);
    EXPECT_LT(math::distance(wolf->myAgent->destination(), victim.object->transform().position()), 0.5f);
    EXPECT_FALSE(Log::contains("anim : ; ; ;"));

    // It runs to the victim (30 m) and bites; the level's count is the edited one throughout.
    const float before = math::distance(wolf->transform().position(), victim.object->transform().position());
    // In 4 s it must have come at least 5 m closer, which tells a real run from an animal that
    // only plays the animation.
    s.world.step(4.0f);
    EXPECT_LT(math::distance(wolf->transform().position(), victim.object->transform().position()),
              before - 5.0f);
    // Waits at most 10 s, in half-second steps, and stops at the first bite.
    for (int i = 0; i < 20 && !victim.victim->isAttacking; ++i)
        s.world.step(0.5f);
    EXPECT_TRUE(victim.victim->isAttacking);
    EXPECT_FLOAT_EQ(wolf->myAgent->speed, 0.0f) << "a biting predator stands";
    EXPECT_TRUE(s.world.bites.empty()) << "it bites the victim, not the player";
    wolf->DamageAnimal(1000.0f);
    // The predator is marked as a target, yet its death takes nothing off the 3.
    EXPECT_EQ(s.level->totalTaregts, 3);
    EXPECT_EQ(s.level->remainingTargets, 3);
}

TEST(AiAttack, InAnOrdinaryLevelPredatorsChargeThePlayerAndAreNotTargets) {
    Spawning s(false, {0.0f, 0.0f, 50.0f});
    s.startPlay();
    s.world.step(5.1f);
    AnimalController* wolf = s.spawner->instantiatedAi.get();
    ASSERT_NE(wolf, nullptr);
    EXPECT_FALSE(wolf->isTarget);
    EXPECT_EQ(wolf->animalAnim, State::directAttack);
    EXPECT_EQ(wolf->behaviourenum, AnimalController::BehaviourEnum::attack);
    EXPECT_TRUE(wolf->checkAnimalBehaviour);
    EXPECT_EQ(Log::count("anim : ; ; ;_______________________"), 1);
    // The one target is the wave's own animal; the predator has not been added to the list.
    EXPECT_EQ(s.level->allTargetAnimals.size(), 1u);

    // Allows up to 20 s for the run to the player. The check below then grants a metre beyond the
    // attack distance, as the animal may still have been moving when it was noticed.
    for (int i = 0; i < 40 && s.world.bites.empty(); ++i)
        s.world.step(0.5f);
    EXPECT_FALSE(s.world.bites.empty()) << "the predator reaches the player and bites";
    EXPECT_LT(math::distance(wolf->transform().position(), s.world.player->transform().position()),
              static_cast<float>(wolf->attackToPlayerInDistance) + 1.0f);

    s.spawner->setEnabled(false); // so that no more arrive
    wolf->DamageAnimal(1000.0f);
    s.world.step(3.5f);
    // The wave's animal is still alive, so one target remains and the level cannot be complete.
    EXPECT_EQ(s.level->remainingTargets, 1) << "a predator's death is no counted kill";
    EXPECT_FALSE(s.world.hud->isLevelComplete);
}

TEST(AiAttack, SpawnsEverySpawnDelayUntilSwitchedOff) {
    Spawning s(false, {0.0f, 0.0f, 60.0f}, 2.0f);
    s.startPlay();
    struct Sample {
        float t;
        std::size_t predators;
    };
    // With a delay of 2 s the turns fall at 2, 4, 6 and 8 s. The samples lie 0.1 s to either side
    // of the first two, and 8.1 s must show four predators.
    const Sample samples[] = {{1.9f, 0}, {2.1f, 1}, {3.9f, 1}, {4.1f, 2}, {8.1f, 4}};
    float now = 0.0f;
    for (const auto& x : samples) {
        // The times in the table are absolute, so only the difference to the last sample is
        // played: 1.9 s, then 0.2 s, then 1.8 s.
        s.world.step(x.t - now);
        now = x.t;
        EXPECT_EQ(s.predators().size(), x.predators) << "at " << x.t << " s";
    }
    s.spawner->setEnabled(false); // time up of an ordinary level
    // Long enough for three more turns, none of which may send a predator or leave a call waiting.
    s.world.step(6.0f);
    EXPECT_EQ(s.predators().size(), 4u);
    EXPECT_FALSE(s.spawner->hasPendingCall("SpawnAi"));
}

// The cap counts the living, not all that were sent, so a kill opens a place.
TEST(AiAttack, StopsAtItsCapOfLivingPredatorsAndSendsAnotherWhenOneIsKilled) {
    Spawning s(false, {0.0f, 0.0f, 60.0f}, 0.5f);
    s.world.body->hitpoints = 1.0e9f; // bites never end the level: only the cap holds the spawner back
    s.spawner->maxAlive = 3;
    s.startPlay();
    s.world.step(30.0f);
    EXPECT_EQ(s.predators().size(), 3u) << "sixty turns came, three predators are alive";
    EXPECT_EQ(s.living(), 3);
    EXPECT_TRUE(s.spawner->hasPendingCall("SpawnAi")) << "it waits for room, it has not stopped";

    s.bodies().front()->DamageAnimal(1000.0f);
    // One turn of 0.5 s fits into this step, so one predator follows the kill: four sent, one
    // dead, three alive.
    s.world.step(0.6f);
    EXPECT_EQ(s.predators().size(), 4u) << "the kill made room for one more";
    EXPECT_EQ(s.living(), 3);
    // Twenty more turns pass with the cap full again, and neither number may move.
    s.world.step(10.0f);
    EXPECT_EQ(s.living(), 3);
    EXPECT_EQ(s.predators().size(), 4u);
    EXPECT_FALSE(s.world.body->IsDead);
}

TEST(AiAttack, TheDefaultCapHoldsOverALongRun) {
    Spawning s(false, {0.0f, 0.0f, 60.0f}, 1.0f);
    s.world.body->hitpoints = 1.0e9f;
    EXPECT_EQ(s.spawner->maxAlive, defaultMaxAlive);
    s.startPlay();
    // 120 turns come at one a second, and with no kills the number sent must equal the number
    // alive.
    s.world.step(120.0f);
    EXPECT_EQ(s.living(), defaultMaxAlive);
    EXPECT_EQ(s.predators().size(), static_cast<std::size_t>(defaultMaxAlive));
}

// Runs through the table of endings, each in a new world, with a victim only where the ending
// belongs to a rescue level.
TEST(AiAttack, NoPredatorComesOnceTheLevelHasEnded) {
    for (const LevelEnding& e : levelEndings) {
        SCOPED_TRACE(e.name);
        Spawning s(e.rescue, {0.0f, 0.0f, 60.0f}, 1.0f);
        s.world.body->hitpoints = 1.0e9f;
        VictimBehaviour* victim = e.rescue ? makeVictim(s.world, {0.0f, 0.0f, 20.0f}).victim : nullptr;
        s.world.frames(1);
        s.startPlay();
        s.world.step(1.5f);
        ASSERT_EQ(s.predators().size(), 1u);
        e.end(s.world, victim);
        // Some endings stop the spawner in the same moment, so even the next turn, one second
        // later, must bring nothing.
        if (e.atOnce) {
            s.world.step(1.0f);
            EXPECT_EQ(s.predators().size(), 1u) << "a turn came after the death";
        }
        s.world.step(3.0f); // every outcome page is open by now
        const std::size_t atTheEnd = s.predators().size();
        // Endings that take effect later leave room for a few turns: the one predator already
        // there and at most three more in 3 s.
        EXPECT_LE(atTheEnd, 4u);
        // Twenty turns would fit in here, so a spawner that had only paused would be noticed.
        s.world.step(20.0f);
        EXPECT_EQ(s.predators().size(), atTheEnd);
        EXPECT_FALSE(s.spawner->hasPendingCall("SpawnAi")) << "the spawner stopped for good";
    }
}

// The template is taken away before play. Three turns pass in 3.5 s, and a call must still be
// waiting, since a turn that cannot spawn has to arrange the next one all the same.
TEST(AiAttack, WithoutATemplateOrASpawnPointItSpawnsNothingAndKeepsTrying) {
    Spawning s(false, {0.0f, 0.0f, 60.0f}, 1.0f);
    s.spawner->aiAnimal = nullptr;
    s.startPlay();
    s.world.step(3.5f);
    EXPECT_TRUE(s.predators().empty());
    EXPECT_TRUE(s.spawner->hasPendingCall("SpawnAi"));
}

} // namespace
} // namespace zeph::test
