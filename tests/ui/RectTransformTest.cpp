/*
 * Checks how rectangles are placed from anchors, pivot, anchored position and size, and how screen
 * points are turned back into local ones. Elements are laid out on a canvas designed for 1280x720,
 * the screen is resized, and the resulting pixel rectangles are compared with values worked out by
 * hand. The layout table is shared: one test goes through it on several screens, and another takes
 * one entry from it by index. Many checks read a rectangle right after changing a field, with no
 * frame between, so reading has to bring the layout up to date.
 */
#include "UiWorld.h"

#include "platform/render/Camera.h"

#include <cmath>
#include <functional>

using namespace zeph;
using namespace zeph::testing;

namespace {

class RectTransformTest : public UiWorld {};

// The scale is written out by hand and not computed, so the expected rectangles do not depend on
// the canvas code under test.
struct Screen {
    int width, height;
    float scale; // what a 1280x720 layout is scaled by, matching width and height equally
};

const Screen reference{1280, 720, 1.0f};
const Screen fullHd{1920, 1080, 1.5f};
const Screen squarish{800, 600, 0.7216878f}; // sqrt(800/1280 * 600/720)

// Where an element lands on a screen, given the screen's size and the canvas scale.
using Expected = std::function<Rect(float w, float h, float s)>;

// The name is also the name of the element, by which it is found again, so names in the table must
// differ.
struct LayoutCase {
    const char* name;
    Layout layout;
    Expected expected;
};

// Layout values come in the order anchor minimum, anchor maximum, pivot, anchored position, size.
// The entry at index 4 is used by another test, so new entries belong at the end.
const LayoutCase layoutCases[] = {
    {"centred",
     {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {0, 0}, {100, 50}},
     [](float w, float h, float s) {
         return Rect{w / 2 - 50 * s, h / 2 - 25 * s, 100 * s, 50 * s};
     }},
    {"bottom-left corner",
     {Vec2(0.0f), Vec2(0.0f), Vec2(0.0f), {10, 20}, {100, 50}},
     [](float, float, float s) {
         return Rect{10 * s, 20 * s, 100 * s, 50 * s};
     }},
    {"top-right corner",
     {Vec2(1.0f), Vec2(1.0f), Vec2(1.0f), {-10, -20}, {100, 50}},
     [](float w, float h, float s) {
         // The pivot is the top-right corner, so the offset and the size add up: 10 + 100 from the
         // right edge and 20 + 50 from the top.
         return Rect{w - 110 * s, h - 70 * s, 100 * s, 50 * s};
     }},
    {"stretched with margins",
     {Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), {0, 0}, {-40, -20}},
     [](float w, float h, float s) {
         // With anchors apart the size is added to the distance between them. -40 makes the
         // element 40 narrower than the canvas, and the centred pivot splits that into 20 on
         // either side.
         return Rect{20 * s, 10 * s, w - 40 * s, h - 20 * s};
     }},
    {"pivot at its bottom-right, like the stick",
     {{1, 0}, {1, 0}, {1, 0}, {-50, 50}, {200, 200}},
     [](float w, float, float s) {
         return Rect{w - 250 * s, 50 * s, 200 * s, 200 * s};
     }},
    {"bar along the top",
     {{0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 80}},
     [](float w, float h, float s) {
         // The top edge is 5 below the screen's, so the bottom edge is at 5 + 80 = 85. A size of 0
         // across means exactly the width between the anchors.
         return Rect{0, h - 85 * s, w, 80 * s};
     }},
    {"split anchors with the pivot on the left",
     {{0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0.5f}, {10, 0}, {0, 40}},
     [](float w, float h, float s) {
         // The anchors span half the width, and the offset counts from the left one because the
         // pivot is there. At 1280x720 this gives x 330, y 340, width 640, height 40.
         return Rect{0.25f * w + 10 * s, h / 2 - 20 * s, 0.5f * w, 40 * s};
     }},
};

} // namespace

