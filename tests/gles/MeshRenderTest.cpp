// Draws a tiny scene (a camera, a ground slab, a box) with the world renderer on an OpenGL ES context of
// SDL's offscreen driver and reads the pixels back.
#include "platform/gles/GlRenderer.h"

#include "OffscreenGl.h"

#include "platform/core/Engine.h"
#include "platform/gles/GlTextures.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextureRegistry.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace zeph;

namespace {

// The window is kept tiny because every draw is read back whole. The middle pixel is (80, 45).
constexpr int W = 160;
constexpr int H = 90;
const glm::vec4 sky{0.2f, 0.4f, 0.8f, 1.0f};
const glm::vec4 grass{0.2f, 0.6f, 0.2f, 1.0f};
const glm::vec4 red{0.9f, 0.1f, 0.1f, 1.0f};
const glm::vec4 blue{0.1f, 0.2f, 0.9f, 1.0f};

// The colour at a pixel of a registered target texture (x, y from its bottom-left corner).
glm::ivec3 targetPixel(const std::string& name, int x, int y) {
    // OpenGL ES cannot read a texture back directly, so the texture is hung on a framebuffer made
    // for this one read. The name must be registered already.
    const GlTextures::Entry e = GlTextures::get(name);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.id, 0);
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // Binds the window's framebuffer again before the temporary one is deleted.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return {p[0], p[1], p[2]};
}

// Gives each test a new engine and renderer, with a camera 2 m above a wide green ground looking
// along +z. A test adds its objects, calls draw and looks at pixels. An object at (0, 2, z)
// therefore lies in the middle of the picture.
class MeshRenderTest : public ::testing::Test {
protected:
    // The window and its context are shared by the suite, as the renderers come and go with the
    // tests.
    static void SetUpTestSuite() { test::OffscreenGl::open(W, H, "world test"); }
    static void TearDownTestSuite() { test::OffscreenGl::close(); }

