/*
 * Checks how a weapon hung under a camera tilts as the camera yaws, frame by frame. Each turn
 * moves the camera first and then runs one frame, in which the sway compares the new angles with
 * those it kept from the frame before. The resulting tilt sets a target pose, and the weapon's
 * local rotation eases towards it.
 */
#include "player/weaponSway.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace zeph;

namespace {

constexpr float dt = 1.0f / 60.0f;

class weaponSwayTest : public ::testing::Test {
protected:
    weaponSwayTest() {
        Log::setEcho(false);
        // The sway reads the camera's angles on creation, without a frame being run, so myCamera
        // has to be assigned before endBuild().
        engine.beginBuild();
        camera = &engine.createObject("MainCamera");
        camera->transform().setEulerAngles({0.0f, yaw, 0.0f});
        weapon = &engine.createObject("Weapon", camera);
        weapon->transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
        sway = &weapon->add<weaponSway>();
        sway->myCamera = camera;
        engine.endBuild();
    }
    // Turns the camera's yaw by `degrees` and runs one frame.
    void turn(float degrees) {
        yaw += degrees;
        camera->transform().setEulerAngles({0.0f, yaw, 0.0f});
        engine.frame(dt);
    }

    Engine engine;
    float yaw = 10.0f;
    SceneObject* camera = nullptr;
    SceneObject* weapon = nullptr;
    weaponSway* sway = nullptr;
};

} // namespace

TEST_F(weaponSwayTest, CreationKeepsTheRestPoseAndTheCameraAngles) {
    EXPECT_NEAR(sway->originalLocalRot.y, 180.0f, 1e-3f);
    EXPECT_NEAR(sway->prevRotation.y, 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(sway->maxrotate, 15.0f);
    EXPECT_FLOAT_EQ(sway->speed, 2.0f);
    EXPECT_FLOAT_EQ(sway->smooth, 0.3f);
}

TEST_F(weaponSwayTest, TheTiltFollowsTheTurnRateWithinTheClamp) {
    const struct {
        const char* name;
        bool aim;
        float degrees;
        float tilt;
    } cases[] = {
        {"slow turn", false, 0.5f, 1.0f},   // 0.5 / (1/60) / 20 = 1.5, floored
        {"turn", false, 2.1f, 6.0f},        // 6.3
        {"fast turn", false, 10.0f, 15.0f}, // 30, clamped to maxrotate
        {"back", false, -2.1f, -7.0f},      // -6.3, floored
        {"still", false, 0.0f, 0.0f},         {"aiming", true, 2.1f, 2.5f}, // clamped to maxrotate / 6
        {"aiming back", true, -10.0f, -2.5f},
    };
    // The cases share one sway and run in order, each measured from the yaw the last one left.
    // Flooring comes before the clamp: aiming at 2.1 degrees gives 6.3, then 6, then 2.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sway->doaim = c.aim;
        turn(c.degrees);
        EXPECT_FLOAT_EQ(sway->clamp, c.aim ? 2.5f : 15.0f);
        EXPECT_NEAR(sway->Ytilt, c.tilt, 1e-4f);
        EXPECT_NEAR(sway->Xtilt, 0.0f, 1e-4f);
    }
}

TEST_F(weaponSwayTest, ATurnAcrossTheSeamGivesOneFrameOfFullTilt) {
    turn(-9.0f); // yaw 1
    turn(-2.0f); // yaw 359: the raw angles differ by +358
    EXPECT_FLOAT_EQ(sway->Ytilt, 15.0f);
    // Both yaws now lie on the same side of the seam, so the difference is -2.1 again: -6.3,
    // floored to -7.
    turn(-2.1f); // 356.9
    EXPECT_FLOAT_EQ(sway->Ytilt, -7.0f);
}

TEST_F(weaponSwayTest, TheWeaponEasesAgainstTheTurnAndBackToRest) {
    const Quat rest = weapon->transform().localRotation();
    turn(10.0f); // Ytilt 15: the model leans toward y 180 - 15
    const Quat target = math::fromEuler({0.0f, 165.0f, 0.0f});
    // The step is 0.3 x 1/60 x 2 = 0.01 of the way, so the first frame turns the weapon 0.15 of
    // the 15 degrees.
    const Quat expected = math::slerp(rest, target, 0.3f * dt * 2.0f);
    const Quat actual = weapon->transform().localRotation();
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-6f);
    EXPECT_LT(weapon->transform().localEulerAngles().y, 180.0f);
    EXPECT_GT(weapon->transform().localEulerAngles().y, 179.0f);

    // Held still, it settles back to the rest pose.
    engine.runFor(60.0f, dt);
    EXPECT_NEAR(weapon->transform().localEulerAngles().y, 180.0f, 0.05f);
}

TEST_F(weaponSwayTest, AFrameTimeOfZeroLeavesTheWeaponAsItIs) {
    turn(10.0f);
    const Quat before = weapon->transform().localRotation();
    Time::setTimeScale(0.0f);
    // With no frame time a turn rate would be 5 / 0, and 0 / 0 on the next frame. Neither may
    // reach the rotation, yet the stored camera angles must keep up.
    turn(5.0f);
    turn(0.0f);
    EXPECT_EQ(weapon->transform().localRotation(), before);
    EXPECT_NEAR(sway->prevRotation.y, yaw, 1e-3f);
}
