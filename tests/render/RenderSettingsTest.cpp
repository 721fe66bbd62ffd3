/*
 * Checks the global render settings: when they return to their defaults and how fog and horizon
 * turn a distance into visibility. The settings are static and shared by whatever engine is
 * running, so loading a scene or making a new engine has to clear what was set before. A scene
 * sets its own either while it is built or later, when its behaviours start. The visibility tests
 * write the settings directly and compare the result with worked values.
 */
#include "platform/render/RenderSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace zeph;

namespace {

class RenderSettingsTest : public ::testing::Test {
protected:
    RenderSettingsTest() { Log::setEcho(false); }
    Engine engine;
};

// Sets the fog at start, as the level dressing does.
class FogAtStart : public BehaviourOf<FogAtStart> {
public:
    // Runs with the first frame after the scene is loaded, not during the load, so the fog stays
    // off until then.
    void start() override {
        RenderSettings::fog = true;
        RenderSettings::fogMode = FogMode::linear;
        RenderSettings::fogEndDistance = 120.0f;
    }
};

void expectDefaults() {
    // Compares with a newly made set of values, so a changed default needs no edit here, apart
    // from the fog being off and the skybox being empty.
    const RenderSettingsValues fresh;
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode.get(), fresh.fogMode);
    EXPECT_EQ(RenderSettings::fogColor.get(), fresh.fogColor);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, fresh.fogDensity);
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, fresh.fogStartDistance);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, fresh.fogEndDistance);
    EXPECT_EQ(RenderSettings::ambientLight.get(), fresh.ambientLight);
    EXPECT_EQ(RenderSettings::skybox.get(), nullptr);
    EXPECT_EQ(RenderSettings::skyColor.get(), fresh.skyColor);
}

TEST_F(RenderSettingsTest, EachSceneStartsFromTheDefaultsAndSetsItsOwn) {
    auto snowSky = std::make_shared<const Material>(Material{"Skybox/6 Sided", glm::vec4(1.0f), "snow sky"});
    // The snow scene's builder holds `snowSky` by reference, so that scene may be loaded only
    // while this test's body is running.
    engine.setBuildList({
        {"Ingame_Snow",
         [&](Engine&) {
             RenderSettings::fog = true;
             RenderSettings::fogMode = FogMode::exponential;
             RenderSettings::fogColor = glm::vec4(0.9f, 0.9f, 1.0f, 1.0f);
             RenderSettings::fogDensity = 0.006f;
             RenderSettings::ambientLight = glm::vec4(0.6f, 0.6f, 0.7f, 1.0f);
             RenderSettings::skybox = snowSky;
         }},
        {"MainMenu", [](Engine&) {}},
        {"Ingame_Forest", [](Engine& e) { e.createObject("dressing").add<FogAtStart>(); }},
    });

    engine.loadScene("Ingame_Snow");
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode.get(), FogMode::exponential);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.006f);
    EXPECT_EQ(RenderSettings::skybox.get(), snowSky);
    engine.runFrames(3);
    EXPECT_TRUE(RenderSettings::fog) << "settings last as long as their scene";

    engine.loadScene("MainMenu");
    // The menu's builder sets nothing, so the snow scene's values can only have been cleared by
    // the change of scene.
    expectDefaults();

    engine.loadScene("Ingame_Forest");
    // Off at this point for two reasons: the load cleared the settings, and the dressing has not
    // started yet.
    EXPECT_FALSE(RenderSettings::fog);
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode.get(), FogMode::linear);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 120.0f);
}

TEST(RenderSettingsEngines, ANewEngineStartsFromTheDefaults) {
    Log::setEcho(false);
    {
        // This test does without the fixture, whose own engine would exist alongside. The inner
        // block ends the first engine before the second is made.
        Engine first;
        RenderSettings::fog = true;
        RenderSettings::skyColor = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_TRUE(RenderSettings::fog);
    }
    Engine second;
    expectDefaults();
}

TEST_F(RenderSettingsTest, FogVisibilityFollowsTheMode) {
    struct Case {
        const char* name;
        bool fog;
        FogMode mode;
        float distance;
        float visible;
    };
    const float density = 0.01f;
    // Linear fog runs from 20 to 100 m, so at 60 m (100 - 60) / 80 = 0.5 is left. With density
    // 0.01 at 100 m the product is 1, and so is its square, so both exponential modes give exp(-1)
    // = 0.368. Without the floor at zero, a distance of -5 would give more than 1.
    const Case cases[] = {
        {"fog off: clear at any distance", false, FogMode::linear, 1000.0f, 1.0f},
        {"linear, before the start", true, FogMode::linear, 10.0f, 1.0f},
        {"linear, half way", true, FogMode::linear, 60.0f, 0.5f},
        {"linear, beyond the end", true, FogMode::linear, 500.0f, 0.0f},
        {"exponential", true, FogMode::exponential, 100.0f, std::exp(-density * 100.0f)},
        {"exponential squared", true, FogMode::exponentialSquared, 100.0f, std::exp(-1.0f)},
        {"a negative distance counts as none", true, FogMode::exponential, -5.0f, 1.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RenderSettings::fog = k.fog;
        RenderSettings::fogMode = k.mode;
        RenderSettings::fogStartDistance = 20.0f;
        RenderSettings::fogEndDistance = 100.0f;
        RenderSettings::fogDensity = density;
        EXPECT_NEAR(RenderSettings::fogVisibility(k.distance), k.visible, 1e-5f);
    }
    RenderSettings::fogMode = FogMode::linear;
    // With start and end both at 100 the linear formula would divide by zero. The end itself
    // already counts as hidden.
    RenderSettings::fogStartDistance = RenderSettings::fogEndDistance; // no span: a hard edge
    EXPECT_FLOAT_EQ(RenderSettings::fogVisibility(99.0f), 1.0f);
    EXPECT_FLOAT_EQ(RenderSettings::fogVisibility(100.0f), 0.0f);
}

TEST_F(RenderSettingsTest, TheHorizonFadesEverythingOverItsLastHalfWithOrWithoutFog) {
    // The fade covers 100 to 200 m: at 150 m (200 - 150) / 100 = 0.5 is left, and beyond 200 m
    // nothing. Fog and horizon are not multiplied; the smaller one counts. At 50 m the horizon
    // leaves 1, so the fog's exp(-0.05) = 0.951 decides.
    RenderSettings::horizonDistance = 200.0f;
    struct Case {
        bool fog;
        float distance;
        float visible;
    };
    // Exponential fog of 0.001 per metre leaves exp(-0.15) = 0.861 at 150 m: the horizon's 0.5 is less.
    for (const Case& k : {Case{false, 50.0f, 1.0f}, Case{false, 150.0f, 0.5f}, Case{false, 250.0f, 0.0f},
                          Case{true, 50.0f, std::exp(-0.05f)}, Case{true, 150.0f, 0.5f}}) {
        SCOPED_TRACE(std::to_string(k.distance) + (k.fog ? " m in fog" : " m"));
        RenderSettings::fog = k.fog;
        RenderSettings::fogMode = FogMode::exponential;
        RenderSettings::fogDensity = 0.001f;
        EXPECT_NEAR(RenderSettings::fogVisibility(k.distance), k.visible, 1e-5f);
    }
    RenderSettings::reset();
    // Zero is the default and means no horizon: the fog test above sets none and still sees
    // clearly at 1000 m.
    EXPECT_FLOAT_EQ(RenderSettings::horizonDistance, 0.0f) << "a scene that unloads takes its horizon along";
}

} // namespace
