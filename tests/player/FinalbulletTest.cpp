// The final bullet: the player body's switch into the sequence and back, the flight's top speed and the
// follow camera's field of view, the kill by look-ahead or by trigger, and the miss that hands control
// back at once.
#include "platform/physics/Collider.h"
#include "platform/ui/Canvas.h"
#include "player/CameraControllesAssaults.h"
#include "player/WeaponWorld.h"
#include "player/playercontroller.h"

namespace zeph::test {
namespace {

// Each test plays a last shot through real frames on a hand-built rig. SetUp hangs the rig,
// inactive, under the main camera, with the bullet in it and the follow camera on the bullet, then
// runs two frames so the scene has started. A test that wants a chosen flight distance writes the
// static Finalcharacterpos before shoot(), because the distance is checked straight after the
// shot. From there runUntil() or w.step() advances the flight until a flag on the bullet, or the
// rig switching off, tells how it ended.
class FinalShot : public ::testing::Test {
protected:
    WeaponWorld w;
    SceneObject* rig = nullptr;
    SceneObject* bulletObject = nullptr;
    Finalbullet* bullet = nullptr;
    Camera* follow = nullptr;
    CameraControllesAssaults* look = nullptr;
    SceneObject* hands = nullptr;
    Canvas* hudCanvas = nullptr;

    // The bullet, its body, model and camera are all wired inside build(), so the references are
    // in place before any frame runs. The two frames at the end come last because a test may shoot
    // as its first act.
    void SetUp() override {
        w.world.build([&] {
            w.makeLevel();
            look = &w.world.camera->add<CameraControllesAssaults>();
            rig = &w.engine.createObject("Finalset", w.world.camera);
            bulletObject = &w.engine.createObject("FinalBullet", rig);
            bulletObject->transform().setLocalPosition(Finalbullet::restPosition);
            auto& body = bulletObject->add<RigidBody>();
            // With gravity on, the bullet would sag and the check that its velocity points along
            // the barrel would drift.
            body.useGravity = false;
            auto& trigger = bulletObject->add<SphereCollider>(0.3f);
            // A trigger reports the overlap without pushing the animal or stopping the bullet,
            // which the kill by touch relies on.
            trigger.isTrigger = true;
            bullet = &bulletObject->add<Finalbullet>();
            bullet->Bulletobj = &body;
            SceneObject& model = w.engine.createObject("BulletModel", bulletObject);
            model.add<Renderer>();
            bullet->Bullettransform = &model;
            // As the game places it: riding with the bullet, behind and beside it.
            SceneObject& cam = w.engine.createObject("FollowCamera", bulletObject);
            cam.transform().setLocalPosition({0.18f, 0.1f, -0.8f});
            follow = &cam.add<Camera>();
            bullet->Followcamera = follow;
            hands = &w.engine.createObject("RigHands", rig);
            // The hands stand for what gets hidden during the sequence: they are checked at scale
            // 0 after the shot and at scale 1 after a miss.
            bullet->Allanimators.emplace_back(hands);
            // Switched off last, once everything under it exists. Activating the rig is the
            // visible sign that a sequence began, so it has to start inactive.
            rig->setActive(false);
            playercontroller& player = *w.world.body;
            player.Finalset = rig;
            player.mycamera = w.world.camera;
            hudCanvas = &w.world.hudObject->add<Canvas>();
        });
        w.frames(2);
    }

