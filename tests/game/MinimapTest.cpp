// The minimap: the top-down cameras, icons registered and removed with their owners, and icons placed on
// the panel (held on its edge for owners out of the map camera's view).
#include "level/Minimap.h"
#include "ShippedCatalog.h"
#include "game/TestWorld.h"
#include "level/FollowPlayerCam.h"
#include "level/LevelRenderSettings.h"
#include "level/MakeMapObject.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/TestLevelScene.h"

namespace zeph::test {
namespace {

// Far from the player heights used below (0 and 3), so a map camera that copied the player's y
// would miss the expected position.
constexpr float mapHeight = 100.0f;
constexpr float mapHalf = 50.0f; // metres seen from the centre to each side

// Checks each axis on its own, so a failure names the component that is off. The checks are
// non-fatal: the test carries on after a miss.
void expectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(Minimap, FollowsXAndZAtItsOwnHeightLookingDownAlongThePlayersYaw) {
    TestWorld world({.hud = false});
    SceneObject* cam = nullptr;
    world.build([&] {
        cam = &world.marker("MapCamera", {0.0f, mapHeight, 0.0f});
        cam->add<Minimap>().player = world.player;
    });
    world.movePlayer({12.0f, 3.0f, -7.0f});
    world.player->transform().setEulerAngles({0.0f, 35.0f, 0.0f});
    world.frames(1);
    expectNear(cam->transform().position(), {12.0f, mapHeight, -7.0f});
    const Vec3 e = cam->transform().eulerAngles();
    // At a pitch of 90 degrees yaw and roll turn about the same axis, so e.y and e.z do not settle
    // the heading by themselves. Only the pitch is read from the angles; forward and up below fix
    // the rest.
    EXPECT_NEAR(e.x, 90.0f, 1e-2f);
    expectNear(cam->transform().forward(), {0.0f, -1.0f, 0.0f});
    // Looking straight down, the top of the map points where the player faces.
    const Vec3 facing = world.player->transform().forward();
    // The player only yaws, so facing has no height: 35 degrees gives about (0.57, 0, 0.82), and
    // the camera's up vector must equal it.
    expectNear(cam->transform().up(), {facing.x, 0.0f, facing.z});
}

TEST(Minimap, WithoutPlayerStaysPut) {
    TestWorld world({.player = false, .hud = false});
    SceneObject* cam = nullptr;
    world.build([&] {
        cam = &world.marker("MapCamera", {4.0f, mapHeight, 5.0f});
        cam->add<Minimap>();
    });
    world.frames(2);
    // The start is away from the origin in x and z, so a camera falling back to a zero position
    // would be noticed.
    expectNear(cam->transform().position(), {4.0f, mapHeight, 5.0f});
}

TEST(FollowPlayerCam, TakesTheMainCameraHalfASecondAfterCreation) {
    TestWorld world({.hud = false});
    SceneObject* cam = nullptr;
    FollowPlayerCam* follow = nullptr;
    world.build([&] {
        cam = &world.marker("MapCamera", {0.0f, mapHeight, 0.0f});
        follow = &cam->add<FollowPlayerCam>();
    });
    EXPECT_EQ(FollowPlayerCam::_instance, follow);
    world.movePlayer({20.0f, 0.0f, 30.0f});
    // Steps of 0.4 s and then 0.2 s bracket the half second. At 0.4 s there is no target yet, so
    // the camera has not moved although the player already has.
    world.step(0.4f);
    EXPECT_FALSE(follow->player);
    expectNear(cam->transform().position(), {0.0f, mapHeight, 0.0f});
    world.step(0.2f);
    // The member is called player, but it receives the main camera's object. That camera goes
    // along with the player, which is why x and z arrive at 20 and 30 while y stays at mapHeight.
    EXPECT_EQ(follow->player.get(), world.camera);
    expectNear(cam->transform().position(), {20.0f, mapHeight, 30.0f});

    // With following switched off the camera holds its last place; it neither tracks the new move
    // nor returns to its start.
    follow->followPlayer = false;
    world.movePlayer({-5.0f, 0.0f, 0.0f});
    world.frames(2);
    expectNear(cam->transform().position(), {20.0f, mapHeight, 30.0f});

    world.engine.destroy(*cam);
    world.frames(1);
    // The static pointer outlives the camera, so it has to be cleared or later users would reach a
    // destroyed object.
    EXPECT_EQ(FollowPlayerCam::_instance, nullptr);
}

// A HUD canvas at its reference size (1 canvas unit = 1 pixel) with a 200 x 200 panel in the upper right,
// centred at (1080, 520) on the screen; a square orthographic map camera 100 m across above the origin.
class MinimapPanel : public ::testing::Test {
protected:
    // The panel's 200 units show 2 * mapHalf = 100 m, so one metre is 2 units and the edges lie
    // 100 units from the centre. The positions expected in the placing tests rest on this ratio;
    // changing either size changes them.
    static constexpr float panelSize = 200.0f;

