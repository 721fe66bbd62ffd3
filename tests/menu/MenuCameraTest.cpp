// The menu camera: the idle orbit, the drag band, the vertical drag's stops and the pitch limits, read as
// a signed angle.
#include "menu/MenuCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zeph;

namespace {

class MenuCameraTest : public ::testing::Test {
protected:
    MenuCameraTest() {
        Log::setEcho(false);
        engine.beginBuild();
        SceneObject& t = engine.createObject("Target");
        t.transform().setPosition({0.0f, 1.0f, 0.0f});
        SceneObject& p = engine.createObject("Pivot");
        p.transform().setPosition({0.0f, 1.0f, 0.0f});
        camera = &engine.createObject("Camera", &p);
        camera->transform().setLocalPosition({0.0f, 0.0f, -3.0f});
        cam = &camera->add<MenuCamera>();
        cam->target = &t;
        cam->pivot = &p;
        pivot = &p;
        target = &t;
        engine.endBuild();
    }

    // Puts the camera on its orbit at this pitch (positive looks down), looking at the target.
    void placeAtPitch(float degrees) {
        const float r = 3.0f, a = glm::radians(degrees);
        camera->transform().setLocalPosition({0.0f, std::sin(a) * r, -std::cos(a) * r});
        camera->transform().lookAt(target->transform().position());
    }
    float yaw() const { return pivot->transform().eulerAngles().y; }
    void frame(float dt = 1.0f / 60.0f) { engine.frame(dt); }

    Engine engine;
    ScriptedInput& script = ScriptedInput::install();
    SceneObject* camera = nullptr;
    SceneObject* pivot = nullptr;
    SceneObject* target = nullptr;
    MenuCamera* cam = nullptr;
};

float angleBetween(float a, float b) {
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return std::abs(d);
}

TEST_F(MenuCameraTest, IdlesRoundAtFiveDegreesASecondTheWayOfTheLastHorizontalDrag) {
    frame();
    frame();
    const float start = yaw();
    engine.runFor(2.0f);
    // Before any drag the orbit turns the negative way.
    EXPECT_NEAR(angleBetween(yaw(), start - 10.0f), 0.0f, 0.5f);
    // A drag to the right turns it round the other way once it ends.
    script.mouseMove({600.0f, 300.0f}).mouseButton(0, true).nextFrame();
    for (int i = 1; i <= 5; ++i)
        script.mouseMove({600.0f + 10.0f * i, 300.0f}).nextFrame();
    script.mouseButton(0, false);
    engine.runFrames(8);
    engine.runFor(1.0f);
    const float after = yaw();
    engine.runFor(2.0f);
    EXPECT_NEAR(angleBetween(yaw(), after + 10.0f), 0.0f, 0.5f);
}

TEST_F(MenuCameraTest, ADragCountsOnlyWhenItStartsInsideTheBandAndEndsOnRelease) {
    frame();
    cam->touchLeftLimit = 200.0f;
    cam->touchRightLimit = 1000.0f;
    struct Case {
        float startX;
        bool drags;
    };
    for (const Case& c : {Case{100.0f, false}, Case{1100.0f, false}, Case{500.0f, true}}) {
        SCOPED_TRACE(c.startX);
        script.mouseMove({c.startX, 300.0f}).mouseButton(0, true).nextFrame();
        frame();
        // Moving into the band later does not start a drag.
        script.mouseMove({c.startX + (c.startX < 600.0f ? 150.0f : -150.0f), 300.0f}).nextFrame();
        frame();
        frame();
        EXPECT_EQ(cam->isSingleTouchEnabled, c.drags);
        script.mouseButton(0, false).nextFrame();
        frame();
        EXPECT_FALSE(cam->isSingleTouchEnabled);
        frame();
    }
}

TEST_F(MenuCameraTest, TheVerticalDragStopsPushingPastItsLimits) {
    struct Case {
        float pitch;
        float rate; // yOffset1: < 0 a downward drag, > 0 an upward one
        bool moves;
    };
    for (const Case& c : {Case{15.0f, -4.0f, true}, Case{30.0f, -4.0f, false}, Case{15.0f, 4.0f, true},
                          Case{3.0f, 4.0f, false}}) {
        SCOPED_TRACE(std::to_string(c.pitch) + " " + std::to_string(c.rate));
        placeAtPitch(c.pitch);
        cam->yOffset1 = c.rate;
        frame();
        EXPECT_EQ(std::abs(cam->pitch() - c.pitch) > 0.05f, c.moves) << cam->pitch();
        if (c.moves) {
            EXPECT_EQ(cam->pitch() > c.pitch, c.rate < 0.0f);
        }
    }
}

// A camera pitched a little upward (after one long frame of an upward drag) reads about 355 in 0..360: it
// must come back to 0, not snap to 50.
TEST_F(MenuCameraTest, ThePitchIsKeptWithinZeroToFiftyAsASignedAngle) {
    struct Case {
        float pitch;
        float kept;
    };
    for (const Case& c : {Case{-5.0f, 0.0f}, Case{-30.0f, 0.0f}, Case{60.0f, 50.0f}, Case{80.0f, 50.0f},
                          Case{20.0f, 20.0f}}) {
        SCOPED_TRACE(c.pitch);
        placeAtPitch(c.pitch);
        cam->yOffset1 = 0.0f;
        frame();
        EXPECT_NEAR(cam->pitch(), c.kept, 0.2f);
        // The camera stays on its orbit, at the same distance from the target.
        EXPECT_NEAR(glm::length(camera->transform().position() - target->transform().position()), 3.0f,
                    1e-3f);
    }
}

TEST_F(MenuCameraTest, ALongFrameOfAnUpwardDragEndsAtTheLowLimitNotTheHighOne) {
    placeAtPitch(8.0f);
    cam->yOffset1 = 10.0f; // a fast upward drag
    frame(1.0f / 3.0f);    // turns about 66 degrees up, past the horizon
    frame();
    EXPECT_NEAR(cam->pitch(), 0.0f, 0.5f);
}

} // namespace
