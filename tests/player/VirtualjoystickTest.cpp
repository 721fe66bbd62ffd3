/*
 * Drives the on-screen stick with scripted finger touches and checks three results: its input
 * vector, the place of its knob, and the two axes, which fall back to the keyboard when the stick
 * gives nothing. Touches are given with down, move and up, and play has to follow before their
 * effect can be read. The first fixture builds its rig in SetUp, while the tutorial fixture leaves
 * that to each test, because build takes the tutorial step to start from. The tutorial tests also
 * cover the lock that holds the stick at rest.
 */
#include "player/LookRig.h"

#include <glm/geometric.hpp>

using namespace zeph;
using namespace zeph::test;

namespace {

class VirtualjoystickTest : public LookRig {
protected:
    void SetUp() override { build(); }
    // Measured from the knob's anchor, so a knob at rest reads (0, 0).
    Vec2 knob() const { return stick.knob->get<RectTransform>()->anchoredPosition(); }
    Virtualjoystick& js() const { return *stick.stick; }
};

struct StickCase {
    const char* name;
    Vec2 at; // where the finger is dragged to, screen pixels
    // Up on the screen becomes z, the walking direction; y stays 0.
    Vec3 input;
    Vec2 knob;
};

} // namespace

TEST_F(VirtualjoystickTest, APressAtTheCentreGivesRestAndLeavesTheAxesToTheKeyboard) {
    down(0, stickCentre);
    play();
    EXPECT_EQ(js().inputvector, Vec3(0.0f));
    EXPECT_EQ(knob(), Vec2(0.0f));
    EXPECT_FLOAT_EQ(js().Horizontal(), 0.0f);
    EXPECT_FLOAT_EQ(js().Vertical(), 0.0f);

    // With the stick at rest the keyboard's axes come through.
    script.key(KeyCode::d, true).key(KeyCode::s, true).nextFrame();
    // The finger still rests on the centre here, so it is the zero input that lets the keyboard
    // through, not the lack of a touch.
    play();
    EXPECT_GT(js().Horizontal(), 0.0f);
    EXPECT_FLOAT_EQ(js().Horizontal(), Input::getAxis("Horizontal"));
    EXPECT_LT(js().Vertical(), 0.0f);
}

TEST_F(VirtualjoystickTest, TheInputFollowsTheFingerAndStopsOnTheRim) {
    // The centre is at (160, 160) and the radius is 120 pixels. A finger at (190, 190) is 30 away
    // on both axes, so the input is 30 / 120 = 0.25 and the knob moves by 30. The corner gives (1,
    // 1), which is longer than 1 and is shortened to 0.7071 on each axis; the knob then sits at
    // 0.7071 x 120 = 84.85.
    const StickCase cases[] = {
        {"right rim", {stickRight, 160.0f}, {1.0f, 0.0f, 0.0f}, {120.0f, 0.0f}},
        {"top rim", {160.0f, stickTop}, {0.0f, 0.0f, 1.0f}, {0.0f, 120.0f}},
        {"left rim", {stickLeft, 160.0f}, {-1.0f, 0.0f, 0.0f}, {-120.0f, 0.0f}},
        {"half way down", {160.0f, 100.0f}, {0.0f, 0.0f, -0.5f}, {0.0f, -60.0f}},
        {"inside, off axis", {190.0f, 190.0f}, {0.25f, 0.0f, 0.25f}, {30.0f, 30.0f}},
        // The corner lies outside the circle: a unit vector toward it.
        {"top-right corner",
         {stickRight, stickTop},
         {0.70710677f, 0.0f, 0.70710677f},
         {84.852814f, 84.852814f}},
        {"far outside to the right", {2000.0f, 160.0f}, {1.0f, 0.0f, 0.0f}, {120.0f, 0.0f}},
        {"far outside up and left",
         {-1000.0f, 1320.0f},
         {-0.70710677f, 0.0f, 0.70710677f},
         {-84.852814f, 84.852814f}},
    };
    for (const StickCase& c : cases) {
        SCOPED_TRACE(c.name);
        down(0, stickCentre);
        move(0, c.at);
        play();
        EXPECT_NEAR(js().inputvector.x, c.input.x, 1e-4f);
        EXPECT_EQ(js().inputvector.y, 0.0f);
        EXPECT_NEAR(js().inputvector.z, c.input.z, 1e-4f);
        EXPECT_LE(glm::length(js().inputvector), 1.0f + 1e-5f);
        EXPECT_NEAR(knob().x, c.knob.x, 1e-3f);
        EXPECT_NEAR(knob().y, c.knob.y, 1e-3f);
        // Lifting the finger ends the drag, so the next row begins from rest with the same finger
        // number.
        up(0, c.at);
        play();
        EXPECT_EQ(js().inputvector, Vec3(0.0f)) << "released";
        EXPECT_EQ(knob(), Vec2(0.0f));
    }
}

