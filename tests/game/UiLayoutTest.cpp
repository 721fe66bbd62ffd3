// The builders' layout helper: elements land under their parent with their name where the place says, the
// texts and pictures let taps through, and a button's handler stops with the behaviour it calls.
#include "scenes/UiLayout.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace zeph::test {
namespace {

// Gives the button something to call whose effect can be read back: each press that gets through
// adds one to the count.
class Counter : public BehaviourOf<Counter> {
public:
    int clicks = 0;
    void Click() { ++clicks; }
};

class UiLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = &engine.createObject("Canvas");
        canvas->add<Canvas>();
    }

    // The layout keeps working on this engine, so the engine is declared first: members are built
    // in this order and torn down in reverse.
    Engine engine;
    UiLayout layout{engine};
    SceneObject* canvas = nullptr;
};

TEST_F(UiLayoutTest, AnElementIsMadeUnderItsParentWhereItsPlaceSays) {
    SceneObject& panel =
        layout.panel("Panel", *canvas, UiPlace::anchored({0.0f, 1.0f}, {120.0f, -45.0f}, {180.0f, 70.0f}),
                     false, "Backdrop", true);
    Text& text = layout.text("Label", panel, UiPlace::fill(), "0 / 7", 34);
    ASSERT_EQ(panel.parent(), canvas);
    ASSERT_EQ(text.object().parent(), &panel);
    EXPECT_EQ(text.object().name, "Label");

    const auto* rt = panel.get<RectTransform>();
    ASSERT_NE(rt, nullptr);
    // An anchored place pins both anchors to one point, here the parent's top-left corner. With no
    // stretch between them, the size delta is the size itself, 180 by 70, and the position is the
    // offset from that corner.
    EXPECT_EQ(rt->anchorMin, Vec2(0.0f, 1.0f));
    EXPECT_EQ(rt->anchorMax, Vec2(0.0f, 1.0f));
    EXPECT_EQ(rt->pivot, Vec2(0.5f));
    EXPECT_EQ(rt->sizeDelta, Vec2(180.0f, 70.0f));
    EXPECT_EQ(rt->anchoredPosition(), Vec2(120.0f, -45.0f));
    const auto* filled = text.object().get<RectTransform>();
    // A filling place puts the anchors on opposite corners instead, so a size delta of zero means
    // exactly as large as the parent.
    EXPECT_EQ(filled->anchorMin, Vec2(0.0f));
    EXPECT_EQ(filled->anchorMax, Vec2(1.0f));
    EXPECT_EQ(filled->sizeDelta, Vec2(0.0f));

    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(panel.get<Image>()->sprite, "Backdrop");
    EXPECT_TRUE(panel.get<Image>()->raycastTarget) << "a touchable backdrop stops taps";
    EXPECT_FALSE(text.raycastTarget);
    EXPECT_EQ(text.fontSize, 34);
    EXPECT_FALSE(layout.image("Icon", *canvas, UiPlace::fill(), "Icon").raycastTarget);
}

TEST_F(UiLayoutTest, PlacingAnElementAgainMovesItAndKeepsItsOneRectTransform) {
    SceneObject& o = layout.element("Moved", *canvas, UiPlace::fill());
    UiLayout::place(o, UiPlace::anchored(Vec2(1.0f), Vec2(-20.0f), Vec2(200.0f)));
    // The element has no children, so a count of one proves that the second placing changed the
    // transform it had and did not add another beside it.
    EXPECT_EQ(o.getAllInChildren<RectTransform>(true).size(), 1u);
    EXPECT_EQ(o.get<RectTransform>()->anchoredPosition(), Vec2(-20.0f));
    EXPECT_EQ(o.get<RectTransform>()->sizeDelta, Vec2(200.0f));
}

TEST_F(UiLayoutTest, AButtonCallsItsBehaviourWhileItLivesAndNothingAfter) {
    SceneObject& owner = engine.createObject("Owner");
    Counter& counter = owner.add<Counter>();
    SceneObject& button =
        layout.button("OkButton", *canvas, UiPlace::fill(), UiLayout::call(counter, &Counter::Click), "OK");
    SceneObject& plain = layout.button("PlainButton", *canvas, UiPlace::fill(), {});
    engine.runFrames(1);

    EXPECT_EQ(button.get<Image>()->sprite, "OkButton");
    SceneObject* label = button.find("OkButtonLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get<Text>()->text, "OK");
    EXPECT_EQ(plain.childCount(), 0) << "no label unless one is given";

    button.get<Button>()->press();
    EXPECT_EQ(counter.clicks, 1);
    plain.get<Button>()->press(); // no handler: nothing happens
    // The cast makes the null a pointer to a Counter method. The handler that comes back tests
    // false, like the empty one given to the plain button.
    EXPECT_FALSE(UiLayout::call(counter, static_cast<void (Counter::*)()>(nullptr)))
        << "no method, no handler";

    // The frame after the destroy lets the removal run its course before the press. From here on
    // the counter reference must not be read, so the last press checks no count: it passes by
    // getting through.
    engine.destroy(owner);
    engine.runFrames(1);
    button.get<Button>()->press(); // the counter is gone: the press must not reach it
}

} // namespace
} // namespace zeph::test