TEST_F(RectTransformTest, TheCanvasScaleBlendsWidthAndHeightRatios) {
    struct Case {
        int w, h;
        float match, scale;
    };
    // The blend is a geometric mean, not an average: 2400x1080 has the ratios 1.875 and 1.5, and
    // at match 0.5 the scale is sqrt(1.875 * 1.5) = 1.6771. Match 0 takes the width ratio alone
    // and match 1 the height ratio.
    const Case cases[] = {
        {1280, 720, 0.5f, 1.0f},      {1920, 1080, 0.5f, 1.5f},    {640, 360, 0.5f, 0.5f},
        {800, 600, 0.5f, 0.7216878f}, {2400, 1080, 0.5f, 1.6771f}, {2400, 1080, 0.0f, 1.875f},
        {2400, 1080, 1.0f, 1.5f},
    };
    auto& c = *canvas("HUD").get<Canvas>();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + " match " + std::to_string(k.match));
        c.matchWidthOrHeight = k.match;
        resize(k.w, k.h);
        EXPECT_NEAR(c.scaleFactor(), k.scale, 1e-4f);
        // The canvas size is in layout units, so it grows or shrinks against the scale until the
        // product is the screen in pixels.
        EXPECT_NEAR(c.size().x * c.scaleFactor(), static_cast<float>(k.w), 1e-2f);
        EXPECT_NEAR(c.size().y * c.scaleFactor(), static_cast<float>(k.h), 1e-2f);
        // The canvas sits at the screen centre, scaled: world positions under it are pixels.
        EXPECT_NEAR(c.transform().position().x, k.w / 2.0f, 1e-3f);
        EXPECT_NEAR(c.transform().position().y, k.h / 2.0f, 1e-3f);
        EXPECT_NEAR(c.transform().lossyScale().x, k.scale, 1e-4f);
    }
}

TEST_F(RectTransformTest, ElementsLandByAnchorsAndPivotAndKeepTheirPlaceOnOtherScreens) {
    SceneObject& hud = canvas("HUD");
    for (const auto& c : layoutCases)
        element(c.name, hud, c.layout);

    // The reference screen comes round again at the end, to show that earlier sizes leave nothing
    // behind in the layout.
    for (const Screen& s : {reference, fullHd, squarish, reference}) {
        resize(s.width, s.height);
        for (const auto& c : layoutCases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(s.width) + "x" +
                         std::to_string(s.height));
            RectTransform& r = rt(*hud.find(c.name));
            expectRect(r.screenRect(), c.expected(float(s.width), float(s.height), s.scale));
            // A resize moves the pixels but must not write to the anchored position, which is in
            // canvas units.
            EXPECT_NEAR(r.anchoredPosition().x, c.layout.anchoredPosition.x, 1e-3f);
            EXPECT_NEAR(r.anchoredPosition().y, c.layout.anchoredPosition.y, 1e-3f);
        }
    }
}

TEST_F(RectTransformTest, CornersRunClockwiseFromTheBottomLeft) {
    SceneObject& hud = canvas("HUD");
    auto& r = rt(element("box", hud, {Vec2(0.0f), Vec2(0.0f), Vec2(0.0f), {10, 20}, {100, 50}}));
    // The order is bottom-left, top-left, top-right, bottom-right. Code that takes index 2 as the
    // corner opposite index 0 relies on it.
    auto corners = r.worldCorners();
    EXPECT_EQ(Vec2(corners[0]), Vec2(10, 20));
    EXPECT_EQ(Vec2(corners[1]), Vec2(10, 70));
    EXPECT_EQ(Vec2(corners[2]), Vec2(110, 70));
    EXPECT_EQ(Vec2(corners[3]), Vec2(110, 20));
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentsRectPivotAndScale) {
    SceneObject& hud = canvas("HUD");
    SceneObject& panel = element("panel", hud, {Vec2(0.0f), Vec2(0.0f), Vec2(0.0f), {100, 100}, {400, 200}});
    SceneObject& badge = element("badge", panel, {Vec2(1.0f), Vec2(1.0f), Vec2(1.0f), {-10, -10}, {50, 50}});
    // The panel's top-right corner is at (500, 300). The badge's own top-right corner is 10 inside
    // it at (490, 290), and taking off its size of 50 gives (440, 240).
    expectRect(rt(badge).screenRect(), {440, 240, 50, 50});

    panel.transform().setLocalScale({2, 2, 1}); // about the panel's pivot, its bottom-left corner
    // The panel's corner moves to (900, 500) and the margin doubles to 20, so the badge ends at
    // (880, 480) and starts 100 before that.
    expectRect(rt(badge).screenRect(), {780, 380, 100, 100});

    panel.transform().setLocalScale({1, 1, 1});
    badge.transform().setLocalScale({0.5f, 0.5f, 1}); // about its own pivot, its top-right corner
    // The corner at (490, 290) stays put while the size halves to 25, hence 465 and 265.
    expectRect(rt(badge).screenRect(), {465, 265, 25, 25});

    resize(fullHd.width, fullHd.height);
    expectRect(rt(badge).screenRect(), {465 * 1.5f, 265 * 1.5f, 25 * 1.5f, 25 * 1.5f});
}

