// The interface motion components on a menu canvas.
#include "menu/motion/ButtonAnimation.h"
#include "menu/motion/ButtonClickEffect.h"
#include "menu/motion/Buttonanim.h"
#include "menu/motion/Canvashandler.h"
#include "menu/motion/CrossFade.h"
#include "menu/motion/CrossFadeLogo.h"
#include "menu/motion/DestroyAfter.h"
#include "menu/motion/Disableit.h"
#include "menu/motion/MoveMe.h"
#include "menu/motion/PingPong.h"
#include "menu/motion/RandomButtonsTween.h"
#include "menu/motion/ScaleMe.h"
#include "platform/core/Random.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "ui/UiWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace zeph;
using namespace zeph::testing;

namespace {

// Shared ground for the motion tests: a test builds elements under `screen`, adds one component,
// then steps the engine with `show` and `run` and compares local positions, scales or alphas with
// the values expected at that moment.
class MotionTest : public UiWorld {
protected:
    MotionTest() { screen = &canvas("Canvas"); }

    // A page with `count` buttons in a column, 100 units apart, under it; hidden when `shown` is false.
    SceneObject& page(int count, std::vector<SceneObject*>& buttons, bool shown = true) {
        SceneObject& p = element("Page", *screen);
        // Buttons go into the caller's vector in order, so index i is the button at y = 600 - 100
        // * i; the third one, for instance, sits at 400.
        for (int i = 0; i < count; ++i)
            buttons.push_back(&imageAt("Button" + std::to_string(i), p, {640.0f, 600.0f - 100.0f * i}));
        // The page is hidden only after its buttons exist, and no frame is run here. A component
        // added to a hidden page can be set up at leisure and gets its first showing from `show`.
        p.setActive(shown);
        return p;
    }
    // One hidden picture on a shown page, for a component to be added to before it is shown.
    SceneObject& hiddenPicture() {
        // The vector holds plain pointers and may go out of scope; the picture belongs to the
        // scene, so the returned reference outlives it.
        std::vector<SceneObject*> buttons;
        page(1, buttons);
        buttons[0]->setActive(false);
        return *buttons[0];
    }
    // Order and null entries are kept, so a list can be given a gap on purpose.
    static std::vector<Ref<SceneObject>> refs(const std::vector<SceneObject*>& objects) {
        return {objects.begin(), objects.end()};
    }
    static Vec3 local(SceneObject* o) { return o->transform().localPosition(); }
    static Vec3 scale(SceneObject* o) { return o->transform().localScale(); }
    // Reads after this call see the state one frame after the switch. A test that needs the state
    // before any frame has passed calls `setActive` itself.
    void show(SceneObject& o, bool shown) {
        o.setActive(shown);
        frame();
    }
    // The seconds are real time, so a run at time scale 0 still carries unscaled tweens forward.
    void run(float seconds) { engine.runFor(seconds, frameTime); }

