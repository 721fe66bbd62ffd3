// The fire point: hit zones of the shot ray, the pools of bullet holes, the alarm of the wave's first shot,
// the aim ray's crosshair, scope read-out and final-bullet flag, and the shooting timer.
#include "player/WeaponWorld.h"

namespace zeph::test {
namespace {

// One row describes a tagged box, the kind of level and what one shot at it must leave behind. The
// expected death is not a column of its own: the test derives it from healthAfter, so a row with 0
// also demands isDead, and a row with health left demands a living animal.
struct ZoneCase {
    const char* label;
    const char* tag;
    const char* name;
    int layer;
    bool infrared;
    float healthAfter; // of 50, with body-shot damage 20
    const char* help;  // expected help text, or nullptr
    bool blood;        // a blood spray is made
};

class HitZones : public ::testing::TestWithParam<ZoneCase> {};

// Builds a one-box animal 20 m ahead for the row, calls fire() directly without a gun, and reads
// the outcome in four places: the animal's health, its death flag, the HUD's help text and the
// number of objects in the engine.
TEST_P(HitZones, ApplyTheirRow) {
    const ZoneCase& c = GetParam();
    WeaponWorld w;
    w.makeLevel({}, c.infrared);
    SceneObject& blood = w.effectTemplate("Blood");
    w.firePoint->BloodPart2 = &blood;
    ZoneTarget t = w.zoneTarget(c.tag, 20.0f, c.name, c.layer);
    w.frames(2);
    // An infrared level switches the animal's colliders off at start; the zone is put back in reach so
    // that the row, not the missing collider, decides.
    t.zone->get<BoxCollider>()->setEnabled(true);
    // Set after the first frames, because during them the fire point takes its damage from the
    // player body and an earlier value would be lost. The body row then gives 50 - 20 = 30.
    w.firePoint->Damagevalue = 20;
    // Counted after the template, the target and the level exist, so growth past this number comes
    // from the shot itself. That is how a blood spray is noticed without knowing the name of its
    // object.
    const std::size_t before = w.engine.objectCount();

    w.firePoint->fire();

    EXPECT_FLOAT_EQ(t.animal->damageValue, c.healthAfter) << c.label;
    EXPECT_EQ(t.animal->isDead, c.healthAfter <= 0.0f) << c.label;
    if (c.help)
        EXPECT_EQ(w.world.hud->helpText->text, c.help) << c.label;
    else
        EXPECT_TRUE(w.world.hud->helpText->text.empty()) << c.label;
    EXPECT_EQ(w.engine.objectCount() > before, c.blood) << c.label;
}

// Body-shot damage 20 on an animal of health 50.
INSTANTIATE_TEST_SUITE_P(
    ShotRay, HitZones,
    ::testing::Values(
        ZoneCase{"head, normal level: a kill", "Head", "Head", 0, false, 0.0f, "HeadShot", true},
        ZoneCase{"head, infrared level: falls through", "Head", "Head", 0, true, 50.0f, nullptr, false},
        ZoneCase{"body, normal level", "AnimalBody", "Body", 0, false, 30.0f, nullptr, true},
        ZoneCase{"body, infrared level: nothing", "AnimalBody", "Body", 0, true, 50.0f, nullptr, false},
        ZoneCase{"lungs, infrared level", "Lungs", "Lungs", 0, true, 30.0f, "Lung Shot", true},
        ZoneCase{"lungs, normal level: nothing", "Lungs", "Lungs", 0, false, 50.0f, nullptr, false},
        ZoneCase{"layer 10 beats the tag", "AnimalBody", "Body", 10, false, 50.0f, nullptr, true},
        ZoneCase{"hit box: blood, no damage", "HitBox", "Box", 0, false, 50.0f, nullptr, true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// With 5000 health on the animal, a kill by one shot shows that a head hit does not work by
// subtracting the body-shot damage.
TEST(ShotRay, AHeadShotKillsWhateverTheHealth) {
    WeaponWorld w;
    w.makeLevel();
    ZoneTarget t = w.zoneTarget("Head");
    t.animal->damageValue = 5000.0f;
    w.frames(2);
    w.firePoint->fire();
    EXPECT_TRUE(t.animal->isDead);
}

// The badge hangs on the zone's name, not its tag: this box is tagged HitBox but named NeckHead.
// The hit renames it to NeckHeadshot, and that new name is what keeps a second hit from showing
// the badge again.
TEST(ShotRay, ANeckHitRecordsTheFinalBulletGoalAndShowsTheBadgeOnce) {
    WeaponWorld w;
    w.makeLevel();
    ZoneTarget t = w.zoneTarget("HitBox", 25.0f, "NeckHead");
    w.frames(2);
    w.firePoint->fire();
    // WeaponWorld's constructor sets Finalcharacterpos to zero and the animal stands 25 m ahead,
    // so a distance near 0 means that this shot wrote the animal's position.
    EXPECT_NEAR(glm::distance(Finalbullet::Finalcharacterpos, t.root->transform().position()), 0.0f, 1e-4f);
    EXPECT_TRUE(w.world.hud->Headshotobj->activeSelf());
    EXPECT_EQ(t.zone->name, "NeckHeadshot");
    // Hidden by hand, so that the second shot would have to switch the badge on again for the
    // check to fail.
    w.world.hud->Headshotobj->setActive(false);
    w.firePoint->fire();
    EXPECT_FALSE(w.world.hud->Headshotobj->activeSelf()) << "renamed, it no longer shows the badge";
}

// With the miss flag set, a body hit of 10 leaves the health at 50 where it would otherwise fall
// to 40.
TEST(ShotRay, AfterAFinalBulletMissBodyShotsDealNoDamage) {
    WeaponWorld w;
    w.makeLevel();
    ZoneTarget t = w.zoneTarget("AnimalBody");
    w.frames(2);
    w.firePoint->Damagevalue = 10;
    w.firePoint->missFinalBulletToAnimal = true;
    w.firePoint->fire();
    EXPECT_FLOAT_EQ(t.animal->damageValue, 50.0f);
}

TEST(ShotRay, TakesItsDamageFromThePlayerBody) {
    WeaponWorld w;
    // Given to the body before the first frame, so that the fire point has picked it up when the
    // test looks two frames later. The shot then leaves 50 - 35 = 15.
    w.world.body->Assignweapondamagevalue = 35;
    w.makeLevel();
    ZoneTarget t = w.zoneTarget("AnimalBody");
    w.frames(2);
    EXPECT_EQ(w.firePoint->Damagevalue, 35);
    w.firePoint->fire();
    EXPECT_FLOAT_EQ(t.animal->damageValue, 15.0f);
}

TEST(ShotRay, TheVictimHitShowsTheSecondHelpText) {
    WeaponWorld w;
    w.makeLevel();
    // Built by hand instead of with zoneTarget, since a victim is found by its tag and has no
    // AnimalController.
    SceneObject& victim = w.engine.createObject("Victim");
    victim.tag = "Victim";
    victim.transform().setPosition(w.aheadOfFirePoint(15.0f));
    victim.add<BoxCollider>(Vec3(2.0f));
    w.frames(2);
    w.firePoint->fire();
    EXPECT_TRUE(Log::contains("Hit to victim"));
    EXPECT_EQ(w.world.hud->helpText2->text, "You Killed Victim.");
    EXPECT_TRUE(w.world.hud->helpText2->object().activeSelf());
    // The text must be up straight after the shot and gone 2.1 s later; the exact moment in
    // between is left open.
    w.step(2.1f);
    EXPECT_FALSE(w.world.hud->helpText2->object().activeSelf());
}

// ---- scenery and pools ----

TEST(ShotRay, SceneryHitsUseTenPooledDecalsAndTheEleventhAndTwelfthShowNone) {
    // Both templates must be assigned before the first frames, because the two pools of ten are
    // filled from them by then. Later shots take objects from the pools instead of creating new
    // ones.
    WeaponWorld w;
    w.makeLevel();
    SceneObject& decal = w.effectTemplate("BulletHole");
    SceneObject& particle = w.effectTemplate("Impact");
    w.firePoint->impactnormal = &decal;
    w.firePoint->impactnormalparticle = &particle;
    w.wall(30.0f);
    w.frames(2);
    ASSERT_EQ(w.firePoint->Allbulletshots.size(), 10u);
    ASSERT_EQ(w.firePoint->Allbulletimpactparticle.size(), 10u);
    // Taken once the pools are full, so the twenty pooled objects are already in the number.
    const std::size_t objects = w.engine.objectCount();

    auto active = [](const std::vector<Ref<SceneObject>>& pool) {
        int n = 0;
        for (auto& o : pool)
            n += o->activeSelf() ? 1 : 0;
        return n;
    };
    // Shots 1 to 10 each switch on one more decal and one more particle. Shots 11 and 12 find no
    // inactive member, so the count stays at 10, and no decal already on show is taken back for
    // them.
    for (int shot = 1; shot <= 12; ++shot) {
        w.firePoint->fire();
        EXPECT_EQ(active(w.firePoint->Allbulletshots), std::min(shot, 10)) << "shot " << shot;
        EXPECT_EQ(active(w.firePoint->Allbulletimpactparticle), std::min(shot, 10)) << "shot " << shot;
    }
    // With ten active members the pool hands out null, so a caller has to cope with getting
    // nothing.
    EXPECT_EQ(w.firePoint->Poolimpactobjs(), nullptr);
    EXPECT_EQ(w.firePoint->Poolimpactparticles(), nullptr);
    EXPECT_EQ(w.engine.objectCount(), objects) << "scenery hits make no new objects";

    // Each decal sits on the wall's face, its up axis along the face's normal (toward the shooter).
    Transform& first = w.firePoint->Allbulletshots[0]->transform();
    // The wall is centred 30 m ahead and 0.5 m thick, so its near face lies 0.25 m closer, at
    // 29.75.
    EXPECT_NEAR(first.position().z, 30.0f - 0.25f, 1e-3f);
    EXPECT_NEAR(glm::dot(first.up(), Vec3(0.0f, 0.0f, -1.0f)), 1.0f, 1e-4f);

    // A decal that deactivates itself is free again.
    w.firePoint->Allbulletshots[3]->setActive(false);
    // Member 3 is the one inactive decal, so the pool must return exactly that one.
    EXPECT_EQ(w.firePoint->Poolimpactobjs(), w.firePoint->Allbulletshots[3].get());
}

// ---- the alarm ----

TEST(ShotRay, TheFirstShotOfAWaveAlarmsTheAnimalsOnce) {
    // The alarm is a one-time flag on the fire point: firstTimeBulletFire starts true, the first
    // shot clears it and alarms the wave, and ActivateNextWave sets it again. Two animals stand in
    // the wave, a counted target and an extra, to show that both kinds are reached.
    WeaponWorld w;
    BuiltAnimal a, b;
    w.world.build([&] {
        SceneObject& wave = w.world.container("Wave1");
        a = w.world.animal(60.0f, 0.0f, Anim::idle, Goal::none, true, &wave);
        b = w.world.animal(-60.0f, 30.0f, Anim::idle, Goal::none, false, &wave);
        w.makeLevel({&wave});
    });
    w.firePoint->transform().setRotation(math::fromEuler({-60.0f, 0.0f, 0.0f})); // at the sky
    w.frames(2);

    w.firePoint->fire();
    EXPECT_TRUE(a.controller->checkAnimalBehaviour) << "a shot that hits nothing still alarms";
    EXPECT_TRUE(b.controller->checkAnimalBehaviour) << "extras too";
    EXPECT_EQ(a.controller->animalAnim, State::run);
    EXPECT_FALSE(w.firePoint->firstTimeBulletFire);

    // Cleared by hand, so that a second alarm would show up as the flag turning true again.
    a.controller->checkAnimalBehaviour = false;
    w.firePoint->fire();
    EXPECT_FALSE(a.controller->checkAnimalBehaviour) << "the second shot of the wave alarms nobody";

    // A new wave arms the alarm again.
    w.level->ActivateNextWave();
    EXPECT_TRUE(w.firePoint->firstTimeBulletFire);
    w.frames(1);
    w.firePoint->fire();
    EXPECT_TRUE(a.controller->checkAnimalBehaviour);
}

// A shot in such a level also leaves firstTimeBulletFire true: the one-time alarm is held back,
// not used up.
TEST(ShotRay, NoAlarmWhereTheLevelForbidsIt) {
    WeaponWorld w;
    BuiltAnimal a;
    w.world.build([&] {
        SceneObject& wave = w.world.container("Wave1");
        a = w.world.animal(60.0f, 0.0f, Anim::idle, Goal::none, true, &wave);
        w.makeLevel({&wave}).canAlertAnimal = false;
    });
    w.frames(2);
    w.firePoint->fire();
    EXPECT_FALSE(a.controller->checkAnimalBehaviour);
    EXPECT_TRUE(w.firePoint->firstTimeBulletFire);
}

// ---- the aim ray ----

TEST(AimRay, ArmsTheFinalBulletOnlyWithOneTargetLeft) {
    // The camera's aim decides isFinalBullet from frame to frame, without a shot. The test holds
    // the aim on animal a and changes the number of targets left, then keeps one target and
    // changes what the ray meets.
    WeaponWorld w;
    BuiltAnimal a, b;
    w.world.build([&] {
        SceneObject& wave = w.world.container("Wave1");
        a = w.world.animal(0.0f, 70.0f, Anim::idle, Goal::none, true, &wave);
        b = w.world.animal(40.0f, 70.0f, Anim::idle, Goal::none, true, &wave);
        w.makeLevel({&wave});
    });
    a.preset->transform().setRotation(math::fromEuler({0.0f, 90.0f, 0.0f})); // side on to the hunter
    w.frames(2);
    ASSERT_EQ(w.level->remainingTargets, 2);
    w.world.camera->transform().lookAt(a.body->find("Body")->transform().position());
    // Brings the colliders in line with transforms that were set by hand, so the next rays meet
    // the poses set above.
    Physics::syncTransforms();

    w.frames(3);
    EXPECT_FALSE(w.world.body->isFinalBullet) << "two targets left: the flag keeps its value";
    // The flag is tried with both values. Had the test only seen false stay false, a ray that
    // clears the flag would pass as well.
    w.world.body->isFinalBullet = true;
    w.frames(3);
    EXPECT_TRUE(w.world.body->isFinalBullet);

    w.world.body->isFinalBullet = false;
    // Kills b, the animal outside the aim, so the ray still rests on a while the count drops from
    // 2 to 1.
    b.controller->DamageAnimal(1000.0f);
    ASSERT_EQ(w.level->remainingTargets, 1);
    w.frames(2);
    EXPECT_TRUE(w.world.body->isFinalBullet) << "one target left";

    // The sky changes nothing; the ground disarms.
    w.world.camera->transform().setRotation(math::fromEuler({-60.0f, 0.0f, 0.0f}));
    // A ray that meets nothing keeps the flag, while a ray that meets the ground clears it.
    w.frames(3);
    EXPECT_TRUE(w.world.body->isFinalBullet);
    w.world.camera->transform().setRotation(math::fromEuler({60.0f, 0.0f, 0.0f}));
    w.frames(3);
    EXPECT_FALSE(w.world.body->isFinalBullet);
}

TEST(AimRay, ColoursTheCrosshairAndShowsTheAnimalInTheScope) {
    WeaponWorld w;
    w.makeLevel();
    // The box is 2 m deep, so its near face is at 151.3 m. A read-out of 152m therefore shows that
    // the distance goes to the animal's position and not to the point the ray hits.
    ZoneTarget t = w.zoneTarget("AnimalBody", 152.3f);
    t.animal->_name = "Grey wolf";
    w.frames(2);
    Image* crosshair = w.world.hud->Crosshair.get();
    EXPECT_EQ(crosshair->color, glm::vec4(1, 0, 0, 1));
    // The crosshair is red already, but the animal's details wait until zoom is on.
    EXPECT_FALSE(w.world.hud->animalDetailsObj->activeSelf());

    UIcontrol::Enablezoom = true;
    w.frames(1);
    EXPECT_TRUE(w.world.hud->animalDetailsObj->activeSelf());
    EXPECT_EQ(w.world.hud->animalNameTxt->text, "Grey wolf");
    EXPECT_EQ(w.world.hud->animalDistanceTxt->text, "152m");
    EXPECT_NEAR(t.animal->distance, 152.3f, 0.05f);

    UIcontrol::Enablezoom = false;
    w.world.camera->transform().setRotation(math::fromEuler({60.0f, 0.0f, 0.0f})); // the ground
    w.frames(2);
    EXPECT_EQ(crosshair->color, glm::vec4(1, 1, 1, 1));
    EXPECT_FALSE(w.world.hud->animalDetailsObj->activeSelf());
    w.world.camera->transform().setRotation(math::fromEuler({-60.0f, 0.0f, 0.0f})); // the sky
    // Green is neither the red of an animal nor the white of the ground, so finding it unchanged
    // proves that nothing wrote the colour.
    crosshair->color = glm::vec4(0, 1, 0, 1);
    w.frames(2);
    EXPECT_EQ(crosshair->color, glm::vec4(0, 1, 0, 1)) << "nothing hit: the colour stays";
}

// The two steps bracket the end: still on after 1.4 s, off after 1.6 s.
TEST(ShootingTimer, LastsOneAndAHalfSecondsOfGameTime) {
    WeaponWorld w;
    w.step(0.5f);
    w.firePoint->fire();
    EXPECT_TRUE(raycastfire::IsShooting);
    w.step(1.4f);
    EXPECT_TRUE(raycastfire::IsShooting);
    w.step(0.2f);
    EXPECT_FALSE(raycastfire::IsShooting);

    // At a fifth of normal speed it lasts five times as long in real time.
    w.firePoint->fire();
    Time::setTimeScale(0.2f);
    // At a time scale of 0.2, the 1.5 s of game time need 7.5 s of real time. After 7.0 s only 1.4
    // s have passed in the game, after 7.7 s it is 1.54 s.
    w.step(7.0f);
    EXPECT_TRUE(raycastfire::IsShooting);
    w.step(0.7f);
    EXPECT_FALSE(raycastfire::IsShooting);
}

// IsShooting is static and outlives a level. The test uses a plain TestWorld because WeaponWorld's
// constructor clears the flag itself and would hide whether the fire point does.
TEST(ShootingTimer, ANewLevelsFirePointStartsWithTheTimerOff) {
    raycastfire::IsShooting = true; // a shot just before the previous level ended
    TestWorld world;
    EXPECT_FALSE(raycastfire::IsShooting);
    world.step(0.1f);
    EXPECT_FALSE(raycastfire::IsShooting);
}

} // namespace
} // namespace zeph::test