    TestWorld world{{.hud = false}};
    SceneObject* mapCam = nullptr;
    SceneObject* panel = nullptr;
    MiniMapController* controller = nullptr;
    SceneObject* iconTemplate = nullptr;

    void SetUp() override {
        world.build([&] {
            mapCam = &world.marker("MapCamera", {0.0f, mapHeight, 0.0f});
            mapCam->transform().setEulerAngles({90.0f, 0.0f, 0.0f});
            auto& camera = mapCam->add<Camera>();
            camera.orthographic = true;
            // This is half the visible height, so 50 shows 100 m from top to bottom. The square
            // target texture below makes the visible width the same.
            camera.orthographicSize = mapHalf;
            camera.targetTexture = "MiniMap";
            camera.targetTextureSize = {256.0f, 256.0f};
            mapCam->add<Minimap>().player = world.player;

            SceneObject& canvas = world.container("HUDCanvas");
            canvas.add<Canvas>();
            panel = &world.container("MiniMapPanel", &canvas);
            auto& rect = panel->add<RectTransform>();
            rect.sizeDelta = {panelSize, panelSize};
            // An offset from the middle of a 1280 x 720 canvas: 640 + 440 = 1080 and 360 + 160 =
            // 520. The panel then covers x 980 to 1180 and y 420 to 620.
            rect.setAnchoredPosition({440.0f, 160.0f});
            panel->add<Image>("minimap_frame");
            controller = &panel->add<MiniMapController>();

            iconTemplate = &world.container("AnimalIcon", panel);
            iconTemplate->add<RectTransform>().sizeDelta = {16.0f, 16.0f};
            iconTemplate->add<Image>("animal_dot");
            // The template itself stays hidden, so a copy has to be switched on when it is
            // registered; the registering test checks that.
            iconTemplate->setActive(false);
        });
    }

    // An object on the map with an icon copied from the template.
    SceneObject& mapped(const std::string& name, const Vec3& at) {
        SceneObject* o = nullptr;
        world.build([&] {
            o = &world.marker(name, at);
            o->add<MakeMapObject>().image = iconTemplate;
        });
        return *o;
    }

    // Searches the static list by the owner's address. Null means either no entry for this owner
    // or an entry whose icon no longer exists.
    static SceneObject* iconOf(const SceneObject& owner) {
        for (auto& m : MiniMapController::mapObjects)
            if (m.owner.get() == &owner) return m.icon.get();
        return nullptr;
    }

    // The icon's place on the panel, in panel units from its centre.
    static Vec2 onPanel(const SceneObject& icon) {
        return {icon.transform().localPosition().x, icon.transform().localPosition().y};
    }
};

TEST_F(MinimapPanel, FindsTheMapCameraAndThePlayerOneSecondAfterStart) {
    // The camera is already known after SetUp, while the player is looked up later: still missing
    // at 0.9 s, present at 1.1 s.
    EXPECT_EQ(controller->mapCamera.get(), mapCam->get<Camera>());
    world.step(0.9f);
    EXPECT_FALSE(controller->playerPos);
    world.step(0.2f);
    EXPECT_EQ(controller->playerPos.get(), world.player);
}

TEST_F(MinimapPanel, RegisteringCopiesTheImageAndDisablingRemovesIt) {
    SceneObject& deer = mapped("Deer", {10.0f, 0.0f, 0.0f});
    ASSERT_EQ(MiniMapController::mapObjects.size(), 1u);
    SceneObject* icon = iconOf(deer);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon, iconTemplate);
    EXPECT_TRUE(icon->activeSelf());
    ASSERT_NE(icon->get<Image>(), nullptr);
    EXPECT_EQ(icon->get<Image>()->sprite, "animal_dot");

    // The Ref turns false once the icon is destroyed, so it can be tested afterwards, which the
    // plain pointer could not.
    Ref<SceneObject> iconRef = icon;
    deer.setActive(false);
    world.frames(1);
    EXPECT_TRUE(MiniMapController::mapObjects.empty());
    EXPECT_FALSE(iconRef);

