// The animal controller: alarm and alert icon, damage and death, biting the player, escapes, the freeze
// of the final bullet and the infrared view.
#include "TestWorld.h"

#include "level/VictimBehaviour.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Renderer.h"

#include <algorithm>

namespace zeph::test {
namespace {

// Both parts are needed. A shot can set an animal running without the alarm flag, and such an
// animal does not count as alarmed here.
bool alarmed(const AnimalController& a) {
    return a.checkAnimalBehaviour && a.animalAnim == State::run;
}

// A calm animal that stays where it is put, so the distance to the player is what the test says.
BuiltAnimal standingAnimal(TestWorld& world, float x, float z, bool target = false) {
    // The speeds are zeroed inside the build step, before any frame can move the animal.
    BuiltAnimal a;
    world.build([&] {
        a = world.animal(x, z, Anim::idle, Goal::none, target);
        a.controller->runSpeed = 0.0f;
        a.controller->walkSpeed = 0.0f;
    });
    return a;
}

// Icon and alarm have separate radii, so between 40 m and 50 m the icon shows over an animal that
// is still calm.
TEST(AnimalAlarm, TheIconShowsWithinFiftyMetresAndTheAlarmWithinForty) {
    struct Case {
        float distance;
        bool icon;
        bool alarm;
    };
    // The rows sit closely around each limit: 50.4 m and 49.7 m for the icon, 40.3 m and 39.8 m
    // for the alarm. The measured distance may be off by less than 0.3 m, which would not carry
    // any of these across its limit.
    const Case cases[] = {{55.0f, false, false}, {50.4f, false, false}, {49.7f, true, false},
                          {45.0f, true, false},  {40.3f, true, false},  {39.8f, true, true},
                          {12.0f, true, true}};
    for (const auto& c : cases) {
        // A new world for each distance, because an alarm once raised would carry over to the next
        // row.
        TestWorld world;
        BuiltAnimal a = standingAnimal(world, c.distance, 0.0f);
        world.frames(3);
        ASSERT_TRUE(a.controller->alertImg) << "the animal has its own copy of the HUD's alert icon";
        EXPECT_NEAR(a.controller->distance, c.distance, 0.3f);
        EXPECT_EQ(a.controller->alertImg->activeSelf(), c.icon) << c.distance << " m";
        EXPECT_EQ(alarmed(*a.controller), c.alarm) << c.distance << " m";
        EXPECT_EQ(a.controller->isA, c.alarm) << c.distance << " m";
    }
}

// The alarm is raised on entering the radius, not for being inside it. The flag isA remembers that
// the player is within it and is cleared only when the player leaves.
TEST(AnimalAlarm, LeavingTheRadiusAndComingBackAlarmsAgain) {
    TestWorld world;
    BuiltAnimal a = standingAnimal(world, 39.0f, 0.0f);
    world.frames(2);
    ASSERT_TRUE(alarmed(*a.controller));
    // Calmed down by hand: staying inside the radius does not alarm it a second time.
    a.controller->checkAnimalBehaviour = false;
    a.controller->animalAnim = State::idle;
    world.frames(10);
    EXPECT_FALSE(alarmed(*a.controller));

    // The animal stands at 39 m on the x axis, so a player at -20 m is 59 m away: outside both
    // radii, which clears isA and rearms the alarm.
    world.movePlayer({-20.0f, 0.0f, 0.0f});
    world.frames(2);
    EXPECT_FALSE(a.controller->isA);
    EXPECT_FALSE(a.controller->alertImg->activeSelf()) << "59 m is beyond the icon's reach";
    world.movePlayer({0.0f, 0.0f, 0.0f});
    world.frames(2);
    EXPECT_TRUE(alarmed(*a.controller));
}

// The steps add up from the start of the run: no path at 0.45 s, a path for an extra at 0.55 s, no
// pursuit yet at 1.95 s, and pursuit for a target at 2.05 s.
TEST(AnimalAlarm, ARunningTargetPursuesTwoSecondsLaterAndAnExtraRunsAboutHalfASecondLater) {
    for (bool target : {true, false}) {
        SCOPED_TRACE(target ? "target" : "extra");
        TestWorld world;
        SceneObject* escape = nullptr;
        BuiltAnimal a;
        world.build([&] {
            escape = &world.marker("Escape", world.onGround(60.0f, 40.0f));
            a = world.animal(60.0f, 0.0f, Anim::idle, Goal::escape, target, nullptr, escape);
        });
        world.frames(2);
        // What a shot's alarm does, without marking it alarmed.
        a.controller->animalAnim = State::run;
        // Setting the state alone does not start the run; this call applies it, here seen in the
        // agent's speed.
        a.controller->SetAnimalAnimation();
        EXPECT_EQ(a.agent->speed, a.controller->runSpeed);
        world.step(0.45f);
        EXPECT_FALSE(a.agent->hasPath());
        world.step(0.1f);
        EXPECT_EQ(a.agent->hasPath(), !target) << "an extra runs to random points";
        world.step(1.4f);
        EXPECT_FALSE(a.controller->checkAnimalBehaviour);
        world.step(0.1f);
        EXPECT_EQ(a.controller->checkAnimalBehaviour, target);
        // One more frame is needed after the pursuit begins before the agent has the escape point
        // as its destination.
        if (target) {
            world.frames(1);
            EXPECT_LT(math::distance(a.agent->destination(), escape->transform().position()), 0.5f);
        }
    }
}

// An animal starts with 50 health and nothing is clamped at zero: one hit of 120 leaves -70. With
// three hits of 30 the second kills at -10, and the third is ignored, so the value does not reach
// -40.
TEST(AnimalDamage, HealthFallsByEachHitAndDeathComesAtZero) {
    struct Case {
        std::vector<float> hits;
        bool dead;
        float health;
    };
    const Case cases[] = {
        {{50.0f}, true, 0.0f},  {{25.0f, 25.0f}, true, 0.0f}, {{25.0f}, false, 25.0f},
        {{49.5f}, false, 0.5f}, {{120.0f}, true, -70.0f},     {{30.0f, 30.0f, 30.0f}, true, -10.0f},
    };
    for (const auto& c : cases) {
        TestWorld world;
        BuiltAnimal a = standingAnimal(world, 60.0f, 0.0f);
        world.frames(2);
        for (float h : c.hits)
            a.controller->DamageAnimal(h);
        EXPECT_EQ(a.controller->isDead, c.dead) << ::testing::PrintToString(c.hits);
        EXPECT_FLOAT_EQ(a.controller->damageValue, c.health) << ::testing::PrintToString(c.hits);
    }
}

// Checks first what must happen within the damage call itself, then what follows on a timer: the
// death effect and the removal of the body.
TEST(AnimalDamage, DeathStopsTheAnimalReportsItOnceAndRemovesItsBody) {
    TestWorld world;
    SceneObject* wave = nullptr;
    BuiltAnimal a, other;
    LevelsController* level = nullptr;
    world.build([&] {
        wave = &world.container("Wave");
        a = world.animal(45.0f, 0.0f, Anim::walk, Goal::none, true, wave);
        // A second target in the wave keeps the level going, so the count can be seen to fall from
        // two to one.
        other = world.animal(60.0f, 20.0f, Anim::idle, Goal::none, true, wave);
        level = &world.level({wave});
    });
    world.frames(3);
    ASSERT_TRUE(a.controller->alertImg->activeSelf());
    ASSERT_FALSE(a.controller->allColliders.empty());
    // Slow motion and the freeze are switched on by hand, the state in which a final bullet would
    // leave the game, to see that a death undoes both.
    world.engine.setTimeScale(0.2f);
    world.body->isPauseAllAnims = true;

    a.controller->DamageAnimal(50.0f);
    EXPECT_TRUE(a.controller->isDead);
    EXPECT_EQ(a.controller->animalAnim, State::dead);
    EXPECT_FLOAT_EQ(world.engine.timeScale(), 1.0f) << "a death ends any slow motion";
    EXPECT_FALSE(world.body->isPauseAllAnims) << "and unfreezes every animal";
    EXPECT_FALSE(a.controller->alertImg->activeSelf());
    for (auto& c : a.controller->allColliders)
        EXPECT_FALSE(c->enabled());
    EXPECT_EQ(a.agent->speed, 0.0f);
    EXPECT_EQ(a.controller->runSpeed, 0.0f);
    EXPECT_EQ(level->remainingTargets, 1);

    // A second hit on the dead animal must change neither its health, still 0, nor the number of
    // targets.
    a.controller->DamageAnimal(50.0f);
    EXPECT_FLOAT_EQ(a.controller->damageValue, 0.0f) << "a dead animal ignores damage";
    EXPECT_EQ(level->remainingTargets, 1) << "and is counted once";

    world.frames(2);
    EXPECT_EQ(a.animator->currentState(), "Dead");
    // From here the times add up from just after death: no effect at 0.6 s, the effect at 0.8 s,
    // the body still there at 3.5 s and gone at 3.7 s.
    world.step(0.6f);
    EXPECT_FALSE(a.controller->deathEffect->activeSelf());
    world.step(0.2f);
    EXPECT_TRUE(a.controller->deathEffect->activeSelf());
    world.step(2.7f);
    EXPECT_TRUE(a.body->activeSelf());
    world.step(0.2f);
    EXPECT_FALSE(a.body->activeSelf()) << "the body goes 3.6 s after death";
}

// The cry starts between 0.15 s and 0.25 s after the kill, so silence at the first check is
// expected in both cases.
TEST(AnimalDamage, TheDeathCryIsHeardOnlyForAFinalBulletKill) {
    for (bool finalBullet : {false, true}) {
        TestWorld world;
        BuiltAnimal a = standingAnimal(world, 60.0f, 0.0f);
        world.frames(2);
        world.body->Finalbulletnow = finalBullet;
        a.controller->DamageAnimal(100.0f);
        world.step(0.15f);
        EXPECT_FALSE(a.controller->deathSound->isPlaying());
        world.step(0.1f);
        EXPECT_EQ(a.controller->deathSound->isPlaying(), finalBullet);
    }
}

TEST(AnimalDamage, AKilledAnimalsMinimapIconLeavesAtOnce) {
    TestWorld world;
    BuiltAnimal a = standingAnimal(world, 60.0f, 0.0f);
    BuiltAnimal b = standingAnimal(world, 60.0f, 20.0f);
    SceneObject& iconA = world.container("IconA");
    SceneObject& iconB = world.container("IconB");
    // The minimap's list is shared by the whole game and pairs an icon with the animal it follows.
    // The entries are made by hand here, so the kill has something to remove.
    MiniMapController::mapObjects.push_back({&iconA, a.body});
    MiniMapController::mapObjects.push_back({&iconB, b.body});
    world.frames(2);
    a.controller->DamageAnimal(100.0f);
    // The entry is gone before another frame runs, so the map cannot draw an icon for a dead
    // animal. The icon object itself is looked for only after the next frame.
    ASSERT_EQ(MiniMapController::mapObjects.size(), 1u);
    EXPECT_EQ(MiniMapController::mapObjects[0].owner.get(), b.body);
    world.frames(1);
    EXPECT_TRUE(MiniMapController::mapObjects[0].icon);
    EXPECT_TRUE(Engine::get().find("IconB"));
    EXPECT_FALSE(Engine::get().find("IconA")) << "the icon object is destroyed";
}

// While its body is still there, a dead animal clears the victim's attack flag frame after frame.
// That is why the flag is set a second time: it must fall again.
TEST(AnimalDamage, ADeadAnimalKeepsTheVictimFromBeingBittenUntilItsBodyGoes) {
    TestWorld world;
    VictimBehaviour* victim = nullptr;
    world.build([&] { victim = &world.container("Victim").add<VictimBehaviour>(); });
    BuiltAnimal a = standingAnimal(world, 60.0f, 0.0f);
    world.frames(2);
    victim->isAttacking = true;
    world.frames(2);
    EXPECT_TRUE(victim->isAttacking) << "a live animal leaves it alone";
    a.controller->DamageAnimal(100.0f);
    world.frames(1);
    EXPECT_FALSE(victim->isAttacking);
    victim->isAttacking = true;
    world.frames(1);
    EXPECT_FALSE(victim->isAttacking);
    // Past the 3.6 s after which the body is removed, so nothing clears the flag any more and it
    // stays as set.
    world.step(3.7f);
    victim->isAttacking = true;
    world.frames(2);
    EXPECT_TRUE(victim->isAttacking);
}

// ---- biting ----

// An attacker that charges from the start, 30 m from the player.
BuiltAnimal attacker(TestWorld& world, float x, float z, Anim start = Anim::run) {
    // It has the attack goal and, unless told otherwise, starts at a run, so no alarm is needed to
    // set it off.
    BuiltAnimal a;
    world.build([&] { a = world.animal(x, z, start, Goal::attack, true); });
    return a;
}

// Steps until the player has been bitten `n` times in all, at most `limit` seconds.
bool waitForBites(TestWorld& world, std::size_t n, float limit) {
    // The count covers all bites since the world was made. A test that wants two new ones has to
    // ask for the earlier number plus two. The limit keeps an animal that does not arrive from
    // hanging the test.
    for (float t = 0.0f; t < limit && world.bites.size() < n; t += TestWorld::frameTime)
        world.frames(1);
    return world.bites.size() >= n;
}

// The first bite costs only 1, and those after it 50 each, a second apart.
TEST(AnimalBite, AnAttackerBitesOnceForOneThenFiftyEverySecond) {
    TestWorld world;
    BuiltAnimal a = attacker(world, 30.0f, 0.0f);
    ASSERT_TRUE(waitForBites(world, 3, 15.0f));
    EXPECT_TRUE(a.controller->isAttacking);
    EXPECT_EQ(a.agent->speed, 0.0f);
    EXPECT_EQ(a.controller->animalAnim, State::attack);
    // It must stand between 6 m and 10 m from the player: near enough to bite, but not run right
    // up.
    EXPECT_LE(a.agent->remainingDistance(), 10.0f);
    EXPECT_GT(a.agent->remainingDistance(), 6.0f) << "it bites from its attack distance, without closing in";
    EXPECT_FLOAT_EQ(world.bites[0].second, 1.0f);
    EXPECT_FLOAT_EQ(world.bites[1].second, 50.0f);
    EXPECT_FLOAT_EQ(world.bites[2].second, 50.0f);
    EXPECT_NEAR(world.bites[1].first - world.bites[0].first, 1.0, 0.03);
    EXPECT_NEAR(world.bites[2].first - world.bites[1].first, 1.0, 0.03);
    // Three bites take 1 + 50 + 50 = 101, and the player's health goes below zero to -1 without
    // being clamped.
    EXPECT_FLOAT_EQ(world.body->hitpoints, 100.0f - 101.0f);
    EXPECT_EQ(a.controller->DamageToPlayer(), 50);
}

TEST(AnimalBite, TheBiteEndsWhenTheAttackerStopsBitingOrDies) {
    enum class End { playerLeaves, attackerDies };
    // Two ways to end the same attack. Both must cancel the waiting bite, but only the living
    // attacker goes back to running.
    for (End end : {End::playerLeaves, End::attackerDies}) {
        SCOPED_TRACE(end == End::playerLeaves ? "player leaves" : "attacker dies");
        TestWorld world;
        BuiltAnimal a = attacker(world, 30.0f, 0.0f);
        ASSERT_TRUE(waitForBites(world, 2, 15.0f));
        if (end == End::playerLeaves)
            world.movePlayer({-60.0f, 0.0f, 0.0f});
        else
            a.controller->DamageAnimal(100.0f);
        world.frames(3);
        // The repeated bite is a delayed call, so a bite left waiting here would still hit the
        // player after the attack had ended.
        EXPECT_FALSE(a.controller->hasPendingCall("DamagePlayer"));
        const std::size_t bitten = world.bites.size();
        // Two more bites would have fallen into these 2.5 s.
        world.step(2.5f);
        EXPECT_EQ(world.bites.size(), bitten);
        if (end == End::playerLeaves) {
            EXPECT_FALSE(a.controller->isAttacking);
            EXPECT_EQ(a.controller->animalAnim, State::run);
            EXPECT_GT(a.agent->speed, 0.0f) << "it takes up the chase again";
        }
    }
}

TEST(AnimalBite, AnotherAnimalStillBitesAfterAnAttackerDied) {
    TestWorld world;
    BuiltAnimal first = attacker(world, 30.0f, 0.0f);
    // At 65 m this one is beyond the 40 m alarm radius, so it stays calm while the first attacks.
    BuiltAnimal second = attacker(world, 0.0f, 65.0f, Anim::idle); // calm until alarmed
    ASSERT_TRUE(waitForBites(world, 2, 15.0f));
    first.controller->DamageAnimal(100.0f);
    world.step(4.0f); // its attack checks run on until its body goes
    EXPECT_TRUE(Log::contains("Player Damage"));
    EXPECT_FALSE(first.body->activeSelf());
    EXPECT_EQ(world.body->onplayerdamage.size(), 2) << "the player's own handler stays attached";

    // Bites and health are noted here, because the first attacker's bites are already in both.
    const std::size_t before = world.bites.size();
    const float health = world.body->hitpoints;
    // The state is set, applied and marked as alarmed by hand. All three are done because the
    // player is too far away to raise the alarm.
    second.controller->animalAnim = State::run; // what the first shot of a wave does
    second.controller->SetAnimalAnimation();
    second.controller->checkAnimalBehaviour = true;
    ASSERT_TRUE(waitForBites(world, before + 2, 20.0f));
    EXPECT_FLOAT_EQ(world.bites[before].second, 1.0f);
    EXPECT_FLOAT_EQ(world.bites[before + 1].second, 50.0f);
    // The new attacker begins with its own light bite: 1 + 50 = 51, not two full bites.
    EXPECT_FLOAT_EQ(world.body->hitpoints, health - 51.0f);
}

// Either ending is enough. The flag is set before the attacker exists, so no bite can slip in
// ahead of it.
TEST(AnimalBite, NoBiteOnceTheLevelIsOver) {
    for (bool failed : {true, false}) {
        TestWorld world;
        world.hud->isLevelFail = failed;
        world.hud->isLevelComplete = !failed;
        attacker(world, 30.0f, 0.0f);
        world.step(8.0f);
        EXPECT_TRUE(world.bites.empty());
    }
}

// ---- escapes ----

TEST(AnimalEscape, OneEscapeIsReportedPerLevel) {
    // Two targets run for the same point from about 16 m and 15 m, so both get there within the
    // step, shortly after one another.
    TestWorld world;
    SceneObject* escape = nullptr;
    BuiltAnimal a, b;
    world.build([&] {
        escape = &world.marker("Escape", world.onGround(0.0f, 60.0f));
        a = world.animal(5.0f, 45.0f, Anim::run, Goal::escape, true, nullptr, escape);
        b = world.animal(-5.0f, 46.0f, Anim::run, Goal::escape, true, nullptr, escape);
    });
    world.step(6.0f);
    EXPECT_TRUE(world.body->isAnimalEscaped);
    EXPECT_EQ(Log::count(" escaped, distance : "), 1);
    EXPECT_TRUE(Log::contains("help text--------------------"));
    // The animal that reports its escape drops its alarm flag, which is how the test tells the two
    // apart. Which of them comes first does not matter.
    const bool aEscaped = !a.controller->checkAnimalBehaviour;
    const bool bEscaped = !b.controller->checkAnimalBehaviour;
    EXPECT_NE(aEscaped, bEscaped) << "only the first to arrive reports";
    world.step(3.0f);
    EXPECT_TRUE(world.hud->isLevelFail);
    EXPECT_EQ(Log::count("Level Fail"), 1);
}

TEST(AnimalEscape, TheFailComesTwoSecondsAfterTheMessage) {
    TestWorld world;
    SceneObject* escape = nullptr;
    world.build([&] {
        escape = &world.marker("Escape", world.onGround(0.0f, 60.0f));
        world.animal(0.0f, 50.0f, Anim::run, Goal::escape, true, nullptr, escape);
    });
    // Steps frame by frame up to 600 frames, so that the 2 s below are counted from the very frame
    // of the escape.
    for (int i = 0; i < 600 && !world.body->isAnimalEscaped; ++i)
        world.frames(1);
    ASSERT_TRUE(world.body->isAnimalEscaped);
    EXPECT_EQ(world.hud->helpText->text, " Animal Escaped. ");
    world.step(2.0f);
    // The delay of 2 s has not quite run out here; with 0.15 s more it has, and the HUD must then
    // have its own call waiting.
    EXPECT_FALSE(world.hud->hasPendingCall("LevelFailData"));
    world.step(0.15f);
    EXPECT_TRUE(world.hud->hasPendingCall("LevelFailData")) << "the HUD was told; its page opens 1.5 s later";
}

TEST(AnimalEscape, NonTargetsAndTargetsWithoutAnEscapePointNeverReport) {
    TestWorld world;
    SceneObject* escape = nullptr;
    world.build([&] {
        escape = &world.marker("Escape", world.onGround(0.0f, 60.0f));
        BuiltAnimal bystander = world.animal(0.0f, 50.0f, Anim::idle, Goal::escape, false, nullptr, escape);
        // The flag is set by hand so that being no target is all that separates this animal from
        // one that would report.
        bystander.controller->checkAnimalBehaviour = true;
        world.animal(10.0f, 50.0f, Anim::run, Goal::escape, true); // no escape point
    });
    // Longer than the 6 s in which targets covered a greater distance to the same point in the
    // test above.
    world.step(8.0f);
    EXPECT_FALSE(world.body->isAnimalEscaped);
    EXPECT_FALSE(Log::contains("Level Fail"));
}

// ---- freeze and infrared ----

TEST(AnimalFreeze, EveryAnimalHoldsStillWhileTheFinalBulletFlies) {
    // The animal is already running when the freeze begins, so its agent and its animation both
    // have to be stopped.
    TestWorld world;
    SceneObject* escape = nullptr;
    BuiltAnimal a;
    world.build([&] {
        escape = &world.marker("Escape", world.onGround(0.0f, 60.0f));
        a = world.animal(-30.0f, 0.0f, Anim::run, Goal::escape, true, nullptr, escape);
    });
    world.step(1.0f);
    world.body->isPauseAllAnims = true;
    // One frame lets the freeze take hold before the position is noted; movement in that frame is
    // not held against it.
    world.frames(1);
    const Vec3 held = a.body->transform().position();
    world.step(1.0f);
    EXPECT_LT(math::distance(a.body->transform().position(), held), 1e-3f);
    EXPECT_EQ(a.animator->speed, 0.0f);
    EXPECT_EQ(a.agent->speed, 0.0f);
    EXPECT_EQ(a.agent->angularSpeed, 0.0f);
}

// Walks through three states: before the infrared view, in it, and back in the normal view.
TEST(AnimalInfrared, OnlyTheLungsCanBeHitInTheInfraredView) {
    TestWorld world;
    SceneObject* wave = nullptr;
    BuiltAnimal a;
    world.build([&] {
        wave = &world.container("Wave");
        a = world.animal(60.0f, 0.0f, Anim::idle, Goal::none, true, wave);
        world.level({wave}).isInfraRedLevel = true;
    });
    world.frames(2);
    Camera* cam = world.camera->get<Camera>();
    Renderer* mesh = a.controller->render.get();
    ASSERT_TRUE(mesh);
    ASSERT_FALSE(a.controller->allColliders.empty());
    // These are the ordinary hit areas. The lungs must not be among them, or switching this list
    // off would also switch off the one place that may be hit.
    for (auto& c : a.controller->allColliders) {
        EXPECT_FALSE(c->enabled()) << "outside the infrared view nothing can be hit";
        EXPECT_NE(&c->object(), a.controller->lungs.get());
    }
    EXPECT_FALSE(a.controller->lungs->activeSelf());

    // The view changes the camera, the animal's shader and the lungs together. The ordinary hit
    // areas stay off, which leaves the lungs as the only target.
    a.controller->ChangeToInfreredMode();
    EXPECT_TRUE(cam->posterize);
    EXPECT_TRUE(cam->thermal) << "the camera sees heat: the animal bright, the land dark";
    EXPECT_EQ(mesh->material.shader, "Mobile/Particles/Additive");
    EXPECT_TRUE(a.controller->lungs->activeSelf());
    for (auto& c : a.controller->allColliders)
        EXPECT_FALSE(c->enabled());

    // Going back restores the camera and shader, hides the lungs and turns the ordinary hit areas
    // on, although they were off before the view was first opened.
    a.controller->ChangeToNormalMode();
    EXPECT_FALSE(cam->posterize);
    EXPECT_FALSE(cam->thermal);
    EXPECT_EQ(mesh->material.shader, "Standard");
    EXPECT_FALSE(a.controller->lungs->activeSelf());
    for (auto& c : a.controller->allColliders)
        EXPECT_TRUE(c->enabled());
    // The same call also brings back two parts of the HUD, so it does more than change the animal.
    EXPECT_TRUE(world.hud->watchVideoFillerBtn->activeSelf());
    EXPECT_TRUE(world.hud->arrowObj->activeSelf());
}

} // namespace
} // namespace zeph::test
