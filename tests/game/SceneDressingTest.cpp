// Level dressing: fog and sky, the scrolling texture, the spinning object, the marker path and the cull
// distance of the detail layer.
#include "game/TestWorld.h"
#include "level/CameraRenderingScript.h"
#include "level/LevelRenderSettings.h"
#include "level/MaterialOffset.h"
#include "level/PathFollowManager.h"
#include "level/Rotate.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"

namespace zeph::test {
namespace {

// Builds small scenes with one dressing component each, runs some frames and reads back the state
// that component should have changed. Components are configured inside world.build() and take
// effect in the frames that follow. The render settings are global, so the fog tests first set a
// value that differs from the expected one. The path tests share a fixture with nested markers,
// and the last two look at the main camera's cull distances.
struct FogCase {
    LevelRenderSettings::FogMode level;
    FogMode scene;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter
// instead of its raw bytes.
void PrintTo(const FogCase& c, std::ostream* os) {
    *os << "fmode " << static_cast<int>(c.level);
}

class LevelFogModes : public ::testing::TestWithParam<FogCase> {};

TEST_P(LevelFogModes, StartAppliesFogColourDensityAndSky) {
    TestWorld world({.player = false, .hud = false});
    auto sky = std::make_shared<const Material>("Skybox/Forest");
    // Starts from a mode other than the expected one (exponential for the linear case, linear for
    // the rest), so the check passes only if the component really sets it.
    RenderSettings::fogMode = GetParam().scene == FogMode::linear ? FogMode::exponential : FogMode::linear;
    world.build([&] {
        auto& s = world.container("Dressing").add<LevelRenderSettings>();
        s.fmode = GetParam().level;
        s.fogColor = {0.2f, 0.3f, 0.4f, 1.0f};
        s.density = 0.02f;
        s.mySkyBox = sky;
    });
    world.frames(1);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode.get(), GetParam().scene);
    EXPECT_EQ(RenderSettings::fogColor.get(), glm::vec4(0.2f, 0.3f, 0.4f, 1.0f));
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.02f);
    EXPECT_EQ(RenderSettings::skybox.get(), sky);
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelFogModes,
                         ::testing::Values(FogCase{LevelRenderSettings::FogMode::linear, FogMode::linear},
                                           FogCase{LevelRenderSettings::FogMode::exponintial,
                                                   FogMode::exponential},
                                           FogCase{LevelRenderSettings::FogMode::exponintialSquared,
                                                   FogMode::exponentialSquared}));

TEST(LevelRenderSettings, DefaultsAndFogOff) {
    // Built without a world, so the values are the member defaults before any start has run.
    LevelRenderSettings fresh;
    EXPECT_TRUE(fresh.isFogEnable);
    EXPECT_EQ(fresh.fmode, LevelRenderSettings::FogMode::linear);
    EXPECT_FLOAT_EQ(fresh.density, 0.006f);
    EXPECT_EQ(static_cast<int>(LevelRenderSettings::FogMode::exponintialSquared), 2);

    TestWorld world({.player = false, .hud = false});
    // Fog is switched on beforehand, so finding it off shows that the component turned it off and
    // did not just leave it.
    RenderSettings::fog = true;
    world.build([&] { world.container("Dressing").add<LevelRenderSettings>().isFogEnable = false; });
    world.frames(1);
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::skybox.get(), nullptr);
}

