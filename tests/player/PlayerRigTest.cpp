// The look camera and the movement stick as the demo level wires them.
#include "ShippedCatalog.h"
#include "level/UIcontrol.h"
#include "menu/Checkslidervalue.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "player/CameraControllesAssaults.h"
#include "player/Virtualjoystick.h"
#include "player/genericShooter.h"
#include "player/playercontroller.h"
#include "scenes/TestLevelScene.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zeph;
using zeph::test::shippedCatalog;

TEST(PlayerRig, TheDemoLevelLooksByDragsAndWalksByTheStick) {
    Log::setEcho(false);
    Engine engine;
    ScriptedInput& script = ScriptedInput::install();
    buildTestLevel(engine, shippedCatalog(), {});
    engine.runFrames(2);

    CameraControllesAssaults* look = CameraControllesAssaults::myScript;
    ASSERT_TRUE(look);
    EXPECT_EQ(&look->object(), &Camera::main()->object());
    auto* body = playercontroller::Obj;
    ASSERT_TRUE(body);
    EXPECT_EQ(body->mycamera.get(), &look->object());
    Virtualjoystick* stick = body->_Joystickinput.get();
    ASSERT_TRUE(stick);
    ASSERT_TRUE(UIcontrol::Obj);
    EXPECT_EQ(stick->object().parent(), UIcontrol::Obj->joystick.get());

    // The HUD read the saved sensitivity (none saved: level 0).
    EXPECT_EQ(Checkslidervalue::Sensitivityvalue, 0);
    // The gun in hand keeps the view's target field of view to its own; hold it still for the drag.
    ASSERT_TRUE(genericShooter::myScript);
    genericShooter::myScript->Ignorenow = true;
    CameraControllesAssaults::_targetFieldOfView = 40.0f;
    script.touch(0, TouchPhase::began, {600.0f, 400.0f})
        .nextFrame()
        .touch(0, TouchPhase::moved, {728.0f, 400.0f})
        .nextFrame()
        .touch(0, TouchPhase::ended, {728.0f, 400.0f});
    engine.runFrames(3);
    EXPECT_NEAR(look->rotationX, 0.1f / 1.15f * 200.0f, 1e-3f);

    // A press toward the top of the stick walks forward.
    script.touch(1, TouchPhase::began, {160.0f, 160.0f})
        .nextFrame()
        .touch(1, TouchPhase::moved, {160.0f, 270.0f});
    engine.runFrames(2);
    EXPECT_GT(stick->Vertical(), 0.9f);
    EXPECT_EQ(stick->inputvector.x, 0.0f);
    EXPECT_EQ(look->Ignorevalue, 0);
}
