/*
 * Checks a camera's projections, rays, main-camera choice, draw order and culling. Most geometric
 * tests place points by the axes of a turned and pitched camera and compare the projected result
 * with numbers worked out by hand. Viewport points run from 0 to 1 across the view with the depth
 * in z, and screen points are the same in pixels. The view size comes from a default, the input
 * system's screen or a target texture, and the later expectations depend on which one is in force.
 */
#include "platform/render/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zeph;

namespace {

constexpr float eps = 1e-4f;

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = eps) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() { Log::setEcho(false); }

    // A camera away from the origin, turned and pitched, so that no axis of the world lines up with its own.
    Camera& posedCamera(float fov = 90.0f) {
        SceneObject& o = engine.createObject("eye");
        o.transform().setPosition({3.0f, 1.7f, -4.0f});
        o.transform().setEulerAngles({10.0f, 35.0f, 0.0f});
        Camera& c = o.add<Camera>();
        // The field of view is the vertical angle: at 90 degrees a point 10 m ahead meets the top
        // edge 10 m up, while the side edge lies 10 m times the aspect away.
        c.fieldOfView = fov;
        return c;
    }

    // A world point given in the camera's own axes: `ahead` metres forward, then right and up.
    static Vec3 inFront(const Camera& c, float ahead, float right = 0.0f, float up = 0.0f) {
        // Built from the transform alone, so the expected positions do not lean on the projection
        // code being tested.
        const Transform& t = c.transform();
        return t.position() + t.forward() * ahead + t.right() * right + t.up() * up;
    }

    Engine engine;
};

TEST_F(CameraTest, WithoutAnInputSystemTheViewIs1280By720) {
    Camera& c = posedCamera();
    EXPECT_EQ(c.targetSize(), glm::vec2(1280.0f, 720.0f));
    EXPECT_FLOAT_EQ(c.aspect(), 1280.0f / 720.0f);
}

TEST_F(CameraTest, WorldPointsMapToTheViewportByAngleOffTheAxis) {
    Camera& c = posedCamera(90.0f);
    const float a = c.aspect();
    struct Case {
        const char* name;
        float ahead, right, up;
        Vec3 viewport;
    };
    // At fov 90 the view's half height equals the distance ahead. For the half-way case, 2 m
    // ahead, 1 m up gives 0.5 + 0.5 x 1/2 = 0.75 and -a to the side gives 0.25. Points outside the
    // view are not clamped, so the last case reaches -0.5.
    const Case cases[] = {
        {"straight ahead: the centre", 10, 0, 0, {0.5f, 0.5f, 10}},
        {"45 degrees up at fov 90: the top edge", 10, 0, 10, {0.5f, 1.0f, 10}},
        {"45 degrees down: the bottom edge", 4, 0, -4, {0.5f, 0.0f, 4}},
        {"as far right as the aspect reaches: the right edge", 10, 10 * a, 0, {1.0f, 0.5f, 10}},
        {"left and up, half way", 2, -a, 1, {0.25f, 0.75f, 2}},
        {"beyond the left edge", 1, -2 * a, 0, {-0.5f, 0.5f, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        expectNear(c.worldToViewportPoint(inFront(c, k.ahead, k.right, k.up)), k.viewport);
    }
}

TEST_F(CameraTest, APointBehindTheCameraHasANegativeDepth) {
    Camera& c = posedCamera();
    Vec3 p = c.worldToViewportPoint(inFront(c, -5.0f, 1.0f, 0.5f));
    // The depth is the signed distance along the view direction, so the sideways and upward
    // offsets do not change it.
    EXPECT_NEAR(p.z, -5.0f, eps);
    EXPECT_FALSE(c.sees(inFront(c, -5.0f)));
    // A point on the camera's own plane stays finite.
    Vec3 beside = c.worldToViewportPoint(inFront(c, 0.0f, 1.0f, 0.0f));
    // The depth here is zero, and a plain perspective divide by it would give infinity.
    EXPECT_TRUE(std::isfinite(beside.x) && std::isfinite(beside.y));
}

TEST_F(CameraTest, ScreenPointsArePixelsOfTheViewport) {
    Camera& c = posedCamera(60.0f);
    expectNear(c.worldToScreenPoint(inFront(c, 7.0f)), {640.0f, 360.0f, 7.0f}, 1e-2f);
    // Half of the 60 degree view is 30 degrees, so the top edge at 7 m lies 7 x tan 30 = 4.04 m
    // up. Screen y grows upwards: the top is 720.
    Vec3 top = inFront(c, 7.0f, 0.0f, 7.0f * std::tan(glm::radians(30.0f)));
    expectNear(c.worldToScreenPoint(top), {640.0f, 720.0f, 7.0f}, 1e-2f);
}

TEST_F(CameraTest, ViewportAndScreenPointsLeadBackToTheWorldPoint) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera& c = posedCamera(50.0f);
        c.orthographic = ortho;
        // The first two points are placed relative to the camera; the third is a plain world
        // position, so it need not be inside the view for the way back to work.
        for (const Vec3& p :
             {inFront(c, 12.0f, 3.0f, -2.0f), inFront(c, 0.5f, -0.1f, 0.2f), Vec3(-20, 5, 30)}) {
            expectNear(c.viewportToWorldPoint(c.worldToViewportPoint(p)), p, 1e-3f);
            expectNear(c.screenToWorldPoint(c.worldToScreenPoint(p)), p, 1e-3f);
        }
        // Each pass makes its own camera. The old one is destroyed and a frame is run before the
        // next pass, and `c` must not be used after this.
        engine.destroy(c.object());
        engine.frame(0.02f);
    }
}