TEST_F(RectTransformTest, TheTransformsLocalPositionIsTheAnchoredPositionPlusTheAnchorPoint) {
    SceneObject& hud = canvas("HUD");
    SceneObject& box = element("box", hud, {Vec2(0.0f), Vec2(0.0f), Vec2(0.5f), {100, 60}, {40, 40}});
    RectTransform& r = rt(box);
    // Relative to the canvas centre (640, 360), in canvas units.
    EXPECT_EQ(Vec2(box.transform().localPosition()), Vec2(100 - 640, 60 - 360));

    // A tween moving local x moves the anchored position and the element by as much.
    Vec3 p = box.transform().localPosition();
    box.transform().setLocalPosition({p.x + 30, p.y, p.z});
    // Writing the local position is carried back into the anchored position: 100 + 30 = 130. With
    // the centred pivot and a size of 40 the rectangle starts at 110.
    EXPECT_EQ(r.anchoredPosition(), Vec2(130, 60));
    expectRect(r.screenRect(), {110, 40, 40, 40});

    r.setAnchoredPosition({0, 0});
    EXPECT_EQ(Vec2(box.transform().localPosition()), Vec2(-640, -360));
    expectRect(r.screenRect(), {-20, -20, 40, 40});
}

TEST_F(RectTransformTest, ChangingAnchorsKeepsTheAnchoredPosition) {
    SceneObject& hud = canvas("HUD");
    RectTransform& r = rt(element("box", hud, {Vec2(0.0f), Vec2(0.0f), Vec2(0.0f), {10, 10}, {50, 50}}));
    expectRect(r.screenRect(), {10, 10, 50, 50});
    r.anchorMin = r.anchorMax = Vec2(1.0f);
    // The offset of 10 now counts from the top-right corner, so the box lies just off the screen
    // at 1280 + 10 and 720 + 10.
    expectRect(r.screenRect(), {1290, 730, 50, 50});
    EXPECT_EQ(r.anchoredPosition(), Vec2(10, 10));

    // Also when nothing but a frame's layout pass reads it.
    r.anchorMin = r.anchorMax = Vec2(0.5f);
    frame();
    // The anchor point is now the canvas centre, which is also the origin of local positions, so
    // the two are equal.
    EXPECT_EQ(Vec2(r.transform().localPosition()), Vec2(10, 10));
}

TEST_F(RectTransformTest, AParentsNewSizeMovesChildrenAnchoredToItsEdges) {
    SceneObject& hud = canvas("HUD");
    SceneObject& panel = element("panel", hud, {Vec2(0.0f), Vec2(0.0f), Vec2(0.0f), {0, 0}, {200, 100}});
    RectTransform& tag = rt(element("tag", panel, {{1, 0}, {1, 0}, {1, 0}, {-5, 5}, {20, 20}}));
    expectRect(tag.screenRect(), {175, 5, 20, 20});
    // The tag hangs on the panel's right edge: 300 - 5 - 20 = 275. Writing the panel's field alone
    // is enough to move the child on the next read.
    rt(panel).sizeDelta = {300, 100};
    expectRect(tag.screenRect(), {275, 5, 20, 20});
    rt(panel).setSize({250, 150});
    // Both anchors of the panel are at one point, so its size and its size delta are the same.
    EXPECT_EQ(rt(panel).sizeDelta, Vec2(250, 150));
    expectRect(tag.screenRect(), {225, 5, 20, 20});
}

TEST_F(RectTransformTest, ReparentingKeepsTheElementWhereItWas) {
    SceneObject& hud = canvas("HUD");
    SceneObject& panel = element("panel", hud, {Vec2(0.0f), Vec2(0.0f), Vec2(0.0f), {300, 200}, {400, 300}});
    SceneObject& box = element("box", hud, {Vec2(0.0f), Vec2(0.0f), Vec2(0.5f), {500, 400}, {40, 40}});
    box.setParent(&panel);
    frame();
    // The box stays centred on (500, 400). Measured from the panel's corner at (300, 200), that
    // centre becomes (200, 200).
    expectRect(rt(box).screenRect(), {480, 380, 40, 40});
    EXPECT_EQ(rt(box).anchoredPosition(), Vec2(200, 200)); // now from the panel's bottom-left corner
}