    deer.setActive(true); // a fresh icon when it comes back
    EXPECT_NE(iconOf(deer), nullptr);
    world.engine.destroy(deer);
    world.frames(1);
    EXPECT_TRUE(MiniMapController::mapObjects.empty());
    // Removing an owner may destroy only the copy. Losing the template would leave later owners
    // nothing to copy.
    EXPECT_TRUE(iconTemplate->isAlive());
}

TEST_F(MinimapPanel, EachOwnerKeepsItsOwnIcon) {
    SceneObject& a = mapped("A", {5.0f, 0.0f, 0.0f});
    SceneObject& b = mapped("B", {-5.0f, 0.0f, 0.0f});
    ASSERT_EQ(MiniMapController::mapObjects.size(), 2u);
    EXPECT_NE(iconOf(a), iconOf(b));
    // No frame runs before the next check, so the entry must leave the list within the call
    // itself, and only the one for this owner.
    MiniMapController::RemoveMapObject(a);
    ASSERT_EQ(MiniMapController::mapObjects.size(), 1u);
    EXPECT_EQ(MiniMapController::mapObjects[0].owner.get(), &b);
}

// Inside the view the expected place is (2 * x, 2 * z): 25 m east gives 50 units. Outside it each
// axis is held at 100 separately: (400, 10) would be (800, 20) and becomes (100, 20). (-300, -900)
// therefore ends in the corner (-100, -100), not on the line towards the centre.
struct PlaceCase {
    const char* name;
    Vec3 world;
    Vec2 onPanel;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// PlaceCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class MinimapPlacing : public MinimapPanel, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(MinimapPlacing, IconSitsWhereTheMapCameraSeesItsOwner) {
    SceneObject& owner = mapped("Owner", GetParam().world);
    world.step(1.1f); // the player is known from here on
    SceneObject* icon = iconOf(owner);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->parent(), panel);
    const Vec2 got = onPanel(*icon);
    EXPECT_NEAR(got.x, GetParam().onPanel.x, 0.05f);
    EXPECT_NEAR(got.y, GetParam().onPanel.y, 0.05f);
    EXPECT_FLOAT_EQ(icon->transform().localPosition().z, 0.0f);
    // Placing an icon also sets this scale. An icon still at scale 1 has not been placed, which
    // NothingIsPlacedBeforeThePlayerIsKnown relies on.
    expectNear(icon->transform().localScale(), Vec3(0.75f));
    // On the screen the icon lies inside the panel's rectangle.
    const auto corners = panel->get<RectTransform>()->worldCorners();
    // Corner 0 gives the left and bottom limits, corner 2 the right and corner 1 the top. Held
    // icons have their centre exactly on an edge, hence the small tolerance.
    const Vec3 at = icon->transform().position();
    EXPECT_GE(at.x, corners[0].x - 0.05f);
    EXPECT_LE(at.x, corners[2].x + 0.05f);
    EXPECT_GE(at.y, corners[0].y - 0.05f);
    EXPECT_LE(at.y, corners[1].y + 0.05f);
}

