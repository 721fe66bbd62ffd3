// The player body: health and the blood overlay, death failing the level, the start-up choice of level and
// gun, the walking speed, jumping, the side-steps and the wave trigger.
#include "level/LevelManager.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/CharacterController.h"
#include "player/WeaponWorld.h"
#include "player/playercontroller.h"
#include "state/GameEnum.h"

namespace zeph::test {
namespace {

// These tests set the player body's fields and the static flags it reads, run frames, and look at
// the outcome on the body, the HUD or the scene. Values that choose the level, the gun or the
// start point have to be in place before the first frame, because the start-up reads them. Health,
// side-steps and the wave trigger are driven directly on the body after two frames, once it has
// started. The static flags outlive a test, so those raised here are lowered again by the test
// that raised them.
TEST(PlayerHealth, FiftyDamageHalvesTheBarAndTheNextFiftyKillsOnce) {
    WeaponWorld w;
    w.frames(2);
    playercontroller& body = *w.world.body;
    UIcontrol& hud = *w.world.hud;

    body.onplayerdamage.raise(50.0f);
    EXPECT_FLOAT_EQ(body.hitpoints, 50.0f);
    EXPECT_FLOAT_EQ(hud.Healthvalue->fillAmount(), 0.5f);
    EXPECT_EQ(hud.Hiteffect->sprite, hud.Bloodlevel2);
    EXPECT_TRUE(hud.Hiteffect->object().activeSelf());
    EXPECT_FALSE(body.IsDead);

    body.onplayerdamage.raise(50.0f);
    EXPECT_TRUE(body.IsDead);
    // Death only schedules the fail page. It is still pending here and shows as open after the 1.6
    // s step below.
    EXPECT_TRUE(hud.hasPendingCall("LevelFailData")) << "the fail page is on its way";
    EXPECT_FLOAT_EQ(hud.Healthvalue->fillAmount(), 0.0f);
    body.onplayerdamage.raise(50.0f);
    EXPECT_FLOAT_EQ(body.hitpoints, 0.0f) << "the dead take no damage";
    // The log line counts the deaths: the third hit neither lowers the health below 0 nor runs the
    // death a second time.
    EXPECT_EQ(Log::count("Dead now..."), 1);
    w.world.step(1.6f);
    EXPECT_TRUE(hud.isLevelFail);
    EXPECT_EQ(Log::count("Level Fail"), 1);
}

struct BloodCase {
    float damage;
    int sprite; // 1, 2 or 3
};

class BloodOverlay : public ::testing::TestWithParam<BloodCase> {};

// Each limit belongs to the worse picture: damage 39 leaves 61 and the first sprite, damage 40
// leaves exactly 60 and the second. In the same way 31 still shows the second and 30 the third.
TEST_P(BloodOverlay, FollowsTheThresholds) {
    WeaponWorld w;
    w.frames(2);
    w.world.body->DamagePlayer(GetParam().damage);
    UIcontrol& hud = *w.world.hud;
    const std::string sprites[] = {hud.Bloodlevel1, hud.Bloodlevel2, hud.Bloodlevel3};
    // The case counts sprites from 1 and the array from 0, hence the minus one.
    EXPECT_EQ(hud.Hiteffect->sprite, sprites[GetParam().sprite - 1]) << "health " << 100 - GetParam().damage;
}

// Health 61 and 60, 31 and 30.
INSTANTIATE_TEST_SUITE_P(PlayerHealth, BloodOverlay,
                         ::testing::Values(BloodCase{39, 1}, BloodCase{40, 2}, BloodCase{69, 2},
                                           BloodCase{70, 3}));

TEST(PlayerHealth, TheFinalBulletSequenceIgnoresDamage) {
    WeaponWorld w;
    w.frames(2);
    // Raised by hand, without a rig, so only the flag's effect on damage is tested.
    w.world.body->Finalbulletnow = true;
    w.world.body->DamagePlayer(80.0f);
    EXPECT_FLOAT_EQ(w.world.body->hitpoints, 100.0f);
    EXPECT_FALSE(w.world.hud->Hiteffect->object().activeSelf());
}

// ---- start-up ----

class StartUp : public ::testing::Test {
protected:
    WeaponWorld w;
    std::vector<SceneObject*> guns, levels;