    void SetUp() override {
        // Opening reports failure by leaving the context null, so it is checked here before any
        // OpenGL call is made.
        ASSERT_NE(test::OffscreenGl::context, nullptr) << "no OpenGL ES 3.0 context: " << SDL_GetError();
        SDL_GL_MakeCurrent(test::OffscreenGl::window, test::OffscreenGl::context);
        renderer = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer->init(test::testFontPath()));
        // The render settings are static and outlive a test. The night-sky test changes this
        // colour, so it is set anew each time.
        RenderSettings::skyColor = sky;
        SceneObject& eye = engine.createObject("Eye");
        eye.tag = "MainCamera";
        eye.transform().setPosition({0.0f, 2.0f, 0.0f});
        camera = &eye.add<Camera>();
        camera->fieldOfView = 60.0f;
        // The slab is 0.2 m thick with its middle at -0.1, which puts its top at height zero.
        ground = &solid("Ground", {0.0f, -0.1f, 0.0f}, {2000.0f, 0.2f, 2000.0f}, grass);
    }
    void TearDown() override {
        // The renderer goes first, while the context can still delete its textures; then the names
        // that pointed at them are dropped.
        renderer.reset();
        GlTextures::clear();
    }

    // Makes a box of the given size and colour. The size goes into the mesh and not the
    // transform's scale, and the position is in world coordinates even under a parent.
    SceneObject& solid(const char* name, const Vec3& at, const Vec3& size, const glm::vec4& colour,
                       SceneObject* parent = nullptr, const char* shader = "Standard") {
        SceneObject& o = engine.createObject(name, parent);
        o.transform().setPosition(at);
        auto& look = o.add<Renderer>(Material{shader, colour});
        look.mesh = "Box";
        look.meshSize = size;
        return o;
    }

    struct Pixel {
        int r, g, b;
        glm::vec3 rgb() const { return {r / 255.0f, g / 255.0f, b / 255.0f}; }
    };
    std::vector<unsigned char> pixels;
    // Draws one frame and keeps a copy of the window. The lookups below read that copy, so they
    // show the last draw, and a pixel taken earlier can be compared with a later frame.
    void draw() {
        renderer->drawFrame(W, H);
        pixels.assign(std::size_t(W * H * 4), 0);
        // The renderer also draws into targets of its own, so the window's framebuffer is bound
        // before reading.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    // x from the left, y from the top.
    Pixel at(int x, int y) const {
        // OpenGL hands over the bottom row first, so y is turned round. The pixel (80, 0) at the
        // top is in row 89 and starts at byte (89 x 160 + 80) x 4 = 57,280.
        const std::size_t i = std::size_t(((H - 1 - y) * W + x) * 4);
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    Pixel centre() const { return at(W / 2, H / 2); }
    // The pixel at which the camera shows a world point. Viewport y runs upward, hence 1 - y. A
    // point outside the view is clamped to the nearest edge pixel and gives no error, so tests
    // must pick points that are in view.
    Pixel seen(const Vec3& world) const {
        const Vec3 v = camera->worldToViewportPoint(world);
        return at(std::clamp(int(v.x * W), 0, W - 1), std::clamp(int((1.0f - v.y) * H), 0, H - 1));
    }

    // The usual tolerance is three of the 255 steps of a channel, to allow for rounding.
    static void expectColour(const Pixel& p, const glm::vec3& want, float tolerance = 3.0f / 255.0f) {
        EXPECT_NEAR(p.r / 255.0f, want.r, tolerance);
        EXPECT_NEAR(p.g / 255.0f, want.g, tolerance);
        EXPECT_NEAR(p.b / 255.0f, want.b, tolerance);
    }
    // Red must be more than twice each of the others, which holds under shading too, since light
    // scales the channels about alike. The comparison is strict, so black and grey fail.
    static bool reddish(const Pixel& p) { return p.r > 2 * p.g && p.r > 2 * p.b; }
    static bool blueish(const Pixel& p) { return p.b > 2 * p.r && p.b > p.g; }
    static bool purple(const Pixel& p) { return p.r > 2 * p.g && p.b > 2 * p.g; }

    // A pole 6 m high, 14 m ahead; where the sun's ray through its middle meets the ground, and a spot as
    // far on its other side.
    struct Pole {
        SceneObject* object;
        Vec3 inShadow, inSun;
    };
    Pole pole() {
        SceneObject& o = solid("Pole", {0.0f, 3.0f, 14.0f}, {1.0f, 6.0f, 1.0f}, red);
        // From the pole's middle, 3 m up, the ray is followed back by 3 / sy, which takes off
        // exactly 3 m of height and ends on the ground. That needs the sun above the horizon, sy
        // greater than zero. The sunny spot mirrors x and keeps z, so both are equally far from
        // the eyes.
        const auto [sx, sy, sz] = GlRenderer::sunDirection();
        const Vec3 inShadow = Vec3(0.0f, 3.0f, 14.0f) - Vec3(sx, sy, sz) * (3.0f / sy);
        return {&o, inShadow, {-inShadow.x, 0.0f, inShadow.z}};
    }

    Engine engine;
    std::unique_ptr<GlRenderer> renderer;
    Camera* camera = nullptr;
    SceneObject* ground = nullptr;
};

TEST_F(MeshRenderTest, SkyAtTheTopGroundBelowAndTheBoxAhead) {
    solid("Box", {0.0f, 2.0f, 10.0f}, {2.0f, 2.0f, 2.0f}, red);
    draw();
    expectColour(at(W / 2, 0), sky);
    // The sky pales toward the horizon: not one flat colour.
    const Pixel low = at(W / 2 + 30, H / 2 - 6);
    // Column 110 is clear of the box, whose front face, 9 m away, reaches about 9 pixels to either
    // side of the middle.
    EXPECT_GT(low.r + low.g, at(W / 2 + 30, 0).r + at(W / 2 + 30, 0).g + 20);
    EXPECT_GT(low.b, low.r) << "still the sky's blue";
    const Pixel below = at(W / 2, H - 2);
    EXPECT_GT(below.g, below.r);
    EXPECT_GT(below.g, below.b);
    EXPECT_TRUE(reddish(centre()));
    // Left and right of the box at eye height: the horizon, neither box nor ground colour there.
    EXPECT_FALSE(reddish(at(3, H / 2)));
}

TEST_F(MeshRenderTest, FogBlendsTowardItsColourWithDistanceInEveryMode) {
    SceneObject& box = solid("Box", {0.0f, 2.0f, 41.0f}, {2.0f, 2.0f, 2.0f}, red); // front face 40 m away
    draw();
    // The colour without fog is measured and not assumed, so the expected blends already include
    // the sunlight on the face.
    const glm::vec3 clear = centre().rgb();
    ASSERT_TRUE(reddish(centre()));
    const glm::vec4 fogColour{0.7f, 0.7f, 0.2f, 1.0f};
    struct Case {
        FogMode mode;
        float density;
    };
    // By the usual formulas the share still visible at 40 m is (90 - 40) / 80 = 0.625 for linear,
    // about 0.45 for exponential and about 0.53 for its square, so each mode is tested with a real
    // blend.
    for (const Case& c : {Case{FogMode::linear, 0.0f}, Case{FogMode::exponential, 0.02f},
                          Case{FogMode::exponentialSquared, 0.02f}}) {
        RenderSettings::fog = true;
        RenderSettings::fogMode = c.mode;
        RenderSettings::fogColor = fogColour;
        RenderSettings::fogDensity = c.density;
        RenderSettings::fogStartDistance = 10.0f;
        RenderSettings::fogEndDistance = 90.0f;
        draw();
        const float visible = RenderSettings::fogVisibility(40.0f);
        ASSERT_GT(visible, 0.1f);
        ASSERT_LT(visible, 0.9f);
        // A visibility of 1 gives the clear colour and 0 the pure fog colour.
        expectColour(centre(), glm::mix(glm::vec3(fogColour), clear, visible), 4.0f / 255.0f);
        // Farther is foggier: the same box twice as far shows more of the fog colour.
        box.transform().setPosition({0.0f, 2.0f, 81.0f});
        draw();
        const float farther = RenderSettings::fogVisibility(80.0f);
        expectColour(centre(), glm::mix(glm::vec3(fogColour), clear, farther), 4.0f / 255.0f);
        // Back to the first place, as the next mode starts by drawing at 40 m again.
        box.transform().setPosition({0.0f, 2.0f, 41.0f});
    }
}

TEST_F(MeshRenderTest, LayersOutsideTheMaskOrBeyondTheirCullDistanceAreNotDrawn) {
    SceneObject& box = solid("Box", {0.0f, 2.0f, 30.0f}, {2.0f, 2.0f, 2.0f}, red);
    box.layer = 8;
    draw();
    ASSERT_TRUE(reddish(centre()));
    // The box is 30 m away, so a limit of 20 m for its layer hides it and one of 40 m shows it
    // again.
    camera->layerCullDistances[8] = 20.0f;
    draw();
    EXPECT_FALSE(reddish(centre())) << "beyond its layer's cull distance";
    camera->layerCullDistances[8] = 40.0f;
    draw();
    EXPECT_TRUE(reddish(centre()));
    // Every bit but the one for layer 8. The distance limit still lets the box through, so it is
    // the mask alone that hides it.
    camera->cullingMask = ~(1u << 8);
    draw();
    EXPECT_FALSE(reddish(centre())) << "layer out of the mask";
    expectColour(at(W / 2, 0), sky);
}

TEST_F(MeshRenderTest, TheWeaponCameraDrawsWhatIsHeldOverTheWorldEvenInsideAWall) {
    // A wall closer than the rifle: the rifle must still show, drawn by the camera on the eyes after a
    // depth clear, with the world's camera leaving it out.
    solid("Wall", {0.0f, 2.0f, 0.9f}, {6.0f, 6.0f, 0.2f}, red);
    SceneObject& weapon = engine.createObject("WeaponCamera", &camera->object());
    auto& weaponCamera = weapon.add<Camera>();
    weaponCamera.fieldOfView = 32.0f;
    weaponCamera.nearClipPlane = 0.01f;
    // The held box starts 1.1 m away and the wall 0.8 m, so by depth alone the wall would cover
    // it. The wall also fills the whole view, which is why a corner pixel below must still be red.
    solid("Held", {0.0f, 2.0f, 1.2f}, {0.2f, 0.2f, 0.2f}, blue, &camera->object());
    draw();
    EXPECT_TRUE(blueish(centre()));
    EXPECT_TRUE(reddish(at(5, 5))) << "the weapon camera keeps the world's colours";

    weapon.setActive(false); // without it the world's camera draws the held box, behind the wall
    draw();
    EXPECT_TRUE(reddish(centre()));
}

TEST_F(MeshRenderTest, PosterizeSnapsEveryChannelToItsSteps) {
    solid("Box", {0.0f, 2.0f, 10.0f}, {2.0f, 2.0f, 2.0f}, red);
    camera->posterize = true;
    // Two levels leave each channel either off or full, so the box's strong red becomes 255.
    camera->posterizeLevels = 2;
    draw();
    // Looks at a grid of 13 rows by 18 columns, 234 pixels, which takes in sky, ground and box
    // without checking each pixel. One step of rounding is allowed at either end.
    for (int y = 0; y < H; y += 7)
        for (int x = 0; x < W; x += 9) {
            const Pixel p = at(x, y);
            for (int c : {p.r, p.g, p.b})
                EXPECT_TRUE(c <= 1 || c >= 254) << x << "," << y << ": " << c;
        }
    EXPECT_EQ(centre().r, 255);
}

TEST_F(MeshRenderTest, AnimalsInTheAdditiveShaderGlowOverWhatIsBehindThem) {
    solid("Box", {0.0f, 2.0f, 10.0f}, {2.0f, 2.0f, 2.0f}, {0.1f, 0.1f, 0.1f, 1.0f});
    draw();
    const Pixel dark = centre();
    // The glowing box has the same near-black colour as the one behind it, so a gain of over 100
    // in red comes from the shader and not from the colour.
    solid("Glow", {0.0f, 2.0f, 8.0f}, {1.0f, 1.0f, 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f}, nullptr,
          "Mobile/Particles/Additive");
    draw();
    const Pixel glow = centre();
    EXPECT_GT(glow.r, dark.r + 100);
    EXPECT_GE(glow.g, dark.g);
}

TEST_F(MeshRenderTest, AThermalViewShowsWarmThingsBrightOnADarkColdSceneButNotThroughWalls) {
    camera->thermal = true;
    camera->posterize = true;
    // The thermal view is tested together with posterizing, so brightness comes in coarse steps
    // and the checks use wide bounds rather than exact colours.
    camera->posterizeLevels = 4;
    SceneObject& warm = solid("Warm", {-3.0f, 2.0f, 12.0f}, {2.0f, 2.0f, 2.0f}, {0.5f, 0.4f, 0.3f, 1.0f},
                              nullptr, "Mobile/Particles/Additive");
    solid("Wall", {3.0f, 2.0f, 8.0f}, {3.0f, 3.0f, 0.2f}, {0.9f, 0.9f, 0.9f, 1.0f});
    solid("Hidden", {3.0f, 2.0f, 12.0f}, {2.0f, 2.0f, 2.0f}, {0.5f, 0.4f, 0.3f, 1.0f}, nullptr,
          "Mobile/Particles/Additive");
    draw();
    const glm::vec3 body = seen(warm.transform().position()).rgb();
    EXPECT_GT(body.r, 0.9f);
    EXPECT_GT(body.g, 0.6f) << "white-hot where it faces the camera";
    const float hot = (body.r + body.g + body.b) / 3.0f;
    // The cold scene: sky, ground and the white wall all dark, the wall hiding the warm box behind it.
    for (const Pixel& p : {at(W / 2, 0), at(W / 2, H - 2), at(W / 2 + int(W * 0.16f), H / 2)}) {
        // The third spot is 25 pixels right of the middle. The wall covers about 15 to 44 there
        // and the warm box behind it about 14 to 28, so a bright pixel would mean the heat shows
        // through.
        const float b = (p.r + p.g + p.b) / (3.0f * 255.0f);
        EXPECT_LT(b, 0.3f) << p.r << "," << p.g << "," << p.b;
        EXPECT_LT(b, hot * 0.4f);
    }
    camera->thermal = false;
    camera->posterize = false;
    // With both effects off the sky must have its exact colour again: nothing of the thermal view
    // stays behind in the renderer.
    draw();
    expectColour(at(W / 2, 0), sky);
}

TEST_F(MeshRenderTest, ThingsOutOfViewOrRangeAreCulledAndCounted) {
    SceneObject& box = solid("Box", {0.0f, 2.0f, 10.0f}, Vec3(1.0f), red);
    draw();
    // The counts with the ground and the box both in view are the measure for the cases below,
    // each of which must lose exactly one object.
    const GlRenderer::Stats seenStats = renderer->stats();
    ASSERT_TRUE(reddish(centre()));
    ASSERT_EQ(seenStats.objectsCulled, 0);
    struct Case {
        const char* what;
        Vec3 at;
        float horizon;
        float layerDistance;
    };
    // Each case breaks a single limit. Zero for the horizon or for the layer's distance means no
    // limit.
    const Case cases[] = {
        {"behind the camera", {0.0f, 2.0f, -10.0f}, 0.0f, 0.0f},
        {"far to the side", {60.0f, 2.0f, 10.0f}, 0.0f, 0.0f},
        {"above the view", {0.0f, 40.0f, 10.0f}, 0.0f, 0.0f},
        {"beyond the horizon", {0.0f, 2.0f, 300.0f}, 200.0f, 0.0f},
        {"beyond its layer's distance", {0.0f, 2.0f, 30.0f}, 0.0f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box.transform().setPosition(c.at);
        RenderSettings::horizonDistance = c.horizon;
        // The ground is on layer 0 as well but lies right under the eyes, so the box is the one
        // object the distance takes away.
        camera->layerCullDistances[0] = c.layerDistance;
        draw();
        EXPECT_EQ(renderer->stats().objectsCulled, 1);
        EXPECT_EQ(renderer->stats().objectsDrawn, seenStats.objectsDrawn - 1);
    }
    // Just inside each limit it is drawn again.
    RenderSettings::horizonDistance = 200.0f;
    // At 100 m with a horizon of 200 m the box is within range, and the layer's own limit is off
    // again.
    camera->layerCullDistances[0] = 0.0f;
    box.transform().setPosition({0.0f, 2.0f, 100.0f});
    draw();
    EXPECT_EQ(renderer->stats().objectsCulled, 0);
    EXPECT_EQ(renderer->stats().objectsDrawn, seenStats.objectsDrawn);
}

TEST_F(MeshRenderTest, ManyRenderersOfOneMeshAndLookAreDrawnInAFewCalls) {
    draw();
    // The calls needed for the ground and whatever each frame draws anyway, so that what the boxes
    // add can be told apart.
    const int alone = renderer->stats().drawCalls;
    std::vector<Vec3> spots;
    // Ten rows of twenty, 1 m apart across and 0.6 m apart in height, so boxes of 0.4 m neither
    // touch nor leave the view.
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 20; ++col)
            spots.push_back({-9.5f + col * 1.0f, 0.5f + row * 0.6f, 14.0f});
    for (const Vec3& p : spots)
        solid("Tuft", p, Vec3(0.4f), red);
    draw();
    EXPECT_EQ(renderer->stats().objectsDrawn, 1 + static_cast<int>(spots.size()));
    EXPECT_LE(renderer->stats().drawCalls, alone + 1) << "one instanced call for the 200 boxes";
    EXPECT_LE(renderer->stats().shadowDrawCalls, 2) << "and one for their shadows";
    // Samples the first, one in the middle and the last. Number 105 is row 5, column 5, at (-4.5,
    // 3.5). A wrong offset for any of them would leave its spot unpainted.
    for (const Vec3& p : {spots.front(), spots[105], spots.back()})
        EXPECT_TRUE(reddish(seen(p))) << p.x << "," << p.y;
    // A renderer of another look is a group of its own; the boxes stay in one.
    solid("Odd", {0.0f, 2.0f, 12.0f}, Vec3(0.4f), blue);
    draw();
    EXPECT_EQ(renderer->stats().drawCalls, alone + 2);
    // The odd box's front face is at 12 - 0.2 = 11.8 m, so the point is taken just before it.
    EXPECT_TRUE(blueish(seen({0.0f, 2.0f, 11.79f})));
}

TEST_F(MeshRenderTest, TheSunCastsAShadowOnTheGround) {
    const Pole p = pole();
    const Vec3 inShadow = p.inShadow, inSun = p.inSun;
    ASSERT_GT(std::abs(inShadow.x), 2.0f) << "the sun stands to the side, so the two spots lie apart";
    draw();
    // Compares green, the ground's strongest channel. Both spots are on the same ground at the
    // same distance, so the difference is the shadow's.
    const glm::vec3 dark = seen(inShadow).rgb(), lit = seen(inSun).rgb();
    EXPECT_LT(dark.g, lit.g * 0.8f) << "shadow " << dark.g << ", sun " << lit.g;
    p.object->setActive(false);
    engine.frame(1.0f / 60.0f);
    draw();
    EXPECT_NEAR(seen(inShadow).rgb().g, lit.g, 0.03f) << "no pole, no shadow";
}

TEST_F(MeshRenderTest, ANamedTextureMultipliesTheColourAndAnUnknownOneDrawsPlain) {
    // Black and white stripes a quarter metre wide across x.
    renderer->textures().add("Stripes", [] {
        // Four by four texels, with odd columns white and even ones black; the alpha is 255
        // everywhere. At a scale of one repeat a metre each column is a quarter metre wide.
        TextureData t;
        t.width = 4;
        t.height = 4;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                for (int c = 0; c < 4; ++c)
                    t.rgba.push_back(c == 3 || x % 2 ? 255 : 0);
        return t;
    });
    const glm::vec4 grey{0.4f, 0.4f, 0.4f, 1.0f};
    MeshStyle flat;
    flat.unlit = true;
    // Registers the box's own builder again under another name with the unlit style, so that
    // sunlight does not mix into the brightness that is compared below.
    renderer->meshes().addStatic("FlatBox", renderer->meshes().find("Box")->build, flat);
    SceneObject& wall = solid("Wall", {0.0f, 2.0f, 6.0f}, {8.0f, 8.0f, 0.2f}, grey);
    Renderer& look = *wall.get<Renderer>();
    look.mesh = "FlatBox";
    draw();
    const int plain = centre().r;
    look.material.mainTexture = "Stripes";
    look.material.mainTextureScale = {1.0f, 1.0f};
    draw();
    int darkest = 255, lightest = 0;
    // The forty pixels span about 3 m of the wall, some twelve stripes, so both colours are met
    // whatever the stripes' offset.
    for (int x = W / 2 - 20; x < W / 2 + 20; ++x) {
        darkest = std::min(darkest, at(x, H / 2).r);
        lightest = std::max(lightest, at(x, H / 2).r);
    }
    // The plain grey of 0.4 is 102. A black stripe must fall below 51 and a white one rise above
    // 153, which leaves room for filtering to soften the edges.
    EXPECT_LT(darkest, plain / 2);
    EXPECT_GT(lightest, plain + plain / 2) << "white texels brighten up to twice";
    look.material.mainTexture = "NoSuchTexture";
    draw();
    EXPECT_NEAR(centre().r, plain, 2);
}

TEST_F(MeshRenderTest, TheHorizonFadesTheLandIntoTheFogAndANightSkyDarkensIt) {
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::exponential;
    // So thin a fog hides under one percent at 60 m. The strong fade near the horizon must
    // therefore come from the horizon distance.
    RenderSettings::fogDensity = 0.0001f;
    RenderSettings::fogColor = glm::vec4(0.8f, 0.8f, 0.7f, 1.0f);
    RenderSettings::horizonDistance = 60.0f;
    SceneObject& box = solid("Box", {0.0f, 2.0f, 20.0f}, Vec3(2.0f), red);
    draw();
    EXPECT_TRUE(reddish(centre())) << "well inside the horizon";
    box.transform().setPosition({0.0f, 2.0f, 59.0f}); // its front 58 m away
    draw();
    expectColour(centre(), glm::vec3(0.8f, 0.8f, 0.7f), 0.15f);
    // By night the same ground is much darker.
    const float day = seen({0.0f, 0.0f, 5.0f}).rgb().g;
    // The sky's colour is the one thing changed, so the darker ground shows that the daylight is
    // taken from it.
    RenderSettings::skyColor = glm::vec4(0.05f, 0.06f, 0.12f, 1.0f);
    draw();
    EXPECT_LT(seen({0.0f, 0.0f, 5.0f}).rgb().g, day * 0.5f);
}

TEST_F(MeshRenderTest, ObjectsShowWhereTheCameraProjectsThem) {
    // The picture must agree with the camera's own projection, which aiming and the HUD use.
    camera->object().transform().setEulerAngles({10.0f, 25.0f, 0.0f});
    const Vec3 spots[] = {{4.0f, 1.0f, 12.0f}, {8.0f, 3.5f, 14.0f}, {2.0f, 0.5f, 20.0f}};
    for (const Vec3& p : spots) {
        SceneObject& marker = solid("Spot", p, Vec3(0.5f), red);
        draw();
        const Vec3 v = camera->worldToViewportPoint(p);
        // The spot must be in front of the camera and at least a twentieth of the picture from
        // each edge; then the pixel index below needs no clamping.
        ASSERT_GT(v.z, 0.0f);
        ASSERT_TRUE(v.x > 0.05f && v.x < 0.95f && v.y > 0.05f && v.y < 0.95f);
        EXPECT_TRUE(reddish(at(int(v.x * W), int((1.0f - v.y) * H)))) << p.x << "," << p.y << "," << p.z;
        engine.destroy(marker);
        // The frame completes the removal, so the old marker cannot stand in for the next one.
        engine.frame(1.0f / 60.0f);
    }
}

TEST_F(MeshRenderTest, MergedSceneryFollowsTheSceneAndItsLayersCullDistance) {
    // A mergeable post standing as tall as a tree.
    MeshStyle scenery;
    scenery.mergeable = true;
    renderer->meshes().addStatic(
        "Post",
        [](const Renderer& r) {
            MeshData m;
            // Raised by half its height so that the post stands on its object's origin. At 8 m
            // tall it covers the 5 m mark that is looked at.
            m.addBox({0.0f, r.meshSize.y * 0.5f, 0.0f}, r.meshSize, r.material.color);
            return m;
        },
        scenery);
    SceneObject& tree = engine.createObject("Tree");
    tree.transform().setPosition({0.0f, 0.0f, 15.0f});
    // Purple appears nowhere else in the scene, so the colour test cannot be met by ground, sky or
    // fog.
    auto& look = tree.add<Renderer>(Material{"Standard", {0.9f, 0.1f, 0.9f, 1.0f}});
    look.mesh = "Post";
    look.meshSize = {1.0f, 8.0f, 1.0f};
    const Vec3 crown(0.0f, 5.0f, 15.0f);
    draw();
    EXPECT_TRUE(purple(seen(crown)));
    tree.transform().setPosition({40.0f, 0.0f, 15.0f}); // out of view: the merged mesh must not keep it
    draw();
    EXPECT_FALSE(purple(seen(crown)));
    tree.transform().setPosition({0.0f, 0.0f, 15.0f});
    // Back in view first, so that the layer's limit of 10 m against a distance of 15 m is the sole
    // reason for it to vanish.
    tree.layer = 8;
    camera->layerCullDistances[8] = 10.0f;
    draw();
    EXPECT_FALSE(purple(seen(crown))) << "beyond its layer's cull distance";
    camera->layerCullDistances[8] = 0.0f;
    // The limit is lifted before the destroy. Otherwise the post would stay hidden in any case and
    // the last check would prove nothing.
    engine.destroy(tree);
    engine.frame(1.0f / 60.0f);
    draw();
    EXPECT_FALSE(purple(seen(crown)));
}

TEST_F(MeshRenderTest, StaticMeshesAreMadeOncePerLookPerFrameOnesEveryFrameAndUnknownOnesNot) {
    int staticBuilds = 0, frameBuilds = 0;
    // Both builders count in local variables held by reference, so nothing may be drawn with these
    // meshes after the test body ends.
    renderer->meshes().addStatic("Counted", [&](const Renderer& r) {
        ++staticBuilds;
        MeshData m;
        m.addBox(r.meshCenter, r.meshSize, r.material.color);
        return m;
    });
    // Made from the object each frame: it stands where its object's name says.
    renderer->meshes().addPerFrame("Posed", [&](const Renderer& r) {
        ++frameBuilds;
        MeshData m;
        m.addBox({0.0f, r.object().name == "Up" ? 3.0f : 0.0f, 0.0f}, Vec3(1.0f), r.material.color);
        return m;
    });
    // Makes an object that asks for a mesh by name, with the same red look each time, so that two
    // of them can share a mesh.
    auto shown = [&](const char* name, const char* mesh, const Vec3& at) -> Renderer& {
        SceneObject& o = engine.createObject(name);
        o.transform().setPosition(at);
        auto& r = o.add<Renderer>(Material{"Standard", red});
        r.mesh = mesh;
        return r;
    };
    Renderer& left = shown("Left", "Counted", {-3.0f, 2.0f, 12.0f});
    shown("Right", "Counted", {3.0f, 2.0f, 12.0f});
    Renderer& posed = shown("Posed", "Posed", {0.0f, 2.0f, 12.0f});
    // Stands in front of the posed box. If an unknown mesh were drawn in some default shape, it
    // would be what the middle pixel shows.
    shown("Unknown", "NoSuchMesh", {0.0f, 2.0f, 8.0f});
    for (int i = 0; i < 3; ++i)
        draw();
    EXPECT_EQ(staticBuilds, 1) << "two renderers of one look share one mesh, made once";
    EXPECT_EQ(frameBuilds, 3);
    EXPECT_TRUE(reddish(seen({-3.0f, 2.0f, 12.0f})));
    EXPECT_TRUE(reddish(centre())) << "the posed box, not the unknown mesh in front of it";

    // The size is part of the look, so the left box no longer matches the right one and gets its
    // own mesh, the second build.
    left.meshSize = Vec3(0.5f);
    // The name is read anew in the fourth build and lifts the box by 3 m, from a height of 2 to 5,
    // out of the middle of the view.
    posed.object().name = "Up";
    draw();
    EXPECT_EQ(staticBuilds, 2) << "a new look is a new mesh";
    EXPECT_EQ(frameBuilds, 4);
    EXPECT_FALSE(reddish(centre())) << "the posed box follows its object";
    EXPECT_TRUE(reddish(seen({0.0f, 5.0f, 12.0f})));
}

TEST_F(MeshRenderTest, AnUnlitMeshShowsItsColourWhereTheSunShadesALitOne) {
    MeshStyle flat;
    flat.unlit = true;
    renderer->meshes().addStatic("FlatBox", renderer->meshes().find("Box")->build, flat);
    const glm::vec4 clay{0.6f, 0.3f, 0.2f, 1.0f};
    solid("Lit", {-1.5f, 2.0f, 10.0f}, Vec3(2.0f), clay);
    SceneObject& unlit = solid("Unlit", {1.5f, 2.0f, 10.0f}, Vec3(2.0f), clay);
    unlit.get<Renderer>()->mesh = "FlatBox";
    draw();
    // Both boxes are 2 m deep and centred at 10 m, so their front faces are at 9 m. The unlit one
    // must show the material's colour unchanged.
    expectColour(seen({1.5f, 2.0f, 9.0f}), clay);
    const Pixel lit = seen({-1.5f, 2.0f, 9.0f});
    EXPECT_LT(lit.r, 0.6f * 255 - 20) << "the sun falls on the lit box's front at a slant";
}

TEST_F(MeshRenderTest, ACameraDrawsOnlyIntoItsRectAndCamerasDrawByDepth) {
    camera->rect = {0.0f, 0.0f, 0.5f, 1.0f};
    SceneObject& other = engine.createObject("Side");
    other.transform().setPosition({0.0f, 2.0f, 0.0f});
    auto& side = other.add<Camera>();
    side.rect = {0.5f, 0.0f, 0.5f, 1.0f};
    side.clearMode = Camera::ClearMode::solidColor;
    side.clearColor = {1.0f, 1.0f, 0.0f, 1.0f};
    // Sees no layer at all: this camera fills its half with yellow and draws nothing over it.
    side.cullingMask = 0;
    // Lower depths draw first, so this one comes before the player's camera and the one at depth 5
    // comes last.
    side.depth = -1.0f;
    // Over the whole screen, drawn last: it clears only depth and shows its box over both halves.
    SceneObject& top = engine.createObject("Top");
    top.transform().setPosition({0.0f, 2.0f, 0.0f});
    auto& overAll = top.add<Camera>();
    overAll.clearMode = Camera::ClearMode::depthOnly;
    overAll.depth = 5.0f;
    overAll.cullingMask = 1u << 3;
    // The box is on layer 3, which the top camera alone sees, as the main one masks it out just
    // below. The middle pixel is where the two halves meet, so red there can come only from the
    // camera drawn over them.
    solid("Box", {0.0f, 2.0f, 5.0f}, {1.0f, 1.0f, 1.0f}, red).layer = 3;
    camera->cullingMask = ~(1u << 3);
    draw();
    expectColour(at(W / 4, 0), sky);
    expectColour(at(3 * W / 4, 0), {1.0f, 1.0f, 0.0f});
    EXPECT_TRUE(reddish(centre()));
}

TEST_F(MeshRenderTest, FocusBlurSoftensEdgesAwayFromTheFocus) {
    solid("Box", {0.0f, 2.0f, 6.0f}, {1.0f, 1.0f, 1.0f}, red);
    draw();
    // Measures sharpness as the biggest jump in red between two neighbouring pixels: a hard edge
    // takes the whole step at once, a blurred one spreads it over several.
    auto edgeJump = [&] {
        // The largest step between neighbours along the middle row.
        int worst = 0;
        for (int x = 1; x < W; ++x)
            worst = std::max(worst, std::abs(at(x, H / 2).r - at(x - 1, H / 2).r));
        return worst;
    };
    const int sharp = edgeJump();
    camera->focusBlur = true;
    // The focus is set far behind the box, which is about 6 m away, so its edges are well out of
    // focus.
    camera->focusDistance = 200.0f;
    camera->aperture = 1.0f;
    draw();
    EXPECT_LT(edgeJump(), sharp / 2);
    EXPECT_TRUE(reddish(centre()));
}

TEST_F(MeshRenderTest, ACameraWithATargetTextureDrawsIntoItAndRegistersIt) {
    SceneObject& map = engine.createObject("MiniMapCamera");
    map.transform().setPosition({0.0f, 50.0f, 0.0f});
    // A pitch of 90 degrees points the camera straight down from 50 m.
    map.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    auto& top = map.add<Camera>();
    top.orthographic = true;
    top.orthographicSize = 20.0f;
    top.targetTexture = "MiniMap";
    // The texture has its own size and shape, not the window's, and (32, 16) is its middle.
    top.targetTextureSize = {64.0f, 32.0f};
    draw();
    const GlTextures::Entry e = GlTextures::get("MiniMap");
    ASSERT_NE(e.id, 0u);
    EXPECT_EQ(e.size, glm::vec2(64.0f, 32.0f));
    // It saw the ground from above, and the screen still shows the player's view.
    const glm::ivec3 p = targetPixel("MiniMap", 32, 16);
    EXPECT_GT(p.g, p.r);
    EXPECT_GT(p.g, p.b);
    expectColour(at(W / 2, 0), sky);
    // The texture goes with the renderer, and so does its name: nothing may show a deleted texture.
    renderer.reset();
    EXPECT_EQ(GlTextures::get("MiniMap").id, 0u);
}

} // namespace

