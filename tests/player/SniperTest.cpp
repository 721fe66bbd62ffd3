// The sniper rifle: magazine and reserve, the reload, the cadence of held fire, the scope view swap and
// the fields of view, and the pool of ejected cases.
#include "player/CameraControllesAssaults.h"
#include "player/WeaponWorld.h"
#include "player/shell.h"

namespace zeph::test {
namespace {

// Shots and delays take effect on frame boundaries, so the upper time limits below allow a frame
// or two of slack.
constexpr float frame = TestWorld::frameTime;

TEST(Sniper, TheTwentiethShotEmptiesTheMagazineAndTheReloadFollowsWithinAFifthOfASecond) {
    WeaponWorld w;
    genericShooter& gun = w.sniper(0.3f, 1.0f);
    w.frames(2);
    ASSERT_EQ(gun.currentammo, 20);
    ASSERT_EQ(gun.ammo, 200);

    UIcontrol::Enableshoot = true;
    // The limit of 600 frames makes a gun that stops firing fail at the assertion below instead of
    // looping for ever.
    for (int i = 0; i < 600 && w.probe->shots.size() < 20; ++i)
        w.frames(1);
    UIcontrol::Enableshoot = false;
    ASSERT_EQ(w.probe->shots.size(), 20u);
    // The loop ends in the frame of the twentieth shot, so this sees the empty magazine before the
    // reload has touched the reserve.
    EXPECT_EQ(gun.currentammo, 0);
    EXPECT_EQ(gun.ammo, 200);
    const double last = w.probe->shots.back();

    for (int i = 0; i < 30 && gun.currentammo == 0; ++i)
        w.frames(1);
    EXPECT_EQ(gun.currentammo, 20);
    EXPECT_EQ(gun.ammo, 180);
    EXPECT_LE(Time::time() - last, 0.2 + 2 * frame) << "the reload starts once the shot clip is stopped";
    EXPECT_TRUE(gun.isreloading);
    EXPECT_FALSE(gun.canaim);
    EXPECT_TRUE(Log::contains("Reload___ : "));

    // The delayed reload 0.5 s after the last round finds the reload clip playing and moves nothing.
    w.step(0.5f);
    // A second transfer would have brought the reserve down to 160.
    EXPECT_EQ(gun.currentammo, 20);
    EXPECT_EQ(gun.ammo, 180);
}

// The first reload finds 5 rounds where it wants 20, moves those 5 and lowers ammoToReload to 5.
// The lower value stays, so a reserve of 12 later gives 5 again and keeps 7.
TEST(Sniper, AReloadFromASmallReserveKeepsItsSizeForLaterReloads) {
    WeaponWorld w;
    genericShooter& gun = w.sniper(0.3f, 1.0f);
    gun.currentammo = 0;
    gun.ammo = 5;
    w.frames(2);
    EXPECT_EQ(gun.currentammo, 5);
    EXPECT_EQ(gun.ammo, 0);
    EXPECT_EQ(gun.ammoToReload, 5);

    // Lets the 1 s reload clip run out first; while it plays, a further reload moves nothing.
    w.step(1.1f);
    gun.currentammo = 0;
    gun.ammo = 12;
    w.frames(1);
    EXPECT_EQ(gun.currentammo, 5) << "later reloads move 5";
    EXPECT_EQ(gun.ammo, 7);
}

TEST(Sniper, EmptyMagazineAndReserveCannotFire) {
    WeaponWorld w;
    genericShooter& gun = w.sniper();
    gun.currentammo = 0;
    gun.ammo = 0;
    w.frames(2);
    UIcontrol::Enableshoot = true;
    w.step(0.5f);
    EXPECT_TRUE(w.probe->shots.empty());
    EXPECT_FALSE(gun.canfire);
    EXPECT_FALSE(gun.canreload);
    // A reload from an empty reserve would have lowered this, as the small-reserve case does.
    EXPECT_EQ(gun.ammoToReload, 20) << "no reload ran";
}

// A playing shot clip blocks fire(), both within one frame and a few frames later. A blocked call
// costs no round and sends no request to the fire point, hence one recorded shot and 19 rounds.
TEST(Sniper, AShotWhileTheShotClipPlaysIsIgnored) {
    WeaponWorld w;
    genericShooter& gun = w.sniper(0.5f);
    w.frames(2);
    gun.fire();
    gun.fire();
    w.frames(3);
    gun.fire();
    EXPECT_EQ(w.probe->shots.size(), 1u);
    EXPECT_EQ(gun.currentammo, 19);

    // The clip is stopped 0.2 s after the shot, well before its 0.5 s end.
    w.step(0.2f);
    gun.fire();
    EXPECT_EQ(w.probe->shots.size(), 2u);
    EXPECT_EQ(gun.currentammo, 18);
}

// The clip lasts 0.5 s but is stopped 0.2 s after each shot, and that stop sets the pace of held
// fire, not the clip's length.
TEST(Sniper, HeldFireShootsOncePerFifthOfASecondWhenTheShotClipIsLonger) {
    WeaponWorld w;
    genericShooter& gun = w.sniper(0.5f);
    w.frames(2);
    UIcontrol::Enableshoot = true;
    w.step(1.5f);
    UIcontrol::Enableshoot = false;
    const auto& shots = w.probe->shots;
    // Guards the loop below, which would compare nothing and pass if there were fewer than two
    // shots.
    ASSERT_GE(shots.size(), 4u);
    for (std::size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GE(shots[i] - shots[i - 1], 0.2 - 1e-6) << "shot " << i;
        EXPECT_LE(shots[i] - shots[i - 1], 0.2 + 2 * frame) << "shot " << i;
    }
    // At 0.2 s a shot, 1.5 s allow at most 8 shots, so the magazine of 20 cannot run dry and no
    // reload disturbs the sum.
    EXPECT_EQ(gun.currentammo, 20 - static_cast<int>(shots.size()));
}

TEST(Sniper, TheScopeOverlayReplacesTheModelFiveHundredthsAfterAimingStarts) {
    WeaponWorld w;
    genericShooter& gun = w.sniper();
    // The test HUD starts with the scope image enabled, so the gun needs this time to hide it
    // before the assertions below.
    w.step(0.2f);
    Renderer* mesh = gun.GunMesh[0]->get<Renderer>();
    Renderer* hands = gun.Hands->get<Renderer>();
    ASSERT_FALSE(w.scope()->enabled());
    ASSERT_TRUE(mesh->enabled());

    UIcontrol::Enablezoom = true;
    // Steps of 0.03 s and 0.04 s lie on either side of the 0.05 s delay: at 0.03 the old view must
    // hold, at 0.07 the new one must be there. Leaving the aim is timed in the same way.
    w.step(0.03f);
    EXPECT_FALSE(w.scope()->enabled()) << "not yet";
    EXPECT_TRUE(mesh->enabled());
    w.step(0.04f);
    EXPECT_TRUE(w.scope()->enabled());
    EXPECT_FALSE(mesh->enabled());
    EXPECT_FALSE(hands->enabled());
    EXPECT_FLOAT_EQ(gun.nextField, 45.0f);
    EXPECT_FLOAT_EQ(gun.weaponnextfield, 20.0f);

    UIcontrol::Enablezoom = false;
    w.step(0.03f);
    EXPECT_TRUE(w.scope()->enabled());
    w.step(0.04f);
    EXPECT_FALSE(w.scope()->enabled());
    EXPECT_TRUE(mesh->enabled());
    EXPECT_TRUE(hands->enabled());
}

TEST(Sniper, EasesTheWorldCameraTowardTheAimFieldOfViewAndPublishesIt) {
    WeaponWorld w;
    genericShooter& gun = w.sniper();
    SceneObject& weaponCam = w.engine.createObject("WeaponCamera", w.world.camera);
    gun.weaponcamera = &weaponCam.add<Camera>();
    // Each frame covers a share of the distance still left, so the view closes in on its target
    // without a fixed end time; hence three seconds and a small tolerance.
    w.step(3.0f);
    EXPECT_NEAR(w.cam->fieldOfView, 65.0f, 0.01f);
    EXPECT_NEAR(gun.weaponcamera->fieldOfView, 32.0f, 0.1f);

    UIcontrol::Enablezoom = true;
    w.frames(2);
    // The first frame eases toward the old target and then takes the aim one; the second goes 5 x frame
    // time of the way.
    EXPECT_NEAR(w.cam->fieldOfView, 65.0f + (45.0f - 65.0f) * 5.0f * frame, 0.05f);
    EXPECT_FLOAT_EQ(CameraControllesAssaults::_targetFieldOfView, w.cam->fieldOfView);
    w.step(3.0f);
    EXPECT_NEAR(w.cam->fieldOfView, 45.0f, 0.01f);
    EXPECT_NEAR(gun.weaponcamera->fieldOfView, 20.0f, 0.1f);
}

TEST(Sniper, AReloadWhileScopedDropsTheScopeForASecondAndAimingUntilTheClipEnds) {
    WeaponWorld w;
    genericShooter& gun = w.sniper(0.3f, 1.5f);
    gun.aimposition = {0.0f, -0.1f, 0.3f};
    gun.normalposition = {0.2f, -0.3f, 0.5f};
    w.step(0.2f);
    UIcontrol::Enablezoom = true;
    w.step(0.1f);
    // An empty magazine with rounds in reserve is enough to start the reload in the next frame;
    // nobody has to ask for it.
    gun.currentammo = 0;
    w.frames(1);
    const double began = Time::time();
    EXPECT_FALSE(UIcontrol::Enablezoom);
    EXPECT_FALSE(gun.canaim);
    EXPECT_FALSE(gun.clipShell->activeSelf());

    // The clip lasts 1.5 s, so half of it is 0.75 s.
    w.step(0.8f); // past half the clip: the magazine is back
    EXPECT_TRUE(gun.clipShell->activeSelf());
    w.step(0.25f); // past 1 s: the scope is asked for again, but aiming waits for the clip
    EXPECT_TRUE(UIcontrol::Enablezoom);
    EXPECT_FALSE(gun.canaim);
    // Enablezoom is true again at 1.05 s, but the target stays at the unaimed 65 because canaim is
    // still false. It turns to 45 once the clip has ended.
    EXPECT_FLOAT_EQ(gun.nextField, 65.0f);
    while (Time::time() - began < 1.5 + frame)
        w.frames(1);
    w.frames(1);
    EXPECT_TRUE(gun.canaim);
    EXPECT_FALSE(gun.isreloading);
    EXPECT_FLOAT_EQ(gun.nextField, 45.0f);
}

TEST(Sniper, CopiesItsRayCountToTheFirePointAndShowsTheMuzzleOnlyAfterAShot) {
    WeaponWorld w;
    genericShooter& gun = w.sniper();
    gun.projectilecount = 3;
    w.frames(2);
    EXPECT_EQ(w.firePoint->projectilecount, 3);
    // The test rig creates the muzzle object active, so the gun itself must have hidden it by now.
    EXPECT_FALSE(gun.muzzle->activeSelf());
    EXPECT_EQ(genericShooter::myScript, &gun);
    gun.fire();
    EXPECT_TRUE(gun.muzzle->activeSelf());
}

TEST(Sniper, EjectsAtMostTenCasesAndReusesOnlyThoseThatWentAway) {
    WeaponWorld w;
    genericShooter& gun = w.sniper(0.05f);
    SceneObject& caseTemplate = w.engine.createObject("Case");
    // Without gravity a case keeps the upward motion of its push, which the height check below
    // relies on.
    caseTemplate.add<RigidBody>().useGravity = false;
    caseTemplate.add<BoxCollider>(Vec3(0.02f, 0.02f, 0.05f));
    caseTemplate.add<shell>();
    caseTemplate.setActive(false);
    gun.shell = &caseTemplate;
    SceneObject& port = w.engine.createObject("ShellPos", &gun.object());
    port.transform().setLocalPosition({0.1f, 0.0f, 0.2f});
    gun.shellPos = &port;
    // No reserve means no reload: the 20 rounds in the magazine are fired in one run, enough to go
    // past the pool's limit of ten.
    gun.ammo = 0;
    w.frames(2);

    UIcontrol::Enableshoot = true;
    w.step(3.0f);
    UIcontrol::Enableshoot = false;
    ASSERT_GE(w.probe->shots.size(), 12u);
    // A case comes out 0.05 s after its shot, so the last one may still be on its way when firing
    // stops.
    w.step(0.2f);
    ASSERT_EQ(gun.Bulletshells.size(), 10u);
    for (auto& c : gun.Bulletshells)
        EXPECT_TRUE(c->activeSelf());
    // The push went into each case along its own axes: it flew up and sideways.
    EXPECT_GT(gun.Bulletshells[0]->transform().position().y, port.transform().position().y);

    // Makes member 4 the one free case. The magazine is topped up as well, since the long burst
    // may have emptied it and the reserve is 0.
    gun.Bulletshells[4]->setActive(false);
    gun.currentammo = 5;
    gun.fire();
    w.step(0.1f);
    EXPECT_EQ(gun.Bulletshells.size(), 10u);
    EXPECT_TRUE(gun.Bulletshells[4]->activeSelf()) << "the case that went away came back";
}

} // namespace
} // namespace zeph::test

namespace zeph::test {
namespace {

TEST(Sniper, HoldingFireAtAnAnimalsBodyKillsItThroughTheFirePoint) {
    WeaponWorld w;
    w.makeLevel();
    genericShooter& gun = w.sniper(0.5f);
    ZoneTarget t = w.zoneTarget("AnimalBody", 40.0f);
    w.frames(2);
    w.firePoint->Damagevalue = 25;
    UIcontrol::Enableshoot = true;
    // Shots fall at about 0 s and 0.2 s and a third would need 0.4 s, so exactly two land: 50 - 2
    // x 25 = 0 health, and 20 - 2 = 18 rounds.
    w.step(0.3f);
    EXPECT_FLOAT_EQ(t.animal->damageValue, 0.0f);
    EXPECT_TRUE(t.animal->isDead) << "two shots of 25";
    UIcontrol::Enableshoot = false;
    EXPECT_EQ(gun.currentammo, 18);
    EXPECT_TRUE(raycastfire::IsShooting);
}

} // namespace
} // namespace zeph::test
