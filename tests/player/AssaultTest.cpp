// The assault rifle: the reload started by the last round, the magazine set (not topped up) by a reload,
// the fixed reload timings, automatic fire and the spread bullet holes of its fire point.
#include "player/RayCastFire_Assault.h"
#include "player/WeaponWorld.h"

namespace zeph::test {
namespace {

constexpr float frame = TestWorld::frameTime;

// Firing with one round left empties the magazine, and fire() itself goes on to reload before it
// returns. No frame runs between the call and the checks, so the refilled magazine, the reserve
// and the reload flags must all be set synchronously.
TEST(Assault, TheLastRoundStartsTheReloadInTheSameCall) {
    WeaponWorld w;
    GenericShooter_Assault& gun = w.assault();
    w.frames(2);
    gun.currentammo = 1;
    gun.fire();
    EXPECT_EQ(gun.currentammo, 20);
    EXPECT_EQ(gun.ammo, 180);
    EXPECT_EQ(w.animCount(gun), 2);
    EXPECT_TRUE(gun.isreloading);
    EXPECT_FALSE(gun.canaim);
    EXPECT_TRUE(Log::contains("Fire :"));
}

TEST(Assault, AReloadSetsTheMagazineToWhatItTakes) {
    WeaponWorld w;
    GenericShooter_Assault& gun = w.assault();
    // Nothing calls fire() or reload() here: the frames alone must notice the empty magazine. With
    // 7 rounds in reserve, all 7 move across and the reserve ends at 0.
    gun.currentammo = 0;
    gun.ammo = 7;
    w.frames(2);
    EXPECT_EQ(gun.currentammo, 7);
    EXPECT_EQ(gun.ammo, 0);
    EXPECT_EQ(gun.ammoToReload, 7);

    // The reserve is now 0, so this reload moves nothing, and the 4 rounds still in the magazine
    // are lost because the count is assigned, not added to.
    gun.currentammo = 4;
    gun.reload();
    EXPECT_EQ(gun.currentammo, 0) << "later reloads move 0 rounds, and the magazine is set to that";
    EXPECT_EQ(gun.ammoToReload, 0);
}

TEST(Assault, AReloadTakesOnePointSevenFiveSecondsBeforeTheNextShot) {
    WeaponWorld w;
    GenericShooter_Assault& gun = w.assault();
    UIcontrol::Enablezoom = true;
    w.frames(2);
    gun.currentammo = 1;
    gun.fire();
    const double began = Time::time();
    // Taken after the last round has left, so any later growth is a shot fired during or after the
    // reload.
    const std::size_t shots = w.probe->shots.size();
    // Advances whole frames until t seconds have passed since the reload began, so it can
    // overshoot by part of a frame. Checks made just after a deadline add one frame to give the
    // gun time to act on it.
    auto at = [&](double t) {
        while (Time::time() - began < t)
            w.frames(1);
    };

    EXPECT_TRUE(UIcontrol::Enablezoom) << "the reload keeps the scope";
    at(0.7);
    EXPECT_EQ(w.animCount(gun), 2);
    gun.fire();
    at(0.8);
    EXPECT_EQ(w.animCount(gun), 3);
    gun.fire();
    EXPECT_EQ(w.probe->shots.size(), shots) << "fire requests during the reload are ignored";
    EXPECT_EQ(gun.currentammo, 20);
    at(1.3);
    EXPECT_FALSE(gun.canaim);
    // Aiming returns between 1.3 and about 1.35 seconds, while the clip shell stays hidden until
    // about 1.5, so the two are separate timers.
    at(1.35 + frame);
    EXPECT_TRUE(gun.canaim);
    EXPECT_FALSE(gun.clipShell->activeSelf());
    at(1.5 + frame);
    EXPECT_TRUE(gun.clipShell->activeSelf());
    at(1.7);
    EXPECT_EQ(w.animCount(gun), 3);
    at(1.75 + frame);
    EXPECT_EQ(w.animCount(gun), 0);
    gun.fire();
    EXPECT_EQ(w.probe->shots.size(), shots + 1);
}

TEST(Assault, HeldFireShootsTenRoundsASecond) {
    WeaponWorld w;
    GenericShooter_Assault& gun = w.assault();
    w.frames(2);
    UIcontrol::Enableshoot = true;
    w.step(1.0f);
    UIcontrol::Enableshoot = false;
    const auto& shots = w.probe->shots;
    ASSERT_GE(shots.size(), 9u);
    EXPECT_LE(shots.size(), 10u);
    // Shots can only leave on a frame, so a gap may run up to two frames past 0.1 seconds but must
    // not fall short of it.
    for (std::size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GE(shots[i] - shots[i - 1], 0.1 - 1e-6);
        EXPECT_LE(shots[i] - shots[i - 1], 0.1 + 2 * frame);
    }
    EXPECT_EQ(gun.currentammo, 20 - static_cast<int>(shots.size()));
    // Each rifle class keeps its own static instance pointer, and starting this one must leave the
    // other null.
    EXPECT_EQ(GenericShooter_Assault::myScript, &gun);
    EXPECT_EQ(genericShooter::myScript, nullptr) << "the sniper's slot is the sniper's";
}

TEST(Assault, AimingHidesOnlyTheGunMeshes) {
    WeaponWorld w;
    GenericShooter_Assault& gun = w.assault();
    w.step(0.2f);
    UIcontrol::Enablezoom = true;
    w.step(0.1f);
    EXPECT_FALSE(gun.GunMesh[0]->get<Renderer>()->enabled());
    EXPECT_TRUE(gun.Hands->get<Renderer>()->enabled());
    EXPECT_FALSE(w.scope()->enabled()) << "no scope overlay on this rifle";
}

TEST(AssaultSpread, EachShotLeavesOneBulletHoleOnTheSceneryBesideTheShotRaysDecal) {
    WeaponWorld w;
    SceneObject& decal = w.effectTemplate("BulletHole");
    // The shot ray and the spread get different templates, so that their marks can be counted
    // apart: the spread's holes as children of the wall, the shot ray's decals in Allbulletshots.
    w.firePoint->impactnormal = &decal;
    auto& spread = w.firePoint->object().add<RayCastFire_Assault>();
    SceneObject& hole = w.effectTemplate("Hole");
    spread.impactnormal = &hole;
    GenericShooter_Assault& gun = w.assault();
    SceneObject& wall = w.wall(40.0f);
    w.frames(2);

    for (int i = 0; i < 3; ++i) {
        gun.fire();
        // Waits longer than the 0.1 seconds between rounds, so that each of the three calls really
        // fires.
        w.step(0.12f);
    }
    int holes = 0;
    for (auto* c : wall.children()) {
        ASSERT_EQ(c->name, "BulletShot");
        ASSERT_TRUE(c->activeSelf());
        ++holes;
        // Within the spread: at most 0.1 of the distance off the line along each axis.
        EXPECT_LE(std::abs(c->transform().position().x), 40.0f * 0.1f + 1e-3f);
        EXPECT_LE(std::abs(c->transform().position().y - 1.7f), 40.0f * 0.1f + 1e-3f);
        // The hole's up axis must point along -z, out of the wall and back towards the shooter.
        EXPECT_NEAR(glm::dot(c->transform().up(), Vec3(0.0f, 0.0f, -1.0f)), 1.0f, 1e-4f);
    }
    EXPECT_EQ(holes, 3);
    int decals = 0;
    for (auto& d : w.firePoint->Allbulletshots)
        decals += d->activeSelf() ? 1 : 0;
    EXPECT_EQ(decals, 3);
}

TEST(AssaultSpread, DealsNoDamageAndMarksOnlyUntaggedScenery) {
    WeaponWorld w;
    w.makeLevel();
    auto& spread = w.firePoint->object().add<RayCastFire_Assault>();
    SceneObject& hole = w.effectTemplate("Hole");
    spread.impactnormal = &hole;
    // Without scatter the ray cannot miss the zone by chance, which would let the test pass for
    // the wrong reason.
    spread.inaccuracy = 0.0f;
    ZoneTarget t = w.zoneTarget("Lungs", 20.0f);
    w.frames(2);
    // Called directly rather than through the gun, so the shot ray's own damage cannot blur the
    // result.
    spread.fire();
    EXPECT_FLOAT_EQ(t.animal->damageValue, 50.0f);
    EXPECT_TRUE(t.zone->children().empty());
}

} // namespace
} // namespace zeph::test