    SceneObject* screen = nullptr;
};

// Each axis is compared by itself, so a failure tells which one is off.
void expectVec(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- MoveMe ----

struct MoveMeCase {
    // `name` becomes the suffix of the test name. `axis` matters only to the sliding cases, as
    // `atStart` looks at the scale of a growing element before it gets to the axis.
    const char* name;
    MoveMe::TweenType type;
    MoveMe::MoveAxis axis;
};

// Each TEST_P below runs once for a slide on X, once for a slide on Y and once for growth.
class MoveMeTest : public MotionTest, public ::testing::WithParamInterface<MoveMeCase> {
protected:
    MoveMe& moveMe(SceneObject& p, const std::vector<SceneObject*>& buttons, bool withGroup = true) {
        // On a page that is already shown the entrance begins without a further frame, so the
        // component is added and filled in within one build block. The first showing can then be
        // checked straight after this returns.
        engine.beginBuild();
        if (withGroup) p.add<CanvasGroup>();
        auto& m = p.add<MoveMe>();
        m.tweenTypee = GetParam().type;
        m.axis = GetParam().axis;
        m.x = -900;
        m.y = -500;
        m.time = 0.3f;
        m.easetype = Ease::easeOutBack;
        m.button = refs(buttons);
        engine.endBuild();
        return m;
    }
    // Whether an element is held at the entrance's start, not yet on its way.
    bool atStart(SceneObject* o, const Vec3& rest) const {
        // The comparisons are exact because an element waiting for its turn holds the very value
        // it was given. The test on `rest` keeps an element whose home equals the start value from
        // counting as held for ever.
        if (GetParam().type == MoveMe::TweenType::scalable) return o->transform().localScale().x == 0.0f;
        return GetParam().axis == MoveMe::MoveAxis::X ? local(o).x == -900.0f && rest.x != -900.0f
                                                      : local(o).y == -500.0f && rest.y != -500.0f;
    }
    // Game seconds from the showing at which each element leaves its start, frame by frame.
    std::vector<float> departures(const std::vector<SceneObject*>& buttons, const std::vector<Vec3>& rest) {
        // -1 stands for "has not left yet". Only the first frame away from the start is recorded,
        // and an element that stays put keeps -1, which fails the caller's check on the times.
        std::vector<float> left(buttons.size(), -1.0f);
        const double shownAt = engine.time();
        // The frames have to take the clock past one second, which the caller asserts before it
        // reads the final alpha.
        for (int f = 0; f < 90; ++f) {
            frame();
            for (std::size_t i = 0; i < buttons.size(); ++i)
                if (left[i] < 0.0f && !atStart(buttons[i], rest[i]))
                    left[i] = static_cast<float>(engine.time() - shownAt);
        }
        return left;
    }
};

// Both showings go through the same checks: transparent and held at the start, leaving in turn,
// opaque, and home at full size.
TEST_P(MoveMeTest, FourElementsLeaveOneFifthOfASecondApartAndTheSetIsOpaqueAfterASecond) {
    std::vector<SceneObject*> buttons;
    SceneObject& p = page(4, buttons);
    std::vector<Vec3> rest;
    for (auto* b : buttons)
        rest.push_back(local(b));
    MoveMe& m = moveMe(p, buttons);
    // The very first showing: the page was created shown.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing == 0 ? "first showing" : "second showing");
        ASSERT_TRUE(m.canvasGroup);
        EXPECT_FLOAT_EQ(m.canvasGroup->alpha, 0.0f);
        for (std::size_t i = 0; i < buttons.size(); ++i)
            EXPECT_TRUE(atStart(buttons[i], rest[i])) << i;
        const double shownAt = engine.time();
        const std::vector<float> left = departures(buttons, rest);
        // With four buttons the expected times are 0.2, 0.4, 0.6 and 0.8 s. A departure is noticed
        // only at the end of a frame, hence the tolerance of one and a half frames.
        for (std::size_t i = 0; i < buttons.size(); ++i)
            EXPECT_NEAR(left[i], 0.2f * static_cast<float>(i + 1), 1.5f * frameTime) << i;
        ASSERT_GE(engine.time() - shownAt, 1.0);
        EXPECT_FLOAT_EQ(m.canvasGroup->alpha, 1.0f);
        // The last button leaves at 0.8 s and needs 0.3 s, so it arrives at about 1.1 s. At least
        // 1.5 s have passed after this run.
        run(0.5f);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            expectVec(local(buttons[i]), rest[i]);
            expectVec(scale(buttons[i]), Vec3(1.0f));
        }
        show(p, false);
        // `setActive` is used instead of `show` because the next pass checks the start state
        // before a frame has moved it.
        p.setActive(true);
    }
}

TEST_P(MoveMeTest, TheSetIsStillFadingJustBeforeTheSecondIsOver) {
    std::vector<SceneObject*> buttons;
    SceneObject& p = page(2, buttons);
    MoveMe& m = moveMe(p, buttons);
    // The bounds leave room around 0.9, where an even fade over one second would stand at this
    // time.
    run(0.9f);
    EXPECT_GT(m.canvasGroup->alpha, 0.8f);
    EXPECT_LT(m.canvasGroup->alpha, 1.0f);
}

TEST_P(MoveMeTest, ShowingAgainMidEntranceEndsAtTheSameRestPlaces) {
    std::vector<SceneObject*> buttons;
    SceneObject& p = page(3, buttons);
    std::vector<Vec3> rest;
    for (auto* b : buttons)
        rest.push_back(local(b));
    moveMe(p, buttons);
    // Hidden and shown again three times, each time with the buttons on their way in.
    for (float at : {0.45f, 0.3f, 0.55f}) {
        // Departures are due at 0.2, 0.4 and 0.6 s and take 0.3 s each. Hiding at 0.45 s catches
        // two buttons in motion and one waiting, at 0.3 s one in motion and two waiting, and at
        // 0.55 s the first one home and the second in motion. A rest place read again at such a
        // moment would be wrong.
        run(at);
        show(p, false);
        show(p, true);
    }
    // The last entrance ends at about 0.9 s, so a tween still found after two seconds would be
    // left over from an earlier showing.
    run(2.0f);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        expectVec(local(buttons[i]), rest[i]);
        expectVec(scale(buttons[i]), Vec3(1.0f));
        EXPECT_FALSE(Tween::isTweening(*buttons[i])) << "the old entrances ended";
    }
}