    // Sets the flag by hand in place of the aim ray, so a test needs no last animal in the sights.
    // The flag must be up before fire(), since an unarmed shot leaves the rig off.
    void shoot() {
        w.world.body->isFinalBullet = true;
        w.firePoint->fire();
    }
    // Runs frames until `done` holds or `seconds` of real time pass.
    template <class F> bool runUntil(F done, float seconds = 20.0f) {
        // The condition is tested before each frame, so one that already holds costs no frames.
        // The default 20 s allows at most 1200 frames, which ends a test whose condition stays
        // false.
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i)
            w.frames(1);
        // Asked once more after the loop, so a condition met on the very last frame still counts
        // as success.
        return done();
    }
};

TEST_F(FinalShot, NothingHappensUnlessTheAimRayArmedIt) {
    w.world.body->isFinalBullet = false;
    w.firePoint->fire();
    EXPECT_FALSE(rig->activeSelf());
    EXPECT_FALSE(w.world.body->Finalbulletnow);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(FinalShot, StartsSlowedWithTheHudShrunkAndTheLookCameraFrozen) {
    shoot();
    playercontroller& body = *w.world.body;
    EXPECT_TRUE(rig->activeSelf());
    EXPECT_TRUE(body.Finalbulletnow);
    EXPECT_TRUE(body.isPauseAllAnims);
    EXPECT_FALSE(look->enabled());
    EXPECT_TRUE(look->Ignorenow);
    // The controls are hidden by shrinking them to nothing, not by deactivating them, so a miss
    // only has to restore the scale to 1.
    EXPECT_EQ(w.world.hud->Allcontrols->transform().localScale(), Vec3(0.0f));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    EXPECT_FLOAT_EQ(follow->fieldOfView, 35.0f);
    EXPECT_EQ(hands->transform().localScale(), Vec3(0.0f));

    // A second shot while it runs changes nothing.
    w.firePoint->fire();
    EXPECT_TRUE(body.Finalbulletnow);

    // Still for 0.25 s of game time: 1.25 s of real time at a fifth of the speed.
    w.step(1.1f);
    // 1.1 s at a time scale of 0.2 is 0.22 s of game time, just short of the wait. The next 0.3 s
    // brings it to 0.28 s, just past it.
    EXPECT_FALSE(bullet->Movenow);
    w.step(0.3f);
    EXPECT_TRUE(bullet->Movenow);
}

TEST_F(FinalShot, TheTopSpeedIsHalfTheDistanceToTheRecordedTarget) {
    // A distance of 36 gives a top speed of 36 / 2 = 18, the figure used in the checks below.
    Finalbullet::Finalcharacterpos = {0.0f, 0.0f, 36.0f};
    shoot();
    EXPECT_FLOAT_EQ(bullet->distance, 36.0f);
    ASSERT_TRUE(runUntil([&] { return bullet->speed >= 18.0f; }));
    // Half a second more at full speed tells a cap from a value that was merely passing through
    // 18.
    w.step(0.5f);
    EXPECT_FLOAT_EQ(bullet->speed, 18.0f);
    EXPECT_NEAR(glm::length(bullet->Bulletobj->velocity()), 18.0f, 1e-3f);
    EXPECT_NEAR(glm::normalize(bullet->Bulletobj->velocity()).z, 1.0f, 1e-3f) << "along the barrel";
}

TEST_F(FinalShot, BeforeAnyHitBoxHitTheTargetIsTheWorldOrigin) {
    // With the target left at the origin, standing at z = -30 makes the distance 30 and the top
    // speed 15.
    w.world.movePlayer({0.0f, 0.0f, -30.0f});
    shoot();
    EXPECT_FLOAT_EQ(bullet->distance, 30.0f);
    ASSERT_TRUE(runUntil([&] { return bullet->speed >= 15.0f; }));
    w.step(0.3f);
    EXPECT_FLOAT_EQ(bullet->speed, 15.0f);
}

TEST_F(FinalShot, TheFollowCameraWidensWithinFifteenToAHundredAndTheTimeScaleClimbsToOne) {
    Finalbullet::Finalcharacterpos = {0.0f, 0.0f, 40.0f};
    shoot();
    float widest = 0.0f, narrowest = 1000.0f;
    // Eight seconds of frames, each one sampled: an overshoot past 100 or a dip below 15 lasting a
    // single frame would not show in the final value.
    for (int i = 0; i < 8 * 60; ++i) {
        w.frames(1);
        widest = std::max(widest, follow->fieldOfView);
        narrowest = std::min(narrowest, follow->fieldOfView);
    }
    EXPECT_FLOAT_EQ(widest, 100.0f);
    EXPECT_GE(narrowest, 15.0f);
    EXPECT_FLOAT_EQ(follow->fieldOfView, 100.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(follow->focusBlur) << "blur 0.5 s into the flight";
}

TEST_F(FinalShot, AMissHandsControlBackInTheSameStepAndBodyShotsThenDealNoDamage) {
    Finalbullet::Finalcharacterpos = {0.0f, 0.0f, 40.0f};
    // The wall at 25 stands well short of the recorded target at 40, so the bullet meets something
    // that is no animal before it gets there.
    w.wall(25.0f);
    shoot();
    playercontroller& body = *w.world.body;
    w.firePoint->Cam = nullptr; // no aim ray: it would disarm the final bullet on the wall
    // The rig switching off marks a miss, as a kill leaves it on. No frame runs between this and
    // the checks that follow, so they prove the whole hand-back happened in that same step.
    ASSERT_TRUE(runUntil([&] { return !rig->activeSelf(); }));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(body.Finalbulletnow);
    // Only Finalbulletnow is cleared by a miss; the arming flag stays up until something else
    // lowers it.
    EXPECT_TRUE(body.isFinalBullet);
    EXPECT_TRUE(look->enabled());
    EXPECT_FALSE(look->Ignorenow);
    EXPECT_EQ(w.world.hud->Allcontrols->transform().localScale(), Vec3(1.0f));
    EXPECT_TRUE(hudCanvas->enabled()) << "the HUD is back";
    EXPECT_TRUE(w.firePoint->missFinalBulletToAnimal);
    EXPECT_FALSE(w.firePoint->firstTimeBulletFire);
    EXPECT_FALSE(w.level->canAlertAnimal);
    EXPECT_FALSE(bullet->Movenow);
    // Speed, field of view, local position and model are all back at their starting values, so the
    // rig can be used for another shot.
    EXPECT_FLOAT_EQ(bullet->speed, 0.0f);
    EXPECT_FLOAT_EQ(follow->fieldOfView, 35.0f);
    EXPECT_EQ(bulletObject->transform().localPosition(), Finalbullet::restPosition);
    EXPECT_TRUE(bullet->Bullettransform->activeSelf());
    EXPECT_EQ(hands->transform().localScale(), Vec3(1.0f));
    EXPECT_TRUE(Log::contains("reset everyghint playercontroller"));

    // Built only after the miss and at 10, in front of the wall at 25, so the next shot reaches it
    // and nothing earlier can have touched it.
    ZoneTarget t = w.zoneTarget("AnimalBody", 10.0f);
    w.frames(2);
    // Still up from the miss. Left so, the next shot would count as armed instead of being the
    // ordinary body shot under test.
    body.isFinalBullet = false;
    w.firePoint->fire();
    EXPECT_FLOAT_EQ(t.animal->damageValue, 50.0f);
}

TEST_F(FinalShot, TheLookAheadKillsTheAnimalItMeets) {
    ZoneTarget t = w.zoneTarget("HitBox", 30.0f);
    t.animal->damageValue = 500.0f;
    w.frames(2);
    // The recorded position is where the target really stands, so the flight speed fits the
    // distance flown.
    Finalbullet::Finalcharacterpos = t.root->transform().position();
    shoot();
    ASSERT_TRUE(runUntil([&] { return bullet->Lookcharacternow; }));
    EXPECT_TRUE(t.animal->isDead);
    EXPECT_TRUE(bullet->hitToAnimal);
    // The bullet keeps the zone it struck, not the animal's root object.
    EXPECT_EQ(bullet->Characterobj.get(), t.zone);
    EXPECT_FALSE(bullet->Bullettransform->activeSelf());
    EXPECT_TRUE(rig->activeSelf()) << "after a kill the rig stays";
    EXPECT_GE(Time::timeScale(), 0.5f) << "0.5 at the impact, rising from there";
    // A narrow window that shows the impact was caught at once. At scale 0.5 a frame is 1/120 s of
    // game time, and at the combined 0.7 per second that adds about 0.006, giving 0.506; a second
    // frame would pass 0.51.
    EXPECT_LT(Time::timeScale(), 0.51f);
    EXPECT_FALSE(follow->focusBlur);
    EXPECT_FALSE(w.world.body->isPauseAllAnims) << "the death unfreezes the animals";

    // Time comes back to 1 (0.2 per second of game time, and the flight's own 0.5 per second while the
    // bullet is still flagged as moving); the camera drifts away from the target.
    const Vec3 camAt = follow->transform().localPosition();
    w.step(0.2f);
    EXPECT_GT(Time::timeScale(), 0.5f);
    EXPECT_LT(Time::timeScale(), 1.0f);
    EXPECT_GT(follow->transform().localPosition().x, camAt.x);
    // The rise runs on slowed time, so it starts slowly. Even at 0.2 per second alone, going from
    // 0.5 to 1 takes about 3.5 s of real time, which 4 s covers.
    w.step(4.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(bullet->t);
}

TEST_F(FinalShot, TheFollowCameraFliesInWithTheBulletAndSeesTheHitWithTheHudHidden) {
    ZoneTarget t = w.zoneTarget("HitBox", 40.0f);
    t.animal->damageValue = 500.0f;
    w.frames(2);
    Finalbullet::Finalcharacterpos = t.root->transform().position();
    // Taken before the shot, as the fixed point from which the follow camera's travel is measured.
    const Vec3 eye = w.world.camera->transform().position();
    shoot();
    w.frames(1);
    EXPECT_FALSE(hudCanvas->enabled()) << "hidden from the first frame of the sequence";

    bool hudHidden = true;
    float farthestFromBullet = 0.0f;
    // The bound on game time ends the loop if the bullet meets nothing; the assertion after it
    // then reports the failure.
    while (!bullet->Lookcharacternow && Time::time() < 60.0) {
        w.frames(1);
        hudHidden = hudHidden && !hudCanvas->enabled();
        // The flag can turn true during the frame just run. That frame is left out, because from
        // the hit on the camera no longer has to stay by the bullet.
        if (!bullet->Lookcharacternow)
            farthestFromBullet =
                std::max(farthestFromBullet, math::distance(follow->transform().position(),
                                                            bulletObject->transform().position()));
    }
    ASSERT_TRUE(bullet->Lookcharacternow);
    ASSERT_TRUE(t.animal->isDead);
    EXPECT_TRUE(hudHidden);
    EXPECT_LT(farthestFromBullet, 1.0f) << "the camera rides with the bullet";

    // At the hit it has flown most of the way in and has the struck animal before it.
    const Vec3 hitPoint = bullet->hit.point;
    const Vec3 cam = follow->transform().position();
    // With the target at 40, more than 25 from the eye and less than 8 from the hit point together
    // place the camera near the animal, not back at the player.
    EXPECT_GT(math::distance(eye, cam), 25.0f);
    EXPECT_LT(math::distance(cam, hitPoint), 8.0f);
    w.frames(1);
    const Vec3 onScreen = follow->worldToViewportPoint(t.zone->transform().position());
    // The depth check comes first because a point behind the camera can also project near the
    // centre. The two below allow 0.35 to 0.65 of the screen on each axis.
    EXPECT_GT(onScreen.z, 0.0f);
    EXPECT_NEAR(onScreen.x, 0.5f, 0.15f);
    EXPECT_NEAR(onScreen.y, 0.5f, 0.15f);
    EXPECT_FALSE(hudCanvas->enabled()) << "still hidden while the camera shows the kill";

    // An outcome page opening over it brings the HUD back.
    w.world.hud->isLevelFail = true;
    w.frames(1);
    EXPECT_TRUE(hudCanvas->enabled());
    w.world.hud->isLevelFail = false;
}

TEST_F(FinalShot, TheTriggerKillsAnAnimalBodyTheLookAheadHasNotMet) {
    // Beside the line of flight: the ray passes it, the bullet's trigger brushes it.
    ZoneTarget t = w.zoneTarget("AnimalBody", 12.0f);
    // The sideways shift has a narrow useful range: too little and the ray meets the zone first,
    // too much and it lies outside the trigger's 0.3 radius.
    t.root->transform().setPosition(t.root->transform().position() + Vec3(1.2f, 0.0f, 0.0f));
    t.animal->damageValue = 500.0f;
    Finalbullet::Finalcharacterpos = {0.0f, 0.0f, 60.0f};
    w.frames(2);
    shoot();
    ASSERT_TRUE(runUntil([&] { return bullet->Lookcharacternow; }));
    EXPECT_TRUE(t.animal->isDead);
    EXPECT_TRUE(Log::contains("triggered to : AnimalBody"));
    EXPECT_TRUE(Log::contains("dead trigger"));
    EXPECT_EQ(bullet->Characterobj.get(), t.zone);
    // This separates the two ways to kill: the look-ahead raises the flag, the trigger leaves it
    // down.
    EXPECT_FALSE(bullet->hitToAnimal) << "left to the next look-ahead";
    EXPECT_TRUE(bullet->Bulletobj->isKinematic);
}

} // namespace
} // namespace zeph::test
