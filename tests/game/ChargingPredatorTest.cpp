// Animals that are not targets and charge the player: a spawner's predator in an ordinary level, or an
// extra placed with the attack goal. Such an animal also runs about at random once alarmed; the chase must
// keep its agent, so the bite is measured to the player and the chase resumes after the player steps back.
#include "StagingWorld.h"

namespace zeph::test {
namespace {

struct Bite {
    double time;
    float damage;
    float distance; // straight-line metres from the charger to the player body when it landed
};

struct Charge {
    TestWorld world;
    AnimalController* charger = nullptr;
    std::vector<Bite> bites;

    enum class Kind { spawned, placedExtra };

    explicit Charge(Kind kind) {
        if (kind == Kind::spawned) {
            SceneObject& templ = predatorTemplate(world);
            AiAttack* spawner = nullptr;
            world.build([&] {
                SceneObject& point = world.marker("AiSpawnPoint", world.onGround(0.0f, 60.0f));
                spawner = &world.engine.createObject("AiAttack").add<AiAttack>();
                spawner->aiSpawnPoint = &point;
                spawner->aiAnimal = &templ;
            });
            world.frames(1);
            spawner->SpawnAi();
            spawner->setEnabled(false); // one predator is enough
            charger = spawner->instantiatedAi.get();
        } else {
            // Running about from the start, alarmed by the player 35 m away.
            AnimalSetup wolf;
            wolf.kind = "Grey wolf";
            wolf.position = world.onGround(0.0f, 35.0f);
            wolf.start = Anim::run;
            wolf.goal = Goal::attack;
            wolf.isTarget = false;
            world.build([&] { charger = world.animal(wolf).controller; });
        }
        world.body->onplayerdamage.subscribe([this](float d) {
            const float far = charger ? math::distance(charger->transform().position(),
                                                       world.player->transform().position())
                                      : -1.0f;
            bites.push_back({world.engine.time(), d, far});
        });
    }

    float reach() const { return static_cast<float>(charger->attackToPlayerInDistance); }

    bool waitForBites(std::size_t n, float limit) {
        for (float t = 0.0f; t < limit && bites.size() < n; t += TestWorld::frameTime)
            world.frames(1);
        return bites.size() >= n;
    }
};

const char* name(Charge::Kind k) {
    return k == Charge::Kind::spawned ? "spawned predator" : "placed extra";
}

TEST(ChargingPredator, BitesFromItsAttackDistanceOnceForOneThenFiftyEverySecond) {
    for (auto kind : {Charge::Kind::spawned, Charge::Kind::placedExtra}) {
        SCOPED_TRACE(name(kind));
        Charge c(kind);
        ASSERT_NE(c.charger, nullptr);
        ASSERT_FALSE(c.charger->isTarget);
        ASSERT_TRUE(c.waitForBites(4, 20.0f));
        EXPECT_TRUE(c.charger->isAttacking);
        const float damages[] = {1.0f, 50.0f, 50.0f, 50.0f};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(c.bites[i].damage, damages[i]) << "bite " << i;
            EXPECT_LE(c.bites[i].distance, c.reach() + 0.5f) << "bite " << i << " came from afar";
            if (i > 0) {
                EXPECT_NEAR(c.bites[i].time - c.bites[i - 1].time, 1.0, 0.03) << "bite " << i;
            }
        }
        EXPECT_EQ(Log::count("attacks the player"), 1) << "one bite that goes on, not a bite begun again";
    }
}

TEST(ChargingPredator, TakesUpTheChaseAgainWhenThePlayerStepsBackAndBitesAgain) {
    for (auto kind : {Charge::Kind::spawned, Charge::Kind::placedExtra}) {
        SCOPED_TRACE(name(kind));
        Charge c(kind);
        ASSERT_NE(c.charger, nullptr);
        ASSERT_TRUE(c.waitForBites(2, 20.0f));

        const Vec3 back = c.world.onGround(0.0f, -50.0f);
        c.world.movePlayer(back);
        c.world.frames(3);
        EXPECT_FALSE(c.charger->isAttacking);
        const std::size_t before = c.bites.size();
        const float gap = math::distance(c.charger->transform().position(), back);
        ASSERT_GT(gap, 40.0f);

        // Well past the half second after which a random run would have taken over.
        c.world.step(1.5f);
        EXPECT_LT(math::distance(c.charger->transform().position(), back), gap - 5.0f)
            << "it runs at the player";
        ASSERT_TRUE(c.waitForBites(before + 2, 15.0f)) << "it reaches the player and bites again";
        EXPECT_FLOAT_EQ(c.bites[before].damage, 1.0f);
        EXPECT_FLOAT_EQ(c.bites[before + 1].damage, 50.0f);
        EXPECT_LE(c.bites[before].distance, c.reach() + 0.5f);
        EXPECT_NEAR(c.bites[before + 1].time - c.bites[before].time, 1.0, 0.03);
    }
}

} // namespace
} // namespace zeph::test