namespace {

// A flat field of `cells` x `cells` quads, `spacing` metres apart, its corner at the origin: two triangles a
// quad, each with its own vertices, as the land is made.
MeshData field(int cells, float spacing, const glm::vec4& colour) {
    // Built quad by quad without shared corners, so the triangle count is cells x cells x 2: 100
    // cells give 20,000 and 50 give 5,000.
    MeshData m;
    for (int r = 0; r < cells; ++r)
        for (int c = 0; c < cells; ++c) {
            // The corners are a at the origin of the quad, b along x, d along z and e across from
            // a. Taken in the order a, d, e and a, e, b, both triangles face up.
            const Vec3 a(c * spacing, 0.0f, r * spacing), b((c + 1) * spacing, 0.0f, r * spacing),
                d(c * spacing, 0.0f, (r + 1) * spacing), e((c + 1) * spacing, 0.0f, (r + 1) * spacing);
            m.addTriangle(a, d, e, colour);
            m.addTriangle(a, e, b, colour);
        }
    return m;
}

} // namespace

TEST_F(MeshRenderTest, ALargeGroundIsDrawnOnlyWhereItIsSeenAndFarPiecesInItsCoarseForm) {
    // The usual slab has its top at the same height as the field, so it would hide gaps in it and
    // add to the triangle counts.
    ground->setActive(false);
    // 200 m of 2 m quads (20,000 triangles); its coarse form has 4 m quads.
    renderer->meshes().addStatic("Field",
                                 [](const Renderer& r) { return field(100, 2.0f, r.material.color); });
    // The coarse form covers the same 200 m, 50 x 4 as against 100 x 2, so that swapping a piece
    // leaves its outline in place.
    renderer->meshes().setCoarse("Field",
                                 [](const Renderer& r) { return field(50, 4.0f, r.material.color); });
    SceneObject& land = engine.createObject("Land");
    land.transform().setPosition({-100.0f, 0.0f, -100.0f});
    land.add<Renderer>(Material{"Standard", grass}).mesh = "Field";
    // With no horizon, distance does not cut any land off, so the saving below is due to the view
    // and the coarse form.
    RenderSettings::horizonDistance = 0.0f;
    draw();
    const long seen = renderer->stats().triangles;
    EXPECT_TRUE(std::abs(centre().g - centre().r) > 20) << "the ground fills the lower view";
    EXPECT_TRUE(at(W / 2, H - 2).g > at(W / 2, H - 2).r) << "under the eyes too";
    EXPECT_GT(seen, 0);
    EXPECT_LT(seen, 20000 / 2) << "only the pieces in view, the far ones coarse";

    // Looking down on it from far above (a map camera) the coarse form is drawn whole, no finer.
    camera->orthographic = true;
    // Half the height of the view: 240 m are seen from top to bottom, more than the land's 200, so
    // no piece of it is left out and the full coarse count is expected.
    camera->orthographicSize = 120.0f;
    camera->transform().setPosition({0.0f, 150.0f, 0.0f});
    camera->transform().setRotation(glm::angleAxis(glm::radians(90.0f), Vec3(1.0f, 0.0f, 0.0f)));
    camera->farClipPlane = 400.0f;
    draw();
    EXPECT_LE(renderer->stats().triangles, 5000L + 5000L) << "the coarse form's 5,000 and its skirts";
    EXPECT_GE(renderer->stats().triangles, 5000L);
    for (const auto& [x, y] : {std::pair(W / 2, H / 2), std::pair(10, 10), std::pair(W - 10, H - 10)})
        EXPECT_TRUE(at(x, y).g > at(x, y).r + 20) << x << "," << y << ": no gap in the land";
}