TEST_P(MoveMeTest, APageWithoutAGroupOrWithMissingButtonsStillEnters) {
    std::vector<SceneObject*> buttons;
    SceneObject& p = page(2, buttons, false);
    const Vec3 rest = local(buttons[1]);
    // The first slot is empty and there is no group to fade. The second button must still come
    // home, so an empty slot may not end the pass over the list.
    MoveMe& m = moveMe(p, {nullptr, buttons[1]}, false);
    show(p, true);
    EXPECT_FALSE(m.canvasGroup);
    run(1.5f);
    expectVec(local(buttons[1]), rest);

    std::vector<SceneObject*> none;
    SceneObject& empty = page(0, none, false);
    // With no buttons at all there is nothing to compare; the test only needs the showing, the
    // hiding and the time after them to run through.
    moveMe(empty, none);
    show(empty, true);
    show(empty, false);
    run(0.5f);
}

// The last argument names each instance after its case. GoogleTest requires these names to be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Entrances, MoveMeTest,
    ::testing::Values(MoveMeCase{"SlideOnX", MoveMe::TweenType::movable, MoveMe::MoveAxis::X},
                      MoveMeCase{"SlideOnY", MoveMe::TweenType::movable, MoveMe::MoveAxis::Y},
                      MoveMeCase{"Grow", MoveMe::TweenType::scalable, MoveMe::MoveAxis::X}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MotionTest, HidingASlideOnXPutsTheFirstButtonAtTheAxisAndTheNextShowingStillComesHome) {
    std::vector<SceneObject*> buttons;
    SceneObject& p = page(2, buttons);
    const Vec3 rest = local(buttons[0]);
    engine.beginBuild();
    auto& m = p.add<MoveMe>();
    m.tweenTypee = MoveMe::TweenType::movable;
    m.axis = MoveMe::MoveAxis::X;
    m.x = -900;
    // `y` differs from `x` on purpose: a slide on X does not travel along it, but the place
    // checked after hiding is built from it.
    m.y = 40;
    m.button = refs(buttons);
    engine.endBuild();
    run(1.5f);
    show(p, false);
    // Hiding leaves the first button at (0, y, 0), neither at the entrance's start nor at home.
    // The next showing therefore can't take the button's current place as its goal and has to use
    // the one it had before.
    expectVec(local(buttons[0]), Vec3(0.0f, 40.0f, 0.0f));
    show(p, true);
    run(1.5f);
    expectVec(local(buttons[0]), rest);
}

// ---- ScaleMe ----

TEST_F(MotionTest, ScaleMeGrowsTheButtonsInTurnAndHidingMidwayLeavesThemFullSizeNextTime) {
    std::vector<SceneObject*> buttons;
    SceneObject& p = page(3, buttons, false);
    // The page is hidden, so the list can be filled in after the component is added; the growth
    // begins with `show`.
    auto& s = p.add<ScaleMe>();
    s.buttons = refs(buttons);
    show(p, true);
    // Defaults: delays 0.2, 0.4, 0.6 s, each 0.5 s long.
    run(0.3f);
    // At 0.3 s the first button is 0.1 s into its growth, while the second still waits for 0.4 s
    // and the third for 0.6 s. Only x and y start from zero; z stays at 1.
    EXPECT_GT(scale(buttons[0]).x, 0.0f);
    EXPECT_FLOAT_EQ(scale(buttons[1]).x, 0.0f);
    EXPECT_FLOAT_EQ(scale(buttons[2]).y, 0.0f);
    EXPECT_FLOAT_EQ(scale(buttons[2]).z, 1.0f);
    show(p, false);
    for (auto* b : buttons)
        expectVec(scale(b), Vec3(1.0f));
    // This takes the clock past 0.4 and 0.6 s, when the other two buttons were due in the
    // interrupted showing. Growth that outlived the hiding would start here.
    run(0.5f);
    show(p, true);
    run(1.5f);
    for (auto* b : buttons)
        expectVec(scale(b), Vec3(1.0f));
}

// ---- PingPong ----