// The map camera stays over the player at the origin, top of the map towards +z.
INSTANTIATE_TEST_SUITE_P(Cases, MinimapPlacing,
                         ::testing::Values(PlaceCase{"Centre", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f}},
                                           PlaceCase{"East", {25.0f, 0.0f, 0.0f}, {50.0f, 0.0f}},
                                           PlaceCase{"NorthWest", {-10.0f, 0.0f, 40.0f}, {-20.0f, 80.0f}},
                                           PlaceCase{"FarEast", {400.0f, 0.0f, 10.0f}, {100.0f, 20.0f}},
                                           PlaceCase{
                                               "FarSouthWest", {-300.0f, 0.0f, -900.0f}, {-100.0f, -100.0f}},
                                           PlaceCase{"FarNorth", {0.0f, 0.0f, 75.0f}, {0.0f, 100.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MinimapPanel, IconsFollowTheirOwnersAndTheTurningMap) {
    SceneObject& owner = mapped("Owner", {25.0f, 0.0f, 0.0f});
    world.step(1.1f);
    SceneObject* icon = iconOf(owner);
    ASSERT_NE(icon, nullptr);
    // The player turns right by 90 degrees: what lay to the east is now straight ahead.
    world.player->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    // The icon moves from (50, 0) to (0, 50). Two frames are enough whichever of the map camera
    // and the icon is updated first within a frame.
    world.frames(2);
    EXPECT_NEAR(onPanel(*icon).x, 0.0f, 0.05f);
    EXPECT_NEAR(onPanel(*icon).y, 50.0f, 0.05f);
}

TEST_F(MinimapPanel, NothingIsPlacedBeforeThePlayerIsKnown) {
    SceneObject& owner = mapped("Owner", {25.0f, 0.0f, 0.0f});
    world.step(0.5f);
    SceneObject* icon = iconOf(owner);
    ASSERT_NE(icon, nullptr);
    expectNear(icon->transform().localScale(), Vec3(1.0f));
}

TEST_F(MinimapPanel, KilledAnimalsIconLeavesAtTheMomentOfDeath) {
    BuiltAnimal a = world.animal(15.0f, 0.0f);
    world.build([&] { a.controller->object().add<MakeMapObject>().image = iconTemplate; });
    world.step(1.2f);
    Ref<SceneObject> icon = iconOf(a.controller->object());
    ASSERT_TRUE(icon);
    const float health = a.controller->damageValue;
    // Half the amount must leave the icon in place; the full amount after it makes 1.5 times the
    // total, so the second hit surely kills.
    a.controller->DamageAnimal(health * 0.5f);
    EXPECT_EQ(MiniMapController::mapObjects.size(), 1u);
    a.controller->DamageAnimal(health);
    // Checked before any frame runs: the entry goes during the damage call, while the icon object
    // is given one frame to disappear.
    EXPECT_TRUE(MiniMapController::mapObjects.empty());
    world.frames(1);
    EXPECT_FALSE(icon);
}

TEST_F(MinimapPanel, OwnerGoneWithoutRemovalTakesItsIconAlong) {
    SceneObject& owner = world.marker("Crate", {3.0f, 0.0f, 3.0f});
    // Registered directly, without a MakeMapObject on the owner, so no component of the owner
    // takes the entry out. The controller has to notice by itself that the owner is gone.
    MiniMapController::RegisterMapObject(owner, *iconTemplate);
    world.step(1.1f);
    Ref<SceneObject> icon = iconOf(owner);
    ASSERT_TRUE(icon);
    world.engine.destroy(owner);
    world.frames(2);
    EXPECT_TRUE(MiniMapController::mapObjects.empty());
    EXPECT_FALSE(icon);
}

// Owners made before the panel are destroyed first when the scene goes: removing their icons then must not
// touch objects that are already gone.
TEST(MinimapTeardown, OwnersOlderThanThePanelGoWithTheScene) {
    // Held by pointer so that the test can tear the world down midway and still inspect the static
    // list afterwards.
    auto world = std::make_unique<TestWorld>(WorldOptions{.player = false, .hud = false});
    SceneObject& owner = world->marker("Bear", {1.0f, 0.0f, 1.0f});
    world->build([&] {
        SceneObject& panel = world->container("MiniMapPanel");
        panel.add<RectTransform>();
        panel.add<MiniMapController>();
        SceneObject& icon = world->container("Icon", &panel);
        icon.add<Image>();
        icon.setActive(false);
        owner.add<MakeMapObject>().image = &icon;
    });
    // A template at the root too: its copies must not be roots the teardown walks after their owner.
    SceneObject& loose = world->container("LooseIcon");
    loose.add<Image>();
    loose.setActive(false);
    SceneObject& rock = world->marker("Rock", {2.0f, 0.0f, 2.0f});
    world->build([&] { rock.add<MakeMapObject>().image = &loose; });
    world->frames(2);
    // Both owners must be registered before the teardown, or the empty list at the end would prove
    // nothing.
    ASSERT_EQ(MiniMapController::mapObjects.size(), 2u);
    world.reset();
    EXPECT_TRUE(MiniMapController::mapObjects.empty());
}

TEST(DemoLevelDressing, FogAtStartAndTheMinimapShownWithPlay) {
    Log::setEcho(false);
    // The list is static and shared by the tests in this process, so entries left by an earlier
    // one are dropped before this engine starts.
    MiniMapController::mapObjects.clear();
    Engine engine;
    buildTestLevel(engine, shippedCatalog(), {.seed = 3});
    engine.runFor(0.1f);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode.get(), FogMode::exponentialSquared);
    ASSERT_TRUE(RenderSettings::skybox.get());
    ASSERT_TRUE(UIcontrol::Obj && UIcontrol::Obj->miniMapObj);
    SceneObject* panel = UIcontrol::Obj->miniMapObj.get();
    // Together with the first 0.1 s this makes 1.3 s, past the one second after which the
    // controller looks up the player.
    engine.runFor(1.2f); // the demo level starts play at once
    EXPECT_TRUE(panel->activeInHierarchy());
    auto* controller = panel->get<MiniMapController>();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->playerPos.get(), &playercontroller::Obj->object());
    ASSERT_TRUE(controller->mapCamera);
    ASSERT_TRUE(FollowPlayerCam::_instance);
    const Vec3 eye = engine.findWithTag("MainCamera")->transform().position();
    const Vec3 map = FollowPlayerCam::_instance->transform().position();
    // The map camera is compared with the main camera, which it follows, and not with the player.
    // Height is left out because the map camera keeps its own.
    EXPECT_NEAR(map.x, eye.x, 1e-3f);
    EXPECT_NEAR(map.z, eye.z, 1e-3f);
}

} // namespace
} // namespace zeph::test
