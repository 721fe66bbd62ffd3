#pragma once
// A small scene for playing scenarios in-process: a HUD canvas at 1280x720 with two buttons (each with
// a text label) and a hidden one, a main camera, a target marker, and a probe that records the touches
// and the back key of every frame. play() parses and runs a script as the command line does.
#include "app/ScenarioError.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zeph::test {

// Records what the input system gives game code each frame.
class InputProbe : public BehaviourOf<InputProbe> {
public:
    struct Frame {
        std::vector<Touch> touches;
        bool backKey = false;
    };
    std::vector<Frame> frames;

    void update() override { frames.push_back({Input::touches(), Input::backKey()}); }
    // The frames that had touches, in order.
    std::vector<Frame> withTouches() const {
        std::vector<Frame> out;
        for (const auto& f : frames)
            if (!f.touches.empty()) out.push_back(f);
        return out;
    }
};

class ScenarioWorld : public ::testing::Test {
protected:
    ScenarioWorld() {
        Log::setEcho(false);
        Log::clear();
        PreferenceStore::installGlobal(std::make_unique<PreferenceStore>(":memory:"));
        engine.setBuildList({{"Probe", [this](Engine&) { build(); }}});
        engine.loadScene("Probe");
    }

    // Runs a script as the command line does: parse errors and play errors give 2, a failed expectation 1.
    // Scripts played in one test go on from each other, as the lines of one script do.
    int play(std::string_view text) {
        out.str("");
        err.str("");
        if (!runner) runner = std::make_unique<ScenarioRunner>(engine, "probe.scenario", out, err);
        try {
            return runner->run(ScenarioScript::parse(text));
        } catch (const ScenarioError& e) {
            return ScenarioRunner::report(err, "probe.scenario", e);
        }
    }

    Engine engine;
    std::ostringstream out;
    std::ostringstream err;
    std::unique_ptr<ScenarioRunner> runner;
    SceneObject* hud = nullptr;
    Button* go = nullptr;
    Button* other = nullptr;
    Button* hidden = nullptr;
    Text* goLabel = nullptr;
    SceneObject* camera = nullptr;
    SceneObject* target = nullptr;
    InputProbe* probe = nullptr;
    int goClicks = 0;
    int otherClicks = 0;
    int hiddenClicks = 0;

    // The probe scene's objects, made when it loads.
    void build() {
        hud = &engine.createObject("HUD");
        hud->add<Canvas>();
        go = &button("Go", {200.0f, 100.0f}, {160.0f, 60.0f}, goLabel);
        go->onClick.addListener([this] {
            ++goClicks;
            goLabel->text = "clicked " + std::to_string(goClicks);
            Log::info("Go clicked");
        });
        Text* otherLabel = nullptr;
        other = &button("Other", {1000.0f, 600.0f}, {100.0f, 100.0f}, otherLabel);
        other->onClick.addListener([this] { ++otherClicks; });
        Text* hiddenLabel = nullptr;
        hidden = &button("Hidden", {640.0f, 360.0f}, {100.0f, 100.0f}, hiddenLabel);
        hidden->onClick.addListener([this] { ++hiddenClicks; });
        hidden->object().setActive(false);

        camera = &engine.createObject("MainCamera");
        camera->tag = "MainCamera";
        camera->transform().setPosition({0.0f, 1.7f, 0.0f});
        camera->add<Camera>().fieldOfView = 45.0f;
        target = &engine.createObject("Target");
        target->transform().setPosition({10.0f, 1.7f, 10.0f});
        probe = &engine.createObject("Probe").add<InputProbe>();
    }

    // A button of the given size centred at a canvas point, anchored at the canvas' lower-left corner,
    // with a text label filling it (the label is what a finger hits first).
    Button& button(const std::string& name, Vec2 centre, Vec2 size, Text*& label) {
        SceneObject& o = engine.createObject(name, hud);
        auto& rt = o.add<RectTransform>();
        rt.anchorMin = rt.anchorMax = Vec2(0.0f);
        rt.sizeDelta = size;
        rt.setAnchoredPosition(centre);
        o.add<Image>();
        SceneObject& l = engine.createObject("Label", &o);
        auto& lrt = l.add<RectTransform>();
        lrt.anchorMin = Vec2(0.0f);
        lrt.anchorMax = Vec2(1.0f);
        lrt.sizeDelta = Vec2(0.0f);
        label = &l.add<Text>(name);
        return o.add<Button>();
    }
};

} // namespace zeph::test
