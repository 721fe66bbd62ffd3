#pragma once
// The player's look and movement controls on their own: an engine with scripted input, the HUD canvas at
// 1280x720 with the movement stick in its lower-left corner (background 40..280 px on both axes), and the
// main camera with the look camera on it. Fingers are queued frame by frame and played with frames().
#include "level/Tutorial.h"
#include "menu/Checkslidervalue.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/CameraControllesAssaults.h"
#include "player/Virtualjoystick.h"
#include "scenes/PlayerRigBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace zeph::test {

class LookRig : public ::testing::Test {
protected:
    static constexpr float frameTime = 1.0f / 60.0f;
    static constexpr float stickLeft = 40.0f, stickRight = 280.0f, stickBottom = 40.0f, stickTop = 280.0f;
    static constexpr Vec2 stickCentre{160.0f, 160.0f};
    static constexpr float stickSize = 240.0f;

    LookRig() {
        Log::setEcho(false);
        Log::clear();
        Checkslidervalue::Sensitivityvalue = 5;
    }

    // Builds the rig; a tutorial at `tutorialStep` first when asked, so the controls find it at start.
    void build(int tutorialStep = -1) {
        engine.beginBuild();
        if (tutorialStep >= 0) {
            SceneObject& t = engine.createObject("Tutorial");
            tutorial = &t.add<Tutorial>();
            tutorial->count = tutorialStep;
            for (int i = 0; i < 9; ++i) {
                SceneObject& text = engine.createObject("Text" + std::to_string(i), &t);
                text.setActive(false);
                tutorial->Alltutorialtexts.emplace_back(&text);
            }
        }
        stick = buildJoystick(engine);
        player = &engine.createObject("Player");
        camera = &engine.createObject("MainCamera", player);
        camera->tag = "MainCamera";
        cam = &camera->add<Camera>();
        look = &addLookCamera(*camera);
        engine.endBuild();
        frame(); // starts run
    }

    // A look field of view as a weapon would publish it (the look camera sets 60 at its start).
    void zoomTo(float fov) {
        CameraControllesAssaults::_targetFieldOfView = fov;
        cam->fieldOfView = fov;
    }

    // A finger down at `from`, moved in `steps` equal frames to `to`, then lifted there (when `lift`).
    void drag(int finger, Vec2 from, Vec2 to, int steps = 8, bool lift = true) {
        script.touch(finger, TouchPhase::began, from);
        for (int i = 1; i <= steps; ++i)
            script.nextFrame().touch(finger, TouchPhase::moved, from + (to - from) * (float(i) / steps));
        if (lift) script.nextFrame().touch(finger, TouchPhase::ended, to);
        script.nextFrame();
    }
    void down(int finger, Vec2 at) { script.touch(finger, TouchPhase::began, at).nextFrame(); }
    void move(int finger, Vec2 to) { script.touch(finger, TouchPhase::moved, to).nextFrame(); }
    void up(int finger, Vec2 at) { script.touch(finger, TouchPhase::ended, at).nextFrame(); }

    void frame() { engine.frame(frameTime); }
    void frames(int n) { engine.runFrames(n, frameTime); }
    // Plays every queued finger event and one frame more.
    void play() {
        while (!script.idle())
            frame();
        frame();
    }

    Engine engine;
    ScriptedInput& script = ScriptedInput::install();
    JoystickRig stick;
    SceneObject* player = nullptr;
    SceneObject* camera = nullptr;
    Camera* cam = nullptr;
    CameraControllesAssaults* look = nullptr;
    Tutorial* tutorial = nullptr;
};

// The yaw a one-finger drag of `pixels` gives at a field of view and sensitivity gain, before smoothing.
inline float expectedTurn(float pixels, float fov, float gain, int fingers = 1) {
    return pixels / 1280.0f * (fov / 40.0f) * (fingers / 1.15f) * gain;
}

} // namespace zeph::test