    // Every gun and level starts inactive, so whichever one is active later was switched on by the
    // body's start.
    void SetUp() override {
        w.world.build([&] {
            auto& manager = w.engine.createObject("Levels").add<LevelManager>();
            for (int i = 0; i < 3; ++i) {
                SceneObject& level =
                    w.engine.createObject("Level" + std::to_string(i + 1), &manager.object());
                level.setActive(false);
                manager.allLevels.emplace_back(&level);
                levels.push_back(&level);
                SceneObject& gun = w.engine.createObject("Gun" + std::to_string(i), w.world.camera);
                gun.setActive(false);
                w.world.body->Allguns.emplace_back(&gun);
                guns.push_back(&gun);
            }
        });
    }
    // Checks the whole list, so a second gun or level left on fails as surely as the right one
    // left off.
    void expectActive(const std::vector<SceneObject*>& list, int index) {
        for (int i = 0; i < static_cast<int>(list.size()); ++i)
            EXPECT_EQ(list[static_cast<std::size_t>(i)]->activeSelf(), i == index) << list[i]->name;
    }
};

// Scene values count from 1 and lists from 0: gun 2 switches on guns[1] and level 3 switches on
// levels[2]. The saved values, 3 and 5, differ from both, so a start that used or overwrote them
// would show.
TEST_F(StartUp, ADirectStartPlaysTheOneBasedSceneValuesAsIndicesAndLeavesTheSavedOnesAlone) {
    GameEnum::currentGun = 3;
    GameEnum::currentLevel = 5;
    w.world.body->currentGun = 2;
    w.world.body->currentLevel = 3;
    w.frames(2);
    EXPECT_EQ(GameEnum::currentGun.get(), 3);
    EXPECT_EQ(GameEnum::currentLevel.get(), 5) << "a run on its own never lowers the player's progress";
    // The label prints the zero-based index here, so scene value 3 reads as 2.
    EXPECT_EQ(w.world.hud->levelNumberText->text, "Level No : 2");
    expectActive(guns, 1);
    expectActive(levels, 2);
    EXPECT_TRUE(PageHandler::isGameManager);
}

// The two menu values count differently: gunIndex is already a list index and is used as it is,
// while levelNumber counts from 1, so 2 becomes index 1. The label shows the player's number, 2,
// unlike in a direct start.
TEST_F(StartUp, FromTheMenuTheChoicesOfTheShopAndTheLevelPageCount) {
    playercontroller::cameFromMenu = true;
    UpgradeGuns::gunIndex = 0;
    LevelSelection::levelNumber = 2;
    GameEnum::currentLevel = 3;
    w.frames(2);
    // The flag is static and would make the next test start as if from the menu. It is lowered
    // only after the frames in which the start reads it.
    playercontroller::cameFromMenu = false;
    EXPECT_EQ(w.world.body->currentGun, 0);
    EXPECT_EQ(w.world.body->currentLevel, 1);
    EXPECT_EQ(w.world.hud->levelNumberText->text, "Level No : 2");
    expectActive(guns, 0);
    expectActive(levels, 1);
    EXPECT_EQ(GameEnum::currentLevel.get(), 3) << "the saved progress is left alone";
}

TEST(PlayerStart, StandsAtTheStartPointAndShowsTheLevelDescription) {
    WeaponWorld w;
    w.world.build([&] {
        auto& level = w.makeLevel();
        level.levelDescription = "Hunt the moose.";
        SceneObject& start = w.world.marker("StartPoint", {12.0f, 0.0f, -5.0f});
        // The turn differs from the default heading, so the check on the yaw proves that the
        // rotation is taken over along with the position.
        start.transform().setRotation(math::fromEuler({0.0f, 90.0f, 0.0f}));
        level.startPoint = &start;
        w.world.hud->levelDescriptionObj = &w.engine.createObject("Description", w.world.hudObject);
        w.world.hud->levelDescriptionObj->setActive(false);
    });
    w.frames(2);
    EXPECT_NEAR(glm::distance(w.world.player->transform().position(), Vec3(12.0f, 0.0f, -5.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(w.world.player->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(w.world.hud->levelDescriptionObj->activeSelf());
    EXPECT_EQ(w.world.hud->levelDescriptionTxt->text, "Hunt the moose.");
    EXPECT_FALSE(w.world.hud->Allcontrols->activeSelf()) << "controls wait for the game start";
}

// The damage is the gun's the level plays with, whatever gun an earlier run left saved.
TEST(PlayerStart, TakesTheDamageOfTheGunInHand) {
    // One row per way of starting. The damage is looked up in the table 40, 50, 65: a direct start
    // with gun 3 uses index 2 and gets 65, while the shop's index 1 is used directly and gets 50.
    struct Case {
        const char* start;
        bool fromMenu;
        int gun; // the shop's index from the menu, else the scene's one-based value
        int damage;
    };
    const Case cases[] = {{"a direct start", false, 3, 65},
                          {"a direct start with the first gun", false, 1, 40},
                          {"from the shop", true, 1, 50},
                          {"from the shop with the first gun", true, 0, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // The world is made without its own player, so the one built below has its damage table
        // and gun set before its start-up code can read them.
        WeaponWorld w({.player = false});
        // The saved gun is 0 in every row, so a lookup by the saved gun would give 40 throughout
        // and fail the rows that expect 65 and 50.
        GameEnum::currentGun = 0;
        playercontroller::cameFromMenu = c.fromMenu;
        UpgradeGuns::gunIndex = c.fromMenu ? c.gun : 0;
        playercontroller* body = nullptr;
        w.world.build([&] {
            body = &w.engine.createObject("Player").add<playercontroller>();
            body->WeaponDamagevalues = {40, 50, 65};
            // From the menu the scene value is left untouched, as the shop's index decides there.
            if (!c.fromMenu) body->currentGun = c.gun;
        });
        playercontroller::cameFromMenu = false;
        UpgradeGuns::gunIndex = 0;
        // No frame has run: the damage is already assigned when build() returns.
        EXPECT_EQ(body->Assignweapondamagevalue, c.damage);
    }
}

// ---- walking ----

class Walking : public ::testing::Test {
protected:
    WeaponWorld w;
    CharacterController* capsule = nullptr;
    Animator* anim = nullptr;

    // The capsule, animator and camera are wired by hand, and half a second of settling follows so
    // that the tests begin with the body at rest on the ground.
    void SetUp() override {
        w.world.build([&] {
            capsule = &w.world.player->add<CharacterController>();
            SceneObject& root = w.engine.createObject("WeaponRoot", w.world.camera);
            anim = &root.add<Animator>();
            w.world.body->weaponRoot = &root;
            w.world.body->mycamera = w.world.camera;
        });
        w.world.body->controller = capsule;
        w.step(0.5f);
    }
    float height() const { return w.world.player->transform().position().y; }
};

// Each flag is raised alone and lowered before the next, so every one of the three has to slow the
// body by itself, and the speed has to return to 8 in between.
TEST_F(Walking, TheSpeedDropsToFourWhileScopedCrouchedOrShooting) {
    playercontroller& body = *w.world.body;
    w.frames(3);
    EXPECT_FLOAT_EQ(body.speed, 8.0f);
    for (bool* flag : {&UIcontrol::Enablezoom, &UIcontrol::CheckCrouch, &raycastfire::IsShooting}) {
        // Set to 6 before each round, otherwise the value left by the round before could already
        // be low and the drop would not show.
        anim->setFloat("speed", 6.0f);
        *flag = true;
        w.step(0.1f);
        EXPECT_FLOAT_EQ(body.speed, 4.0f);
        EXPECT_LT(anim->getFloat("speed"), 6.0f) << "the walk animation slows toward a stand";
        *flag = false;
        w.step(0.1f);
        EXPECT_FLOAT_EQ(body.speed, 8.0f);
    }
}

// Holds the jump button down for six seconds and records each change between ground and air. With
// the button always down, the gaps between jumps show the body's own waiting time.
TEST_F(Walking, AJumpIsRefusedUntilOneAndAHalfSecondsAfterTheBodyLastLeftTheGround) {
    UIcontrol::CheckJump = true;
    std::vector<double> takeOffs, landings;
    bool airborne = false;
    for (int i = 0; i < 6 * 60; ++i) {
        w.frames(1);
        // The 0.02 margin keeps small shifts of the resting capsule from counting as a jump.
        const bool up = height() > 0.02f;
        if (up && !airborne) takeOffs.push_back(Time::time());
        if (!up && airborne) landings.push_back(Time::time());
        airborne = up;
    }
    // Lowered before the assertions, because a failing ASSERT leaves the test at once and the
    // static flag would stay raised for the next one.
    UIcontrol::CheckJump = false;
    ASSERT_GE(takeOffs.size(), 3u);
    ASSERT_GE(landings.size(), 2u);
    EXPECT_GT(takeOffs[0], 1.2) << "no jump before the first allowed time";
    for (std::size_t i = 1; i < takeOffs.size(); ++i) {
        // The body starts on the ground, so the lists alternate: takeOffs[0], landings[0],
        // takeOffs[1]. The landing before take-off i is therefore landings[i - 1].
        const double sinceLanding = takeOffs[i] - landings[i - 1];
        EXPECT_GT(sinceLanding, 1.5 - 0.1) << "refused for 1.5 s after the body left the air";
        EXPECT_LT(sinceLanding, 1.5 + 0.1);
        EXPECT_GT(takeOffs[i] - takeOffs[i - 1], 1.5);
    }
}

TEST_F(Walking, WalksAlongTheCameraHeading) {
    playercontroller& body = *w.world.body;
    auto& keys = ScriptedInput::install();
    w.world.camera->transform().setRotation(math::fromEuler({0.0f, 90.0f, 0.0f}));
    const Vec3 from = w.world.player->transform().position();
    keys.key(KeyCode::w, true);
    w.step(1.0f);
    // Turned 90 degrees about the vertical, forward points along +x and right along -z. The player
    // itself is not turned, so the heading can only come from the camera.
    EXPECT_NEAR(body.forward.x, 1.0f, 1e-4f);
    EXPECT_NEAR(body.right.z, -1.0f, 1e-4f);
    const Vec3 moved = w.world.player->transform().position() - from;
    // The axis rises to 1 in a third of a second, then the body runs at 8 m/s.
    EXPECT_GT(moved.x, 5.0f);
    // Full speed for the whole second would give 8 m. The rise over a third of a second covers
    // about 1.3 m and the rest about 5.3 m, so some 6.7 m is expected.
    EXPECT_LT(moved.x, 8.0f);
    EXPECT_NEAR(moved.z, 0.0f, 0.05f);
}

struct SideStepCase {
    const char* label;
    float levelX; // local x of the level controller, which sets the step's target
    bool right;
    float stopsAt; // camera world x
};

class SideStep : public ::testing::TestWithParam<SideStepCase> {};

// The level's local x moves the step's target, but the camera has to stop at maxMoveAmount, 1.5 to
// either side, even with the target at 10.
TEST_P(SideStep, StopsAtTheReachWhateverTheTarget) {
    const SideStepCase& c = GetParam();
    WeaponWorld w;
    w.world.build([&] {
        w.makeLevel();
        w.level->transform().setLocalPosition({c.levelX, 0.0f, 0.0f});
    });
    playercontroller& body = *w.world.body;
    body.mycamera = w.world.camera;
    body.maxMoveAmount = 1.5f;
    body.movespeed = 3.0f;
    w.frames(2);
    (c.right ? body.moveRight : body.moveLeft) = true;
    // The side is chosen before the move is switched on, so the first step already knows its
    // direction.
    body.mb_AutoMove = true;
    // Two seconds at 3 m/s would carry the camera 6 m, so a stop near 1.5 is due to the limit and
    // not to the time running out.
    w.step(2.0f);
    const float x = w.world.camera->transform().position().x;
    // It checks before it moves, so it may pass the reach by one step of 3 m/s x 0.02 s.
    if (c.right) {
        EXPECT_GE(x, c.stopsAt) << c.label;
        EXPECT_LE(x, c.stopsAt + 0.06f + 1e-4f) << c.label;
    } else {
        EXPECT_LE(x, c.stopsAt) << c.label;
        EXPECT_GE(x, c.stopsAt - 0.06f - 1e-4f) << c.label;
    }
    EXPECT_GT(body._walkspeed, 6.0f);
}

INSTANTIATE_TEST_SUITE_P(PlayerBody, SideStep,
                         ::testing::Values(SideStepCase{"right, target at the reach", 0.0f, true, 1.5f},
                                           SideStepCase{"right, target far beyond", 10.0f, true, 1.5f},
                                           SideStepCase{"left, target at the reach", 0.0f, false, -1.5f},
                                           SideStepCase{"left, target far beyond", -10.0f, false, -1.5f}));

TEST(PlayerBody, AWaveTriggerReleasesTheNextWave) {
    WeaponWorld w;
    w.makeLevel().isTriggeredEnableLevel = true;
    // Put down first, so that finding it up at the end proves the trigger released the wave.
    w.level->canAlertAnimal = false;
    SceneObject& trigger = w.engine.createObject("Trigger1");
    trigger.tag = "NextWaveTrigger";
    auto& box = trigger.add<BoxCollider>(Vec3(2.0f));
    box.isTrigger = true;
    w.frames(2);
    // The contact is handed to the body directly, so the result does not depend on walking the
    // player into the box.
    w.world.body->onTriggerEnter(box);
    // The trigger object switches off once used, so walking through the same place again does not
    // release another wave.
    EXPECT_FALSE(trigger.activeSelf());
    EXPECT_TRUE(Log::contains("triggered to : Trigger1"));
    EXPECT_TRUE(Log::contains("enable targets : "));
    EXPECT_TRUE(w.level->canAlertAnimal) << "the referee enabled the wave";
}

} // namespace
} // namespace zeph::test