// The keyboard fallback works for each axis by itself. The finger is 90 pixels above the centre,
// so Vertical is 90 / 120 = 0.75, while the side input is exactly 0 and the held A key decides
// Horizontal.
TEST_F(VirtualjoystickTest, AStraightUpDragLeavesTheSideAxisToTheKeyboard) {
    script.key(KeyCode::a, true).nextFrame();
    play();
    down(0, stickCentre);
    move(0, {160.0f, 250.0f});
    play();
    EXPECT_EQ(js().inputvector.x, 0.0f);
    EXPECT_FLOAT_EQ(js().Vertical(), 0.75f);
    EXPECT_LT(js().Horizontal(), 0.0f) << "the keyboard's A key";
    EXPECT_FLOAT_EQ(js().Horizontal(), Input::getAxis("Horizontal"));
}

TEST_F(VirtualjoystickTest, DisablingTheStickWhileHeldPutsItAtRest) {
    down(0, stickCentre);
    move(0, {250.0f, 200.0f});
    play();
    ASSERT_NE(js().inputvector, Vec3(0.0f));
    stick.panel->setActive(false);
    // Read without playing another frame: the reset must happen while the panel is being switched
    // off.
    EXPECT_EQ(js().inputvector, Vec3(0.0f));
    EXPECT_EQ(knob(), Vec2(0.0f));
}

TEST_F(VirtualjoystickTest, APressOffTheStickDoesNotMoveIt) {
    down(0, {700.0f, 400.0f});
    move(0, {720.0f, 420.0f});
    play();
    EXPECT_EQ(js().inputvector, Vec3(0.0f));
}

namespace {

class VirtualjoystickTutorialTest : public LookRig {
protected:
    Virtualjoystick& js() const { return *stick.stick; }
};

} // namespace

TEST_F(VirtualjoystickTutorialTest, APressAtStepOneBringsTheShootStepThreeSecondsLater) {
    build(1);
    ASSERT_EQ(js()._Tutorialref.get(), tutorial);
    down(0, stickCentre);
    move(0, {200.0f, 220.0f});
    play();
    EXPECT_TRUE(tutorial->hasPendingCall("Enableshootnow"));
    EXPECT_NE(js().inputvector, Vec3(0.0f)) << "the stick still works until the shoot step";

    // Stops shortly before the three seconds are up; the next 0.2 s carry the clock past them.
    engine.runFor(2.9f, frameTime);
    EXPECT_EQ(tutorial->count, 1);
    engine.runFor(0.2f, frameTime);
    EXPECT_EQ(tutorial->count, 2);
    EXPECT_TRUE(tutorial->Disablejoystick);
    EXPECT_TRUE(tutorial->Alltutorialtexts[2]->activeSelf());

    // Locked: the next drag leaves the stick at rest.
    move(0, {260.0f, 160.0f});
    play();
    // The finger was never lifted, so the lock also has to stop a drag that began before it.
    EXPECT_EQ(js().inputvector, Vec3(0.0f));
    EXPECT_EQ(stick.knob->get<RectTransform>()->anchoredPosition(), Vec2(0.0f));
}

TEST_F(VirtualjoystickTutorialTest, APressAtAnyOtherStepSchedulesNothing) {
    build(0);
    for (int step : {0, 2, 5, 8}) {
        SCOPED_TRACE(step);
        tutorial->count = step;
        down(0, stickCentre);
        up(0, stickCentre);
        play();
        EXPECT_FALSE(tutorial->hasPendingCall("Enableshootnow"));
    }
    // Runs past the three seconds, so a call scheduled by one of the presses would have moved the
    // count on from 8.
    engine.runFor(3.5f, frameTime);
    EXPECT_EQ(tutorial->count, 8);
    EXPECT_FALSE(tutorial->Disablejoystick);
}

TEST_F(VirtualjoystickTutorialTest, WhileTheTutorialDisablesTheStickDragsLeaveItAtRest) {
    build(3);
    tutorial->Disablejoystick = true;
    down(0, stickCentre);
    move(0, {270.0f, 270.0f});
    play();
    EXPECT_EQ(js().inputvector, Vec3(0.0f));
    EXPECT_FLOAT_EQ(js().Horizontal(), 0.0f);
}