TEST_F(RectTransformTest, ScreenPointsBecomeLocalPointsOfTheRectangle) {
    SceneObject& hud = canvas("HUD");
    // The stick's background: pivot at its bottom-right corner.
    RectTransform& stick = rt(element("JoystickBg", hud, layoutCases[4].layout));
    for (const Screen& s : {reference, fullHd, squarish}) {
        resize(s.width, s.height);
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        float w = float(s.width);
        Vec2 local;
        ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(
            stick, {w - 150 * s.scale, 150 * s.scale}, nullptr, local));
        // The pivot is 50 units from the right and bottom edges and the point 150, so the point is
        // 100 to its left and 100 above. The answer is in layout units and thus the same on each
        // screen.
        EXPECT_NEAR(local.x, -100, 1e-2f);
        EXPECT_NEAR(local.y, 100, 1e-2f);
        ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(stick, {w - 50 * s.scale, 50 * s.scale},
                                                                      nullptr, local));
        EXPECT_NEAR(local.x, 0, 1e-2f);
        EXPECT_NEAR(local.y, 0, 1e-2f);
        // Far outside still converts; it is only not contained.
        ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(stick, {0, 0}, nullptr, local));
        // The distance from the pivot to the left screen edge in pixels, divided by the scale. On
        // the reference screen it is -1230.
        EXPECT_NEAR(local.x, -(w - 50 * s.scale) / s.scale, 1e-2f);
        EXPECT_FALSE(RectTransform::rectangleContainsScreenPoint(stick, {0, 0}));
        EXPECT_TRUE(RectTransform::rectangleContainsScreenPoint(stick, {w - 150 * s.scale, 150 * s.scale}));
    }
}

TEST_F(RectTransformTest, ARotatedElementIsHitAlongItsTurnedSides) {
    SceneObject& hud = canvas("HUD");
    SceneObject& bar = element("bar", hud, {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {0, 0}, {200, 100}});
    RectTransform& r = rt(bar);
    // Unturned, the bar covers x 540 to 740 and y 310 to 410. Turned by 90 degrees it covers x 590
    // to 690 and y 260 to 460, so the two points swap their answers.
    EXPECT_TRUE(RectTransform::rectangleContainsScreenPoint(r, {720, 360}));
    EXPECT_FALSE(RectTransform::rectangleContainsScreenPoint(r, {640, 440}));
    bar.transform().setLocalEulerAngles({0, 0, 90});
    EXPECT_FALSE(RectTransform::rectangleContainsScreenPoint(r, {720, 360}));
    EXPECT_TRUE(RectTransform::rectangleContainsScreenPoint(r, {640, 440}));
}

TEST_F(RectTransformTest, AnElementScaledToNothingHasNoLocalPoints) {
    SceneObject& hud = canvas("HUD");
    SceneObject& box = element("box", hud);
    box.transform().setLocalScale({0, 0, 1});
    // Values that no conversion here would give, to show that a failed call leaves the output
    // untouched.
    Vec2 local{7, 7};
    EXPECT_FALSE(RectTransform::screenPointToLocalPointInRectangle(rt(box), {640, 360}, nullptr, local));
    EXPECT_EQ(local, Vec2(7, 7));
    EXPECT_FALSE(RectTransform::rectangleContainsScreenPoint(rt(box), {640, 360}));
}

TEST_F(RectTransformTest, WithACameraThePointIsCastIntoTheScene) {
    SceneObject& eye = engine.createObject("eye");
    Camera& cam = eye.add<Camera>();
    cam.fieldOfView = 60.0f;
    // A 20x20 panel standing 10 m in front of the camera.
    SceneObject& board = engine.createObject("board");
    RectTransform& r = board.add<RectTransform>();
    r.sizeDelta = {20, 20};
    board.transform().setPosition({0, 0, 10});

    // The field of view is the vertical one. Half of 60 degrees at a distance of 10 gives about
    // 5.77 from the middle to the top edge of the view, and the aspect ratio widens that to about
    // 10.26 sideways.
    const float halfHeight = 10.0f * std::tan(glm::radians(30.0f));
    struct Case {
        Vec2 screen, local;
    };
    const Case cases[] = {
        {{640, 360}, {0, 0}},
        {{640, 720}, {0, halfHeight}},
        {{1280, 360}, {halfHeight * 1280.0f / 720.0f, 0}},
        {{0, 0}, {-halfHeight * 1280.0f / 720.0f, -halfHeight}},
    };
    // The last case lands about 10.26 to the left, past the panel's half width of 10. It still
    // converts, because the ray is met with the panel's plane and not its outline.
    for (const Case& c : cases) {
        Vec2 local;
        ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(r, c.screen, &cam, local));
        EXPECT_NEAR(local.x, c.local.x, 1e-3f);
        EXPECT_NEAR(local.y, c.local.y, 1e-3f);
    }
    eye.transform().setEulerAngles({0, 180, 0}); // looking away
    Vec2 local;
    EXPECT_FALSE(RectTransform::screenPointToLocalPointInRectangle(r, {640, 360}, &cam, local));
}