TEST_F(MeshRenderTest, SmallSceneryIsDrawnOnlyNearTheEyesAndNeverByAMapCamera) {
    MeshStyle small;
    small.mergeable = true;
    // The detail flag marks the mesh as small scenery; the mergeable flag alone does not drop a
    // mesh with distance.
    small.detail = true;
    renderer->meshes().addStatic(
        "Tuft",
        [](const Renderer& r) {
            MeshData m;
            m.addBox(Vec3(0.0f), Vec3(2.0f), r.material.color);
            return m;
        },
        small);
    SceneObject& tuft = engine.createObject("Tuft");
    tuft.add<Renderer>(Material{"Standard", red}).mesh = "Tuft";
    struct Case {
        float distance;
        bool drawn;
    };
    // The limit lies somewhere between 45 and 70 m for the usual 60 degree view; the test does not
    // fix the exact number.
    for (const Case& c : {Case{15.0f, true}, Case{45.0f, true}, Case{70.0f, false}}) {
        SCOPED_TRACE(c.distance);
        // Alone in its cell, put level with the eyes so it is the centre pixel when drawn.
        tuft.transform().setPosition({0.0f, 2.0f, c.distance});
        // The far plane is put well beyond the farthest case, so it cannot be what removes the box
        // at 70 m.
        camera->farClipPlane = 1000.0f;
        draw();
        EXPECT_EQ(reddish(centre()), c.drawn);
    }
    // Through a scope's narrow view it shows as near, and is drawn again.
    camera->fieldOfView = 10.0f;
    // Narrowing the view from 60 to 10 degrees magnifies by tan 30 / tan 5, about 6.6, so 70 m
    // looks like some 10.6 m, well within the range that is drawn.
    draw();
    EXPECT_TRUE(reddish(centre())) << "70 m through a 10 degree view";
    camera->fieldOfView = 60.0f;
    // Placed under the camera that looks down next. It stands 1 m out of the ground, so it would
    // show red in the middle if it were drawn.
    tuft.transform().setPosition({0.0f, 0.0f, 0.0f});
    camera->orthographic = true;
    camera->orthographicSize = 10.0f;
    camera->transform().setPosition({0.0f, 50.0f, 0.0f});
    camera->transform().setRotation(glm::angleAxis(glm::radians(90.0f), Vec3(1.0f, 0.0f, 0.0f)));
    draw();
    EXPECT_FALSE(reddish(centre())) << "a map camera leaves it out";
}