TEST_F(MotionTest, PingPongKeepsOnePulseHoweverOftenItIsShown) {
    std::vector<SceneObject*> buttons;
    SceneObject& p = page(1, buttons, false);
    SceneObject* b = buttons[0];
    auto& pulse = b->add<PingPong>();
    pulse.effectType = Ease::easeInOutSine;
    show(p, true);
    // The checks at 0.4 s and 0.6 s lie on either side of the half-second wait.
    run(0.4f);
    EXPECT_FALSE(pulse.isPulsing()) << "it starts half a second after showing";
    run(0.2f);
    EXPECT_TRUE(pulse.isPulsing());
    // Each of these showings lasts about one frame, far less than the wait, so four starts are cut
    // off while still pending. If they were kept, several pulses would be running after the next
    // full second.
    for (int i = 0; i < 4; ++i) {
        show(p, false);
        run(0.13f);
        show(p, true);
    }
    run(1.0f);
    EXPECT_EQ(TweenSystem::get().activeCount(), 1u);
    // Both seeds lie outside the pulse's range of 1 to 1.1, so the first sample replaces them.
    float largest = 0.0f;
    float smallest = 10.0f;
    for (int f = 0; f < 120; ++f) {
        frame();
        largest = std::max(largest, scale(b).x);
        smallest = std::min(smallest, scale(b).x);
    }
    EXPECT_LE(largest, 1.1f + 1e-3f);
    EXPECT_GT(largest, 1.05f);
    EXPECT_GE(smallest, 1.0f - 1e-3f);
    EXPECT_NEAR(scale(b).z, 1.0f, 1e-5f);
}

// ---- RandomButtonsTween ----

TEST_F(MotionTest, RandomButtonsPulseOneButtonAndHidingPutsItBackAtOne) {
    // With an empty list no index can be drawn: `randomNum` keeps its -1 and no tween is started.
    std::vector<SceneObject*> none;
    SceneObject& empty = page(0, none, false);
    auto& nothing = empty.add<RandomButtonsTween>();
    show(empty, true);
    show(empty, false);
    EXPECT_EQ(nothing.randomNum, -1);
    EXPECT_EQ(TweenSystem::get().activeCount(), 0u);

    // A fixed seed gives the same picks on each run, so the check for more than one button at the
    // end can't fail by chance.
    Random::seed(11);
    std::vector<SceneObject*> buttons;
    SceneObject& p = page(3, buttons, false);
    auto& r = p.add<RandomButtonsTween>();
    r.buttons = refs(buttons);
    std::vector<int> picks;
    for (int showing = 0; showing < 12; ++showing) {
        show(p, true);
        run(0.3f);
        ASSERT_GE(r.randomNum, 0);
        ASSERT_LT(r.randomNum, 3);
        picks.push_back(r.randomNum);
        // Exactly the picked button may be moving. With a pick of 1, the expected answers for the
        // three buttons are false, true, false.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Tween::isTweening(*buttons[i]), i == r.randomNum) << i;
        EXPECT_GT(scale(buttons[r.randomNum]).x, 1.0f);
        show(p, false);
        for (auto* b : buttons) {
            expectVec(scale(b), Vec3(1.0f));
            EXPECT_FALSE(Tween::isTweening(*b));
        }
    }
    // `std::unique` drops only equal neighbours, so the picks are sorted first: 2, 0, 2 becomes 0,
    // 2, 2 and then counts as two different buttons.
    std::sort(picks.begin(), picks.end());
    EXPECT_GT(std::unique(picks.begin(), picks.end()) - picks.begin(), 1) << "not always the same button";
}

// ---- press feedback ----

TEST_F(MotionTest, AClickPunchIgnoresASecondPressWhileItRuns) {
    std::vector<SceneObject*> buttons;
    page(2, buttons);
    auto& effect = buttons[0]->add<ButtonClickEffect>();
    // The effect finds its image by itself; the test assigns none, so it gives the component a
    // frame before it checks for one.
    frame();
    ASSERT_TRUE(effect.image);
    effect.onPointerDown({});
    run(0.05f);
    EXPECT_TRUE(Tween::isTweening(*buttons[0]));
    EXPECT_NE(scale(buttons[0]).y, 1.0f);
    EXPECT_FLOAT_EQ(scale(buttons[0]).x, 1.0f) << "only the height swings";
    // The second press comes 0.05 s into the punch. A second tween on the same scale would show in
    // the count below.
    effect.onPointerDown({});
    EXPECT_EQ(TweenSystem::get().activeCount(), 1u);
    run(0.2f);
    EXPECT_FALSE(Tween::isTweening(*buttons[0]));
    expectVec(scale(buttons[0]), Vec3(1.0f));
    effect.onPointerDown({});
    EXPECT_TRUE(Tween::isTweening(*buttons[0])) << "a press after the punch punches again";

    // A picture that takes no pointer events gives no punch.
    auto& deaf = buttons[1]->add<ButtonClickEffect>();
    buttons[1]->get<Image>()->raycastTarget = false;
    frame();
    // The handler is called directly, past the pointer's hit test, so the refusal has to come from
    // the effect's own look at the picture.
    deaf.onPointerDown({});
    EXPECT_FALSE(Tween::isTweening(*buttons[1]));
}

