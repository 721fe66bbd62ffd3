/*
 * Checks a slider both ways: values set from code or by a finger, and the fill and handle that
 * show them. The fixture builds a slider with its parts on a canvas and records the values its
 * change listener receives. Touches are turned into a fraction of the slider's length, then into a
 * value in its range, rounded when whole numbers are asked for. Range changes can notify too, so
 * tests clear the record after setting up and before the step they check.
 */
#include "UiWorld.h"

#include "platform/ui/Slider.h"

#include <vector>

using namespace zeph;
using namespace zeph::testing;

namespace {

class SliderTest : public UiWorld {
protected:
    // A horizontal slider 400 wide from x 440 to 840 at y 360: background, fill area with its fill,
    // handle area with its handle, as a scene would lay it out.
    SliderTest() : hud(canvas("Settings")) {
        SceneObject& o = imageAt("Sensitivity", hud, {640, 360}, {400, 40});
        slider = &o.add<Slider>();
        // Fills the parent with no margins, so both areas have the slider's own rectangle and
        // their fractions can be read as positions along it.
        const Layout stretch{Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), {0, 0}, {0, 0}};
        SceneObject& fillArea = element("Fill Area", o, stretch);
        fill = &element("Fill", fillArea, stretch).add<Image>();
        SceneObject& handleArea = element("Handle Slide Area", o, stretch);
        // Height 0 is no mistake: the slider spreads the handle's anchors from bottom to top, and
        // the handle takes its height from them.
        handle = &element("Handle", handleArea, {Vec2(0.0f), Vec2(0.0f), Vec2(0.5f), {0, 0}, {20, 0}});
        handle->add<Image>();
        slider->fillRect = fill->rectTransform();
        slider->handleRect = handle->get<RectTransform>();
        slider->onValueChanged.addListener([this](float v) { changes.push_back(v); });
    }

    SceneObject& hud;
    Slider* slider = nullptr;
    Image* fill = nullptr;
    SceneObject* handle = nullptr;
    std::vector<float> changes;
};

} // namespace

TEST_F(SliderTest, SetValueKeepsTheValueInRangeAndWholeAndNotifiesChanges) {
    struct Case {
        float min, max;
        bool whole;
        float set, value;
    };
    // The range may run backwards: from 10 to 0, 7 is kept and 11 is held at 10. With whole
    // numbers 3.2 goes to 3 and 3.6 to 4.
    const Case cases[] = {
        {0, 10, false, 3.2f, 3.2f}, {0, 10, false, -4, 0},  {0, 10, false, 12, 10},
        {0, 10, true, 3.2f, 3},     {0, 10, true, 3.6f, 4}, {2, 5, true, 0, 2},
        {10, 0, false, 7, 7},       {10, 0, false, 11, 10}, {-1, 1, false, 0.25f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("set " + std::to_string(c.set) + " in " + std::to_string(c.min) + ".." +
                     std::to_string(c.max));
        slider->setMinValue(c.min);
        slider->setMaxValue(c.max);
        slider->setWholeNumbers(c.whole);
        changes.clear();
        // Read after the range is set, because a new range may already have moved the value left
        // by the previous case.
        float before = slider->value();
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.value);
        if (c.value != before)
            EXPECT_EQ(changes, (std::vector<float>{c.value}));
        else
            EXPECT_TRUE(changes.empty());
    }
}

TEST_F(SliderTest, NarrowingTheRangeMovesTheValueAndSaysSo) {
    slider->setMaxValue(10);
    slider->setValue(8);
    changes.clear();
    // The value 8 no longer fits and is pulled down to 5, which is reported as if it had been set.
    slider->setMaxValue(5);
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_EQ(changes, (std::vector<float>{5}));
    slider->setValueWithoutNotify(2);
    EXPECT_FLOAT_EQ(slider->value(), 2);
    EXPECT_EQ(changes.size(), 1u);
    slider->setValue(2);
    EXPECT_EQ(changes.size(), 1u); // no change, no call
}

TEST_F(SliderTest, AFingerSetsTheValueWhereItPressesAndDrags) {
    slider->setMaxValue(10);
    slider->setWholeNumbers(true);
    changes.clear();
    script.touch(0, TouchPhase::began, {560, 360}).nextFrame();  // 30 % along
    script.touch(0, TouchPhase::moved, {790, 300}).nextFrame();  // 87.5 %, below the slider: still its drag
    script.touch(0, TouchPhase::moved, {1200, 300}).nextFrame(); // past the end
    script.touch(0, TouchPhase::ended, {1200, 300});
    frame();
    // (560 - 440) / 400 is 0.3, which gives 3 of 10. The next touch gives 8.75, rounded to 9, and
    // the last is held at the end of the range.
    EXPECT_FLOAT_EQ(slider->value(), 3);
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 9);
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 10);
    frame();
    // The release adds no entry, as it does not change the value.
    EXPECT_EQ(changes, (std::vector<float>{3, 9, 10}));
}

TEST_F(SliderTest, FillAndHandleShowTheValue) {
    slider->setMaxValue(4);
    slider->setValue(1);
    RectTransform& fillRect = *fill->rectTransform();
    EXPECT_EQ(fillRect.anchorMin, Vec2(0, 0));
    EXPECT_EQ(fillRect.anchorMax, Vec2(0.25f, 1));
    RectTransform& handleRect = *handle->get<RectTransform>();
    EXPECT_EQ(handleRect.anchorMin, Vec2(0.25f, 0));
    EXPECT_EQ(handleRect.anchorMax, Vec2(0.25f, 1));
    // A quarter of 400 makes the fill 100 wide. The handle is centred on that point, 540, and
    // being 20 wide starts at 530.
    expectRect(fillRect.screenRect(), {440, 340, 100, 40});
    expectRect(handleRect.screenRect(), {530, 340, 20, 40});

    slider->direction = Slider::Direction::rightToLeft;
    slider->setValue(3);
    // Three quarters are filled, counted from the right, so the fill starts at 0.25 and ends at 1.
    EXPECT_EQ(fillRect.anchorMin, Vec2(0.25f, 0));
    EXPECT_EQ(fillRect.anchorMax, Vec2(1, 1));
}

TEST_F(SliderTest, AVerticalSliderFollowsTheFingersHeight) {
    slider->direction = Slider::Direction::bottomToTop;
    rt(slider->object()).sizeDelta = {40, 400}; // from y 160 to 560
    script.touch(0, TouchPhase::began, {640, 260});
    frame();
    // (260 - 160) / 400 is 0.25. The range is still 0 to 1 here, so the value and the normalized
    // value agree.
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    EXPECT_NEAR(slider->normalizedValue(), 0.25f, 1e-4f);
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresTheFinger) {
    slider->interactable = false;
    // Both touches lie on the slider, so it is the flag and not the position that keeps the value
    // at 0.
    script.touch(0, TouchPhase::began, {700, 360}).nextFrame().touch(0, TouchPhase::moved, {800, 360});
    frames(2);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_TRUE(changes.empty());
}