TEST_F(MeshRenderTest, AtALowerResolutionTheWorldStillFillsTheWindow) {
    solid("Box", {0.0f, 2.0f, 10.0f}, Vec3(1.0f), red);
    draw();
    // A copy, since the next draw overwrites the pixels.
    const std::vector<unsigned char> full = pixels;
    renderer->setResolutionScale(0.5f);
    EXPECT_FLOAT_EQ(renderer->resolutionScale(), 0.5f);
    draw();
    EXPECT_TRUE(reddish(centre()));
    // Sky at the top, ground at the bottom, corner to corner: nothing is left black.
    for (const auto& [x, y] :
         {std::pair(0, 0), std::pair(W - 1, 0), std::pair(0, H - 1), std::pair(W - 1, H - 1)}) {
        const Pixel p = at(x, y);
        EXPECT_GT(p.r + p.g + p.b, 60) << x << "," << y;
    }
    renderer->setResolutionScale(0.1f);
    EXPECT_FLOAT_EQ(renderer->resolutionScale(), 0.5f) << "no lower than half";
    renderer->setResolutionScale(1.0f);
    draw();
    // Compares the whole picture byte for byte, so going down and up again must leave no trace,
    // not even a rounding step.
    EXPECT_EQ(pixels, full) << "back at full resolution the picture is the same";
}

