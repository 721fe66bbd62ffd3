// The weapons in the demo level: the guns of every slot under the camera, the one in use switched on by the
// player body, the fire point with its pools, the final-bullet rig waiting, and the HUD pieces they write.
#include "ShippedCatalog.h"
#include "level/LevelManager.h"
#include "platform/physics/CharacterController.h"
#include "player/WeaponWorld.h"
#include "scenes/PlayerRigBuilder.h"
#include "scenes/SceneCatalog.h"
#include "scenes/TestLevelScene.h"
#include "state/GameEnum.h"

namespace zeph::test {
namespace {

// Starts the level directly, not from the menu, and checks the wiring that the other weapon tests
// set up by hand. After three frames the guns, the pools and the HUD must have found each other.
TEST(WeaponRig, TheDemoLevelHoldsTheFirstGunReadyAndTheFinalBulletRigWaiting) {
    Log::setEcho(false);
    // Static, so a value left by an earlier test would otherwise carry over into this one.
    playercontroller::cameFromMenu = false;
    Engine engine;
    buildTestLevel(engine, shippedCatalog(), {});
    engine.runFrames(3);

    playercontroller* body = playercontroller::Obj;
    ASSERT_TRUE(body);
    ASSERT_EQ(body->Allguns.size(), static_cast<std::size_t>(gunSlots));
    for (int slot = 0; slot < gunSlots; ++slot) {
        SceneObject* gun = body->Allguns[static_cast<std::size_t>(slot)].get();
        EXPECT_EQ(gun->activeSelf(), slot == 0) << gun->name;
        EXPECT_EQ(gun->get<GenericShooter_Assault>() != nullptr, isAssaultSlot(shippedCatalog(), slot))
            << gun->name;
        // Assault rifles must be found under this type too: GenericShooter_Assault is a kind of
        // genericShooter, and code that handles the gun in hand can use the common type.
        EXPECT_TRUE(gun->get<genericShooter>()) << gun->name;
    }
    EXPECT_EQ(genericShooter::myScript, body->Allguns[0]->get<genericShooter>());
    EXPECT_FALSE(GameEnum::currentGun.exists()) << "a direct start keeps its gun out of the saved state";
    EXPECT_EQ(body->WeaponDamagevalues, gunDamageValues(shippedCatalog()));
    EXPECT_TRUE(body->controller && body->controller.get() == body->object().get<CharacterController>());

    ASSERT_TRUE(body->Finalset);
    EXPECT_FALSE(body->Finalset->activeSelf());
    ASSERT_TRUE(raycastfire::_instance);
    EXPECT_EQ(raycastfire::_instance->Allbulletshots.size(), 10u);
    EXPECT_EQ(raycastfire::_instance->Allbulletimpactparticle.size(), 10u);
    EXPECT_EQ(genericShooter::myScript->rayfirer.get(), &raycastfire::_instance->object());

    UIcontrol* hud = UIcontrol::Obj;
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->Crosshair && hud->Sniperscope && hud->Healthvalue && hud->Hiteffect);
    EXPECT_FALSE(hud->Sniperscope->enabled());
    EXPECT_EQ(hud->levelNumberText->text, "Level No : 0") << "the level index, as the direct start shows it";
    EXPECT_TRUE(hud->Allcontrols->activeSelf()) << "the level starts play without an intro";
    EXPECT_FALSE(Log::contains("exception"));
}

TEST(WeaponRig, TheSceneGunNumberPicksTheGunInHand) {
    Log::setEcho(false);
    playercontroller::cameFromMenu = false;
    // Must be set before the level is built. The number 4 becomes index 4 - 1 = 3 in Allguns.
    SceneSettings::gun = 4; // one-based: slot 3, an assault rifle
    Engine engine;
    buildTestLevel(engine, shippedCatalog(), {});
    engine.runFrames(3);
    // The setting is static, so it goes back to 1 for later tests. This comes before the first
    // ASSERT, since a failing one leaves the test at once and would skip the reset.
    SceneSettings::gun = 1;
    playercontroller* body = playercontroller::Obj;
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->Allguns[3]->activeSelf());
    EXPECT_FALSE(body->Allguns[0]->activeSelf());
    EXPECT_EQ(GenericShooter_Assault::myScript, body->Allguns[3]->get<GenericShooter_Assault>());
    // Picking a gun through the scene setting does not write it into the saved state either.
    EXPECT_FALSE(GameEnum::currentGun.exists());
}

} // namespace
} // namespace zeph::test