TEST(MaterialOffset, ScrollsTheMainTextureWithGameTime) {
    TestWorld world({.player = false, .hud = false});
    Renderer* renderer = nullptr;
    world.build([&] {
        SceneObject& river = world.container("River");
        renderer = &river.add<Renderer>(Material("Unlit", glm::vec4(1.0f), "water"));
        river.add<MaterialOffset>().scrollSpeed = 0.25f;
    });
    world.step(2.0f);
    // The offset is compared with the engine's own clock, because the stepped frames need not add
    // up to exactly 2 s. At 2 s it is 2 * 0.25 = 0.5; the lower bound of 0.45 below rules out a
    // clock that stood still, where 0 would equal 0.
    const float t = static_cast<float>(world.engine.time());
    EXPECT_NEAR(renderer->material.mainTextureOffset.x, t * 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(renderer->material.mainTextureOffset.y, 0.0f);
    EXPECT_GT(renderer->material.mainTextureOffset.x, 0.45f);
}

TEST(MaterialOffset, WithoutRendererDoesNothing) {
    TestWorld world({.player = false, .hud = false});
    MaterialOffset* offset = nullptr;
    world.build([&] { offset = &world.container("Bare").add<MaterialOffset>(); });
    world.step(0.5f);
    // The update ran with an empty renderer reference, and it must still be empty afterwards.
    EXPECT_FALSE(offset->rampRenderer);
}

TEST(Rotate, SpinsAboutYAtHundredDegreesPerSecondKeepingPitchAndRoll) {
    TestWorld world({.player = false, .hud = false});
    SceneObject* wheel = nullptr;
    world.build([&] {
        wheel = &world.container("Wheel");
        wheel->transform().setEulerAngles({20.0f, 10.0f, 0.0f});
        wheel->add<Rotate>();
    });
    world.frames(1); // start records the angles; the first update already turns
    const float y0 = wheel->get<Rotate>()->angle.y;
    world.frames(30);
    // Taken from the component's running angle, which is compared without wrapping, unlike the yaw
    // read from the transform.
    const float turned = wheel->get<Rotate>()->angle.y - y0;
    // 30 frames of 1/60 s are half a second, so 100 degrees per second makes 50 degrees.
    EXPECT_NEAR(turned, 100.0f * 30.0f / 60.0f, 1e-3f);
    const Vec3 e = wheel->transform().eulerAngles();
    EXPECT_NEAR(e.x, 20.0f, 1e-3f);
    // Both sides are brought into one turn before comparing; adding 360 first keeps a negative yaw
    // from giving a negative remainder.
    EXPECT_NEAR(std::fmod(e.y + 360.0f, 360.0f), std::fmod(y0 + turned, 360.0f), 1e-2f);
}

// The tree under test is a path with markers P0 to P2, then a nested manager with its own marker
// S0, and last an inactive marker. The raw pointers refer to objects owned by the world's engine.
class PathFollowManagerTest : public ::testing::Test {
protected:
    TestWorld world{{.player = false, .hud = false}};
    SceneObject* path = nullptr;
    PathFollowManager* manager = nullptr;
    std::vector<SceneObject*> points;
    SceneObject* nested = nullptr;
    SceneObject* nestedPoint = nullptr;
    SceneObject* hidden = nullptr;

    void SetUp() override {
        world.build([&] {
            path = &world.container("Path");
            manager = &path->add<PathFollowManager>();
            for (int i = 0; i < 3; ++i)
                points.push_back(&world.marker("P" + std::to_string(i), {float(i), 0.0f, 0.0f}, path));
            nested = &world.container("Side", path);
            nested->add<PathFollowManager>();
            nestedPoint = &world.marker("S0", {}, nested);
            hidden = &world.marker("Off", {}, path);
            hidden->setActive(false);
        });
    }
};

TEST_F(PathFollowManagerTest, CollectsActiveMarkersInOrderSkippingManagers) {
    world.frames(1);
    std::vector<SceneObject*> got;
    for (auto& w : manager->wayPoints)
        got.push_back(w.get());
    // Neither manager is a marker; what lies below the nested one is; inactive ones are not.
    EXPECT_EQ(got, (std::vector<SceneObject*>{points[0], points[1], points[2], nestedPoint}));
}

TEST_F(PathFollowManagerTest, HidesAllButTheFirstMarkerOneSecondAfterStart) {
    // 0.9 s lies just before the one-second mark and the further 0.2 s just past it, so the two
    // steps enclose the moment of hiding.
    world.step(0.9f);
    for (auto* p : points)
        EXPECT_TRUE(p->activeSelf());
    world.step(0.2f);
    EXPECT_TRUE(points[0]->activeSelf());
    EXPECT_FALSE(points[1]->activeSelf());
    EXPECT_FALSE(points[2]->activeSelf());
    // The objects that carry managers are not waypoints; hiding the nested one would also take its
    // marker out of the scene.
    EXPECT_TRUE(path->activeSelf());
    EXPECT_TRUE(nested->activeSelf());
}

TEST_F(PathFollowManagerTest, DestroyedMarkerIsSkipped) {
    world.frames(1);
    // Destroyed after the markers were collected but before the hiding is due, so the manager
    // meets an entry whose object is gone. The test's own pointer to it must not be used from here
    // on.
    world.engine.destroy(*points[1]);
    world.step(1.2f);
    EXPECT_TRUE(points[0]->activeSelf());
    EXPECT_FALSE(points[2]->activeSelf());
}

TEST(CameraRenderingScript, CullsLayerEightBeyond250AndOthersAtTheFarPlane) {
    TestWorld world({.hud = false});
    Camera* main = world.camera->get<Camera>();
    // Filled with 40 so that the zeros expected below can only come from the component.
    main->layerCullDistances.fill(40.0f);
    world.build([&] { world.container("Culling").add<CameraRenderingScript>(); });
    world.frames(1);
    // Zero means no distance of its own: cullDistance() then answers with the far plane, while
    // layer 8 keeps its 250.
    for (int layer = 0; layer < Camera::layerCount; ++layer)
        EXPECT_FLOAT_EQ(main->layerCullDistances[layer], layer == 8 ? 250.0f : 0.0f) << "layer " << layer;
    EXPECT_FLOAT_EQ(main->cullDistance(8), 250.0f);
    EXPECT_FLOAT_EQ(main->cullDistance(0), main->farClipPlane);
}

TEST(CameraRenderingScript, WithoutMainCameraIsHarmless) {
    TestWorld world({.player = false, .hud = false});
    world.build([&] { world.container("Culling").add<CameraRenderingScript>(); });
    world.frames(2); // no main camera: nothing to set, and no crash
}

} // namespace
} // namespace zeph::test