TEST_F(MotionTest, AHeldButtonShrinksAndComesBackOnReleaseAlsoWhilePaused) {
    std::vector<SceneObject*> buttons;
    page(1, buttons);
    auto& anim = buttons[0]->add<ButtonAnimation>();
    frame();
    // With game time standing still, the shrink and the return can finish only if they run on real
    // time.
    engine.setTimeScale(0.0f);
    anim.onPointerDown({});
    run(0.2f);
    expectVec(scale(buttons[0]), Vec3(0.9f, 0.9f, 1.0f));
    EXPECT_TRUE(anim.mb_btnDown);
    anim.onPointerUp({});
    run(0.05f);
    expectVec(scale(buttons[0]), Vec3(1.0f));
    EXPECT_FALSE(anim.mb_btnDown);
}

TEST_F(MotionTest, ButtonanimPutsAShrunkButtonBackWhenHidden) {
    std::vector<SceneObject*> buttons;
    page(1, buttons);
    buttons[0]->add<Buttonanim>();
    // The shrink is set by hand and no press is involved, so only the hiding can bring the scale
    // back to 1.
    buttons[0]->transform().setLocalScale(Vec3(0.9f, 0.9f, 1.0f));
    show(*buttons[0], false);
    expectVec(scale(buttons[0]), Vec3(1.0f));
}

// ---- fades ----

TEST_F(MotionTest, CrossFadeBringsThePictureInAfterItsDelayAndBackToFullWhenHidden) {
    SceneObject* b = &hiddenPicture();
    auto& fade = b->add<CrossFade>();
    fade.delayTime = 0.5f;
    fade.duration = 0.5f;
    Image* image = b->get<Image>();
    show(*b, true);
    EXPECT_FLOAT_EQ(image->alpha(), 0.0f);
    // Together with the frame run by `show` this stays just short of the 0.5 s delay.
    run(0.45f);
    EXPECT_FLOAT_EQ(image->alpha(), 0.0f);
    // The fade runs in real time: a pause after it has started does not hold it.
    run(0.3f);
    // About 0.75 s have passed, half way through a fade that lasts from 0.5 to 1.0 s. The paused
    // half second is enough to finish it in real time.
    engine.setTimeScale(0.0f);
    run(0.5f);
    EXPECT_FLOAT_EQ(image->alpha(), 1.0f);
    engine.setTimeScale(1.0f);
    run(1.0f);
    EXPECT_FLOAT_EQ(image->alpha(), 1.0f) << "without loop it stays in";
    show(*b, false);
    EXPECT_FLOAT_EQ(image->alpha(), 1.0f);
}

TEST_F(MotionTest, ALoopingCrossFadeShownAgainRunsOneCycle) {
    SceneObject* b = &hiddenPicture();
    auto& fade = b->add<CrossFade>();
    fade.duration = 0.5f;
    fade.loop = true;
    Image* image = b->get<Image>();
    show(*b, true);
    // The first showing is cut off after a quarter of a second. If its cycle went on, it would run
    // that much ahead of the second one and disturb the readings at 0.5, 1.0 and 1.5 s.
    run(0.25f);
    show(*b, false);
    show(*b, true);
    // In at 0.5 s after the second showing, out at 1.0 s, in again at 1.5 s.
    run(0.5f);
    EXPECT_GT(image->alpha(), 0.9f);
    run(0.5f);
    EXPECT_LT(image->alpha(), 0.1f);
    run(0.5f);
    EXPECT_GT(image->alpha(), 0.9f);
}

