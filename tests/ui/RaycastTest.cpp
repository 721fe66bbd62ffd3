/*
 * Checks which elements lie under a screen point and in what order, topmost first. A test builds
 * canvases and images, runs a frame, then compares the names of the hits with a list. The order
 * depends on canvas sort order, place among siblings and depth in the hierarchy, while flags,
 * disabled components and canvas groups take elements out. Several checks change something and
 * query again with no frame between, so a query has to see the present state.
 */
#include "UiWorld.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

#include <vector>

using namespace zeph;
using namespace zeph::testing;

namespace {

class RaycastTest : public UiWorld {
protected:
    // Keeps the order of the hits, so comparing with a list checks the stacking as well as the set
    // of elements.
    std::vector<std::string> namesAt(Vec2 point) {
        std::vector<std::string> out;
        for (const auto& hit : EventSystem::get().raycastAll(point))
            out.push_back(hit.object->name);
        return out;
    }
    using Names = std::vector<std::string>;
};

const Vec2 centre{640, 360};

} // namespace

TEST_F(RaycastTest, TheTopmostIsOnTheHigherCanvasThenTheLaterSiblingThenTheChild) {
    SceneObject& top = canvas("Top", 5);
    imageAt("TopBadge", top, centre);
    SceneObject& low = canvas("Low", 0);
    SceneObject& panel = imageAt("Panel", low, centre, {600, 400});
    imageAt("Icon", panel, Vec2(300, 200)); // the middle of the panel
    imageAt("Overlay", low, centre);
    imageAt("Corner", low, {50, 50});
    frame();

    // Overlay comes before Icon because it is a later sibling of the whole panel, children
    // included. Being a child only puts Icon above Panel itself.
    EXPECT_EQ(namesAt(centre), (Names{"TopBadge", "Overlay", "Icon", "Panel"}));
    EXPECT_EQ(namesAt({400, 200}), (Names{"Panel"}));
    EXPECT_EQ(namesAt({50, 50}), (Names{"Corner"}));
    EXPECT_TRUE(namesAt({1200, 700}).empty());

    // Drawing runs the other way: what is hit first is drawn last.
    std::vector<std::string> drawn;
    for (Graphic* g : EventSystem::get().drawOrder())
        drawn.push_back(g->object().name);
    EXPECT_EQ(drawn, (Names{"Panel", "Icon", "Overlay", "Corner", "TopBadge"}));
}

TEST_F(RaycastTest, AmongEqualSortOrdersTheLaterRootIsOnTop) {
    imageAt("First", canvas("A"), centre);
    imageAt("Second", canvas("B"), centre);
    // Canvases side by side under one plain root go by their order as siblings.
    SceneObject& ui = engine.createObject("UI");
    SceneObject& back = engine.createObject("Back", &ui);
    SceneObject& front = engine.createObject("Front", &ui);
    // The canvas components are added in the opposite order to the siblings, so the result shows
    // that the order of adding them does not count. Front is on top as the later child.
    front.add<Canvas>();
    back.add<Canvas>();
    imageAt("OnFront", front, centre);
    imageAt("OnBack", back, centre);
    frame();
    EXPECT_EQ(namesAt(centre), (Names{"OnFront", "OnBack", "Second", "First"}));
}

TEST_F(RaycastTest, OnlyActiveEnabledTargetsUnderAnEnabledCanvasAreHit) {
    SceneObject& hud = canvas("HUD");
    imageAt("Shown", hud, centre);
    imageAt("NoTarget", hud, centre).get<Image>()->raycastTarget = false;
    imageAt("Hidden", hud, centre).setActive(false);
    imageAt("Disabled", hud, centre).get<Image>()->setEnabled(false);
    // Text is a graphic and can be hit like an image. The element without a graphic is larger and
    // comes later, yet it is not hit.
    SceneObject& label = element("Label", hud, {Vec2(0.0f), Vec2(0.0f), Vec2(0.5f), centre, {100, 30}});
    label.add<Text>("Level No : 3");
    element("NoGraphic", hud, {Vec2(0.0f), Vec2(0.0f), Vec2(0.5f), centre, {500, 500}});
    // Sort order 9 would put its image on top of the others if the canvas were enabled.
    SceneObject& off = canvas("Off", 9);
    imageAt("OnOffCanvas", off, centre);
    off.get<Canvas>()->setEnabled(false);
    frame();

    EXPECT_EQ(namesAt(centre), (Names{"Label", "Shown"}));
}

TEST_F(RaycastTest, ACanvasGroupThatDoesNotBlockRaycastsHidesItsBranch) {
    SceneObject& hud = canvas("HUD");
    SceneObject& panel = imageAt("Panel", hud, centre, {600, 400});
    SceneObject& icon = imageAt("Icon", panel, Vec2(300, 200));
    imageAt("Badge", icon, Vec2(50, 50));
    imageAt("Overlay", hud, centre);
    auto& group = panel.add<CanvasGroup>();
    // Set on the panel, this takes the icon and the badge below it out too. Overlay is a sibling
    // and stays.
    group.blocksRaycasts = false;
    frame();
    EXPECT_EQ(namesAt(centre), (Names{"Overlay"}));

    // A group that ignores its parents lets its own branch be hit again.
    auto& own = icon.add<CanvasGroup>();
    own.ignoreParentGroups = true;
    EXPECT_EQ(namesAt(centre), (Names{"Overlay", "Badge", "Icon"}));

    // A disabled group does nothing.
    own.ignoreParentGroups = false;
    group.setEnabled(false);
    EXPECT_EQ(namesAt(centre), (Names{"Overlay", "Badge", "Icon", "Panel"}));
}

TEST_F(RaycastTest, HitsFollowTheScreenSize) {
    SceneObject& hud = canvas("HUD");
    imageAt("TopRight", hud, {1230, 670});
    frame();
    EXPECT_EQ(namesAt({1230, 670}), (Names{"TopRight"}));
    // On a 1920x1080 screen the whole layout is 1.5 times larger.
    resize(1920, 1080);
    // On the larger screen this pixel corresponds to the layout point (820, 447), far from the
    // image.
    EXPECT_TRUE(namesAt({1230, 670}).empty());
    EXPECT_EQ(namesAt({1845, 1005}), (Names{"TopRight"}));
}

TEST_F(RaycastTest, AnElementMovedByItsTransformIsHitWhereItIsNow) {
    SceneObject& hud = canvas("HUD");
    SceneObject& help = imageAt("Help", hud, centre);
    frame();
    Vec3 p = help.transform().localPosition();
    help.transform().setLocalPosition({p.x - 1000, p.y, p.z}); // slid off screen
    EXPECT_TRUE(namesAt(centre).empty());
    // The scale goes to zero before the element moves back, so the next miss is due to the scale
    // alone.
    help.transform().setLocalScale({0, 0, 1});
    help.transform().setLocalPosition(p);
    EXPECT_TRUE(namesAt(centre).empty()); // scaled to nothing
    help.transform().setLocalScale({1, 1, 1});
    EXPECT_EQ(namesAt(centre), (Names{"Help"}));
}