TEST_F(MeshRenderTest, AFacetedMeshColoursEachTriangleByItsLastVertexAlone) {
    ground->setActive(false);
    // A square wall ahead of two triangles on four shared corners: the first ends on a red corner, the
    // second on a blue one; the other corners are green and would bleed in if the colours were blended.
    MeshStyle faceted;
    faceted.faceted = true;
    renderer->meshes().addStatic(
        "Facets",
        [](const Renderer&) {
            MeshData m;
            const glm::vec4 green{0.1f, 0.9f, 0.1f, 1.0f};
            const Vec3 n(0.0f, 0.0f, -1.0f);
            // The four corners are shared by the two triangles and listed round the square, with
            // normals toward the camera.
            m.vertices = {{{-3.0f, -3.0f, 0.0f}, n, red},
                          {{3.0f, -3.0f, 0.0f}, n, green},
                          {{3.0f, 3.0f, 0.0f}, n, blue},
                          {{-3.0f, 3.0f, 0.0f}, n, green}};
            // In both triangles a green corner sits in the first place, so taking the first vertex
            // instead of the last would show green.
            m.indices = {1, 2, 0, 3, 0, 2}; // (1, 2, 0) ends red, (3, 0, 2) ends blue
            return m;
        },
        faceted);
    SceneObject& wall = engine.createObject("Wall");
    wall.transform().setPosition({0.0f, 2.0f, 6.0f});
    // An unlit white material leaves the vertex colours as they are, without shade or tint.
    auto& look = wall.add<Renderer>(Material{"Unlit", glm::vec4(1.0f)});
    look.mesh = "Facets";
    draw();
    // Points well inside each triangle, near the green corners.
    const Pixel lowerRight = seen({2.4f, 2.0f - 2.0f, 6.0f});
    // Both points are placed where blending would give itself away. For the lower one the green
    // corner weighs about 0.73, the blue 0.17 and the red 0.10, so a blended triangle would look
    // green there. The upper one mirrors it.
    const Pixel upperLeft = seen({-2.4f, 2.0f + 2.0f, 6.0f});
    EXPECT_TRUE(reddish(lowerRight)) << lowerRight.r << "," << lowerRight.g << "," << lowerRight.b;
    EXPECT_TRUE(blueish(upperLeft)) << upperLeft.r << "," << upperLeft.g << "," << upperLeft.b;
}