TEST_F(MotionTest, CrossFadeOnATextOnlyEverSetsItClear) {
    SceneObject& label = element("Label", hiddenPicture());
    // The parent has to be active for the label to be visible at all. The label is then hidden
    // before the component is added, so `show` gives it its first showing.
    label.parent()->setActive(true);
    label.setActive(false);
    auto& text = label.add<Text>("Tap to start");
    // Even with the loop on, a text stays clear for as long as it is shown; only hiding sets its
    // alpha back to 1.
    label.add<CrossFade>().loop = true;
    show(label, true);
    EXPECT_FLOAT_EQ(text.alpha(), 0.0f);
    run(1.3f);
    EXPECT_FLOAT_EQ(text.alpha(), 0.0f);
    show(label, false);
    EXPECT_FLOAT_EQ(text.alpha(), 1.0f);
}

TEST_F(MotionTest, ALogoFadesToItsAlphaAfterItsDelayAndLoopsWhenAsked) {
    SceneObject* b = &hiddenPicture();
    auto& logo = b->add<CrossFadeLogo>();
    logo.alpha = 0.8f;
    logo.duration = 0.5f;
    logo.isLoopType = true;
    Image* image = b->get<Image>();
    show(*b, true);
    EXPECT_FLOAT_EQ(image->alpha(), 0.0f);
    // In from 1 s after its first frame, out 1 s after that, in again 1 s later.
    run(0.9f);
    EXPECT_FLOAT_EQ(image->alpha(), 0.0f);
    // The fade in lasts from 1.0 to 1.5 s and ends at the component's own `alpha` of 0.8, not at
    // 1.
    run(0.9f); // 1.8 s
    EXPECT_NEAR(image->alpha(), 0.8f, 1e-4f);
    // At 2.2 s the fade out is 0.2 s into its 0.5 s, so the alpha lies strictly between the two
    // ends; by 2.7 s it has been over for 0.2 s.
    run(0.4f); // 2.2 s
    EXPECT_LT(image->alpha(), 0.8f);
    EXPECT_GT(image->alpha(), 0.0f);
    run(0.5f); // 2.7 s
    EXPECT_NEAR(image->alpha(), 0.0f, 1e-4f);
    run(0.6f); // 3.3 s
    EXPECT_GT(image->alpha(), 0.0f);
}

// ---- timed endings ----

TEST_F(MotionTest, DisableitHidesItsObjectAfterItsDelayOnEveryShowing) {
    std::vector<SceneObject*> buttons;
    page(1, buttons);
    SceneObject* flash = buttons[0];
    // The default delay is kept; the checks place it between 0.1 and 0.2 s. The second showing
    // must count it from the start again.
    flash->add<Disableit>();
    run(0.1f);
    EXPECT_TRUE(flash->activeSelf());
    run(0.1f);
    EXPECT_FALSE(flash->activeSelf());
    show(*flash, true);
    run(0.2f);
    EXPECT_FALSE(flash->activeSelf());
}

TEST_F(MotionTest, DestroyAfterWithoutDestroyOnlyHidesSoItCanBeShownAndTimedAgain) {
    std::vector<SceneObject*> buttons;
    page(2, buttons);
    engine.beginBuild();
    buttons[0]->add<DestroyAfter>().destroyAfter = 0.3f;
    buttons[1]->add<DestroyAfter>().destroy = true;
    engine.endBuild();
    // A `Ref` turns false once its object is destroyed, whereas the plain pointer in `buttons[1]`
    // would dangle, so only the `Ref` is read from here on.
    Ref<SceneObject> ended = buttons[1];
    run(0.2f);
    EXPECT_TRUE(buttons[0]->activeSelf());
    EXPECT_FALSE(ended) << "destroyed after 0.15 s";
    run(0.2f);
    EXPECT_FALSE(buttons[0]->activeSelf());
    // The wait of 0.3 s starts afresh with this showing: still visible after 0.2 s, hidden after
    // 0.4 s, and the object itself lives on.
    show(*buttons[0], true);
    run(0.2f);
    EXPECT_TRUE(buttons[0]->activeSelf());
    run(0.2f);
    EXPECT_FALSE(buttons[0]->activeSelf());
    EXPECT_FALSE(buttons[0]->isDestroyed());
}

TEST_F(MotionTest, CanvashandlerSwitchesItsCanvasWithItsObject) {
    SceneObject& popup = canvas("Popup", 5);
    popup.add<Canvashandler>();
    frame();
    Canvas* c = popup.get<Canvas>();
    EXPECT_TRUE(c->enabled());
    // The canvas pointer stays usable because the popup is only hidden; what changes is the
    // canvas's own enabled flag.
    show(popup, false);
    EXPECT_FALSE(c->enabled());
    show(popup, true);
    EXPECT_TRUE(c->enabled());
}

} // namespace