TEST_F(CameraTest, AnOrthographicViewIsTheSameSizeAtEveryDepth) {
    Camera& c = posedCamera();
    c.orthographic = true;
    // The size is half the view's height. At either depth 20 m up is therefore the top edge, and
    // 10 m times the aspect to the left is half way to the side: 0.25.
    c.orthographicSize = 20.0f; // 40 m high
    for (float ahead : {1.0f, 50.0f}) {
        expectNear(c.worldToViewportPoint(inFront(c, ahead, 0.0f, 20.0f)), {0.5f, 1.0f, ahead});
        expectNear(c.worldToViewportPoint(inFront(c, ahead, -10.0f * c.aspect(), 0.0f)),
                   {0.25f, 0.5f, ahead});
    }
}

TEST_F(CameraTest, ARayThroughAScreenPointStartsOnTheNearPlaneAndPassesThroughWhatIsThere) {
    Camera& c = posedCamera(70.0f);
    c.nearClipPlane = 0.5f;
    // The middle of the default 1280 by 720 view, where the ray has to run along the camera's
    // forward axis.
    Ray centre = c.screenPointToRay({640.0f, 360.0f});
    expectNear(centre.origin, inFront(c, 0.5f));
    expectNear(centre.direction, c.transform().forward());

    for (const Vec3& target : {inFront(c, 30.0f, 6.0f, -4.0f), inFront(c, 3.0f, -2.0f, 1.5f)}) {
        Vec3 screen = c.worldToScreenPoint(target);
        Ray r = c.screenPointToRay({screen.x, screen.y});
        EXPECT_NEAR(glm::length(r.direction), 1.0f, eps);
        // The near distance is measured as depth, not along the ray, so rays off the centre also
        // start at depth 0.5.
        EXPECT_NEAR(c.worldToViewportPoint(r.origin).z, 0.5f, eps);
        // The target lies on the ray.
        float along = glm::dot(target - r.origin, r.direction);
        EXPECT_GT(along, 0.0f);
        // The dot product is a distance along the ray only because the direction has length one.
        // The point at that distance is the nearest to the target, so equality means the ray goes
        // through it.
        expectNear(r.point(along), target, 1e-3f);
    }
    Vec3 v = c.worldToViewportPoint(inFront(c, 9.0f, 1.0f, 2.0f));
    Ray byViewport = c.viewportPointToRay({v.x, v.y});
    expectNear(
        byViewport.point(glm::dot(inFront(c, 9.0f, 1.0f, 2.0f) - byViewport.origin, byViewport.direction)),
        inFront(c, 9.0f, 1.0f, 2.0f), 1e-3f);
}

TEST_F(CameraTest, OrthographicRaysRunParallelToTheView) {
    Camera& c = posedCamera();
    c.orthographic = true;
    Ray corner = c.viewportPointToRay({0.0f, 0.0f});
    expectNear(corner.direction, c.transform().forward());
    // Every orthographic ray has the forward direction, so 40 m along it adds exactly 40 to the
    // depth and leaves the viewport position in the corner.
    expectNear(c.worldToViewportPoint(corner.point(40.0f)), {0.0f, 0.0f, c.nearClipPlane + 40.0f});
}

TEST_F(CameraTest, TheAspectFollowsTheInputScreenAndTheCameraRectangle) {
    Camera& c = posedCamera(90.0f);
    ScriptedInput::install().screenSize(1000, 1000);
    // The frame lets the input system take up the scripted size before the camera is asked for it.
    engine.frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(c.aspect(), 1.0f);
    // 45 degrees to the right is now the right edge too.
    expectNear(c.worldToScreenPoint(inFront(c, 10.0f, 10.0f, 0.0f)), {1000.0f, 500.0f, 10.0f}, 1e-2f);

    // The right half of the screen: half as wide, offset by 500 pixels.
    c.rect = {0.5f, 0.0f, 0.5f, 1.0f};
    // The rectangle holds x, y, width and height as fractions of the screen. Its centre is
    // therefore at 500 + 500 / 2 = 750 pixels, and the way back to the world has to take the
    // offset off again.
    EXPECT_EQ(c.pixelRect(), glm::vec4(500.0f, 0.0f, 500.0f, 1000.0f));
    EXPECT_FLOAT_EQ(c.aspect(), 0.5f);
    expectNear(c.worldToScreenPoint(inFront(c, 10.0f)), {750.0f, 500.0f, 10.0f}, 1e-2f);
    expectNear(c.screenToWorldPoint({750.0f, 500.0f, 10.0f}), inFront(c, 10.0f), 1e-3f);

    // Drawing into a texture, the texture's size counts instead.
    c.rect = {0.0f, 0.0f, 1.0f, 1.0f};
    c.targetTexture = "minimap";
    c.targetTextureSize = {256.0f, 128.0f};
    // 256 / 128 = 2, although the input screen is still 1000 by 1000. Screen points now count in
    // the texture's pixels, with the centre at 128, 64.
    EXPECT_FLOAT_EQ(c.aspect(), 2.0f);
    expectNear(c.worldToScreenPoint(inFront(c, 10.0f)), {128.0f, 64.0f, 10.0f}, 1e-2f);
}

