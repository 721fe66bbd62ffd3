/*
 * Drives a zoom slider through whole engine frames with a scripted mouse and checks the value and
 * the handle it moves. The fixture's constructor builds the scene and runs one frame, so each test
 * begins with the slider already started. Pointer heights are given as viewport fractions and
 * turned into pixels of a 720-pixel-high screen.
 */
#include "player/ZoomScript.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

using namespace zeph;

namespace {

class ZoomScriptTest : public ::testing::Test {
protected:
    ZoomScriptTest() {
        Log::setEcho(false);
        SceneObject& cam = engine.createObject("MainCamera");
        cam.tag = "MainCamera";
        cam.add<Camera>();
        SceneObject& o = engine.createObject("ZoomSlider");
        zoom = &o.add<ZoomScript>();
        handle = &engine.createObject("Handle", &o);
        handle->transform().setPosition({0.9f, 0.45f, 10.0f});
        zoom->SliderObj = handle;
        zoom->Height_Min = 0.2f;
        zoom->Height_Max = 0.8f;
        // The limits must be set before this first frame: Height_Total is worked out from them at
        // start, as 0.8 - 0.2 = 0.6.
        engine.frame(1.0f / 60.0f);
    }
    // The pointer at a viewport height, the button held.
    void pointerAt(float viewportY) {
        script.mouseMove({1150.0f, viewportY * 720.0f}).nextFrame();
        engine.frame(1.0f / 60.0f);
    }

    Engine engine;
    // Members initialise in order, so the script is installed once the engine exists and before
    // the constructor's first frame.
    ScriptedInput& script = ScriptedInput::install();
    ZoomScript* zoom = nullptr;
    SceneObject* handle = nullptr;
};

} // namespace

TEST_F(ZoomScriptTest, StartPublishesItAndMeasuresTheSlider) {
    EXPECT_EQ(ZoomScript::myScript, zoom);
    EXPECT_FLOAT_EQ(zoom->Height_Total, 0.6f);
}

TEST_F(ZoomScriptTest, TheValueComesFromTheHandleBeforeItFollowsThePointer) {
    zoom->Touch_Enable = true;
    script.mouseButton(0, true);
    pointerAt(0.6f);
    EXPECT_FLOAT_EQ(zoom->Pos_Touch.y, 0.6f);
    // 2 x 10 x 0.8 x (0.45 - 0.2) / 0.6 = 6.67, from where the handle was.
    EXPECT_EQ(zoom->ZoomValue, 6);
    EXPECT_FLOAT_EQ(handle->transform().position().y, 0.6f);
    EXPECT_FLOAT_EQ(handle->transform().position().x, 0.9f);
    EXPECT_FLOAT_EQ(handle->transform().position().z, 10.0f);

    pointerAt(0.7f);
    EXPECT_EQ(zoom->ZoomValue, 10); // 16 x 0.4 / 0.6 = 10.67
    EXPECT_NEAR(handle->transform().position().y, 0.7f, 1e-5f);

    // Outside the slider's band the handle and the value stay.
    pointerAt(0.9f);
    // The handle at 0.7 would give 16 x 0.5 / 0.6 = 13.3, so 10 shows that the value is not even
    // recomputed here.
    EXPECT_EQ(zoom->ZoomValue, 10);
    EXPECT_NEAR(handle->transform().position().y, 0.7f, 1e-5f);
    EXPECT_TRUE(zoom->Touch_Enable);

    script.mouseButton(0, false).nextFrame();
    engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(zoom->Touch_Enable);
    pointerAt(0.3f);
    EXPECT_EQ(zoom->ZoomValue, 10) << "released: the slider no longer follows";
}

TEST_F(ZoomScriptTest, NothingMovesUntilTheSliderIsTouched) {
    pointerAt(0.6f);
    EXPECT_EQ(zoom->ZoomValue, 0);
    EXPECT_FLOAT_EQ(handle->transform().position().y, 0.45f);
}