TEST_F(MeshRenderTest, AMapOfTheLandDrawsOnlyTheSceneryAndOnlyWhenItsPictureWouldChange) {
    ground->setActive(false);
    MeshStyle scenery;
    scenery.mergeable = true;
    renderer->meshes().addStatic(
        "Slab",
        [](const Renderer& r) {
            MeshData m;
            m.addBox(Vec3(0.0f), {6.0f, 0.5f, 6.0f}, r.material.color);
            return m;
        },
        scenery);
    SceneObject& slab = engine.createObject("Slab");
    slab.add<Renderer>(Material{"Standard", red}).mesh = "Slab";
    // Something that moves, right beside it: a map of the land leaves it out.
    solid("Walker", {10.0f, 0.0f, 0.0f}, {6.0f, 0.5f, 6.0f}, blue);
    SceneObject& mapEyes = engine.createObject("MapCamera");
    mapEyes.transform().setPosition({0.0f, 50.0f, 0.0f});
    mapEyes.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    auto& map = mapEyes.add<Camera>();
    map.orthographic = true;
    // The view is 40 m high over 64 texels, or 1.6 texels a metre.
    map.orthographicSize = 20.0f;
    map.targetTexture = "Map";
    map.targetTextureSize = {64.0f, 64.0f};
    map.clearMode = Camera::ClearMode::solidColor;
    map.clearColor = {0.0f, 0.0f, 0.0f, 1.0f};
    map.sceneryOnly = true;
    // The map alone draws: each call counted is the map's.
    camera->object().setActive(false);

    draw();
    // The number of calls one full redraw of the map takes, used below as the sign that it was
    // drawn again.
    const int withMap = renderer->stats().drawCalls;
    ASSERT_GT(withMap, 0);
    EXPECT_GT(targetPixel("Map", 32, 32).r, 100) << "the slab under the map's centre";
    // The walker stands 10 m east: 16 texels right of the centre.
    const glm::ivec3 east = targetPixel("Map", 48, 32);
    // The walker is strongly blue and its spot would be well above 40; the cleared background is
    // black.
    EXPECT_LT(east.b, 40) << "the walker is not on the map: " << east.b;

    struct Step {
        const char* what;
        std::function<void()> change;
        bool redrawn;
    };
    // The steps run in this order on the same scene, each from where the last one left it, so a
    // change made once stays in place and must not cause a redraw by itself later.
    const Step steps[] = {
        {"nothing changed", [] {}, false},
        {"the walker moved",
         [&] {
             engine.find("Walker")->transform().setPosition({12.0f, 0.0f, 3.0f});
         },
         false},
        {"the map drifted by what no pixel shows",
         [&] {
             // A hundred-thousandth of a degree moves nothing by a visible amount; comparing
             // camera positions exactly would redraw for it.
             mapEyes.transform().setEulerAngles({90.0f, 0.00001f, 0.0f});
         },
         false},
        {"the map moved a metre",
         [&] {
             // A metre is 1.6 texels, so the picture does change.
             mapEyes.transform().setPosition({1.0f, 50.0f, 0.0f});
         },
         true},
        {"the map turned",
         [&] {
             mapEyes.transform().setEulerAngles({90.0f, 30.0f, 0.0f});
         },
         true},
        {"the scenery moved",
         [&] {
             slab.transform().setPosition({-15.0f, 0.0f, 0.0f});
         },
         true},
        {"the map's size changed", [&] { map.orthographicSize = 25.0f; }, true},
        {"the fog came", [] { RenderSettings::fog = true; }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Runs the scene for a frame between the change and the draw, as in play.
        engine.frame(1.0f / 60.0f);
        draw();
        const int calls = renderer->stats().drawCalls;
        // With the player's camera switched off, a kept map means no draw calls whatever, and a
        // redrawn one as many as the first time.
        EXPECT_EQ(calls, step.redrawn ? withMap : 0);
        ASSERT_NE(GlTextures::get("Map").id, 0u) << "the kept picture is still shown";
    }
    // After the slab moved 15 m west, the map shows it there, not where it stood.
    EXPECT_LT(targetPixel("Map", 32, 32).r, 40);
}

TEST_F(MeshRenderTest, AtALowResolutionTheShadowMapIsDrawnEveryOtherFrameAndStillShades) {
    const Pole p = pole();
    const Vec3 inShadow = p.inShadow, inSun = p.inSun;
    draw();
    EXPECT_GT(renderer->stats().shadowDrawCalls, 0) << "at full resolution, every frame";
    // Nothing has moved since the first draw, and the shadow map is still drawn again: at full
    // resolution it is not kept.
    draw();
    EXPECT_GT(renderer->stats().shadowDrawCalls, 0);
    // The lower scale is what switches the renderer to drawing the shadow map on alternate frames.
    renderer->setResolutionScale(0.6f);
    // The coarser map and the stretched world move the shadow's edge by a few pixels: its darkest pixel
    // near where it falls.
    auto darkestNear = [&](const Vec3& world) {
        const Vec3 v = camera->worldToViewportPoint(world);
        const int x = static_cast<int>(v.x * W), y = static_cast<int>((1.0f - v.y) * H);
        int darkest = 255;
        // Scans 13 pixels along one row around the expected spot and takes the lowest green.
        // Clamping keeps the scan inside the picture.
        for (int dx = -6; dx <= 6; ++dx)
            darkest = std::min(darkest, at(std::clamp(x + dx, 0, W - 1), y).g);
        return darkest;
    };
    std::vector<int> calls;
    for (int k = 0; k < 4; ++k) {
        draw();
        calls.push_back(renderer->stats().shadowDrawCalls);
        // Checked on each of the four frames, so those that reuse the kept map must show the
        // shadow as well.
        EXPECT_LT(darkestNear(inShadow), seen(inSun).g * 0.8f) << "frame " << k;
    }
    // Either phase will do: the map may be kept on frames 0 and 2 or on 1 and 3, depending on
    // where the renderer's count stands when the scale changes.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), 0), 2) << "two of four frames keep the map";
    EXPECT_TRUE(calls[0] == 0 || calls[1] == 0) << "never two kept in a row";
    EXPECT_TRUE(calls[1] == 0 || calls[2] == 0);
}
