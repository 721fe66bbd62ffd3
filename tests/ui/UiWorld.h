#pragma once
// A small interface world for the toolkit tests: an engine, a scripted input and helpers that make
// canvases and laid-out elements in a line each.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>

namespace zeph::testing {

struct Layout {
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f};
};

class UiWorld : public ::testing::Test {
protected:
    static constexpr float frameTime = 1.0f / 60.0f;

    UiWorld() {
        Log::setEcho(false);
        Log::clear();
    }

    SceneObject& canvas(const std::string& name, int sortOrder = 0) {
        SceneObject& o = engine.createObject(name);
        o.add<Canvas>().sortOrder = sortOrder;
        return o;
    }

    // An element with a RectTransform laid out as given (and nothing else).
    SceneObject& element(const std::string& name, SceneObject& parent, const Layout& l = {}) {
        SceneObject& o = engine.createObject(name, &parent);
        auto& rt = o.add<RectTransform>();
        rt.anchorMin = l.anchorMin;
        rt.anchorMax = l.anchorMax;
        rt.pivot = l.pivot;
        rt.sizeDelta = l.sizeDelta;
        rt.setAnchoredPosition(l.anchoredPosition);
        return o;
    }

    // An element with an Image, centred at a canvas point of a canvas at the reference resolution.
    SceneObject& imageAt(const std::string& name, SceneObject& parent, Vec2 centre, Vec2 size = {100, 100}) {
        SceneObject& o = element(name, parent, {Vec2(0.0f), Vec2(0.0f), Vec2(0.5f), centre, size});
        o.add<Image>();
        return o;
    }

    void frame() { engine.frame(frameTime); }
    void frames(int n) { engine.runFrames(n, frameTime); }
    void resize(int width, int height) {
        script.screenSize(width, height);
        frame();
    }
    static RectTransform& rt(SceneObject& o) { return *o.get<RectTransform>(); }

    Engine engine;
    ScriptedInput& script = ScriptedInput::install();
};

inline void expectRect(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

} // namespace zeph::testing