// ---- the main camera ----

TEST_F(CameraTest, TheMainCameraIsTheFirstEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);

    SceneObject& untagged = engine.createObject("overview");
    untagged.add<Camera>();
    EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is never the main one";

    SceneObject& first = engine.createObject("first");
    first.tag = "MainCamera";
    Camera& firstCam = first.add<Camera>();
    SceneObject& second = engine.createObject("second");
    second.tag = "MainCamera";
    Camera& secondCam = second.add<Camera>();
    EXPECT_EQ(Camera::main(), &firstCam);

    firstCam.setEnabled(false);
    EXPECT_EQ(Camera::main(), &secondCam) << "an enabled camera comes before a disabled one";

    // The two rules are told apart here: the first camera is on an inactive object and drops out,
    // while the second is merely disabled and still serves as a fallback.
    first.setActive(false);
    secondCam.setEnabled(false);
    EXPECT_EQ(Camera::main(), &secondCam) << "with every camera disabled, the first on an active object";

    second.setActive(false);
    EXPECT_EQ(Camera::main(), nullptr) << "cameras on inactive objects do not count";

    SceneObject& empty = engine.createObject("tagged, no camera");
    empty.tag = "MainCamera";
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, CamerasDrawInOrderOfDepth) {
    auto make = [&](const char* name, float depth) -> Camera& {
        Camera& c = engine.createObject(name).add<Camera>();
        c.depth = depth;
        return c;
    };
    Camera& weapon = make("weapon", 1.0f);
    Camera& world = make("world", -1.0f);
    Camera& hud = make("hud", 1.0f);
    Camera& off = make("off", 0.0f);
    off.setEnabled(false);
    // Lower depths draw first. Weapon and hud share depth 1 and keep the order they were created
    // in; the disabled camera is left out although its depth would put it in the middle.
    EXPECT_EQ(Camera::allByDepth(), (std::vector<Camera*>{&world, &weapon, &hud}));
}

// ---- culling ----

TEST_F(CameraTest, CullDistancesOfZeroMeanTheFarPlane) {
    Camera& c = posedCamera();
    c.farClipPlane = 600.0f;
    c.layerCullDistances[8] = 250.0f;
    c.layerCullDistances[9] = 900.0f; // beyond the far plane: the far plane still ends the view
    struct Case {
        int layer;
        float distance;
    };
    // A layer's own distance can only shorten the view: 250 holds, 900 is cut to 600. Layers run
    // from 0 to 31, and numbers outside that range get the far plane instead of an entry of the
    // array.
    for (const Case k : {Case{0, 600.0f}, Case{8, 250.0f}, Case{9, 600.0f}, Case{31, 600.0f},
                         Case{-1, 600.0f}, Case{32, 600.0f}}) {
        SCOPED_TRACE(k.layer);
        EXPECT_FLOAT_EQ(c.cullDistance(k.layer), k.distance);
    }
}

TEST_F(CameraTest, APointIsSeenInsideTheViewUpToItsLayersCullDistance) {
    Camera& c = posedCamera(60.0f);
    c.layerCullDistances[8] = 250.0f;
    // Clears bit 5 and leaves the other layers drawn.
    c.cullingMask &= ~(1u << 5);
    struct Case {
        const char* name;
        Vec3 point;
        int layer;
        bool seen;
    };
    // A point has to pass the mask, the depth range, the layer's distance and the view's sides. At
    // 10 m ahead with fov 60 the side edge is 10 x tan 30 x 16/9 = 10.3 m away, so 30 m to the
    // right is outside.
    const Case cases[] = {
        {"ahead, inside the cull distance", inFront(c, 240.0f), 8, true},
        {"ahead, beyond the cull distance", inFront(c, 260.0f), 8, false},
        {"the same distance on another layer", inFront(c, 260.0f), 0, true},
        {"beyond the far plane", inFront(c, 1001.0f), 0, false},
        {"nearer than the near plane", inFront(c, 0.1f), 0, false},
        {"outside the view's side", inFront(c, 10.0f, 30.0f, 0.0f), 0, false},
        {"a layer left out of the culling mask", inFront(c, 10.0f), 5, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(c.sees(k.point, k.layer), k.seen);
    }
}

} // namespace
