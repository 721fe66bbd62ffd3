/*
 * Drives the look camera with scripted touches and checks the yaw and pitch it accumulates, the
 * smoothed rotation that follows them and the field of view. A test normally sets the zoom, queues
 * touches with down, move, up or drag, and then calls play() before reading the results. Raw turns
 * land in rotationX and rotationY, while FinalRotWithLerp trails behind and reaches the camera
 * with a small drift added. The target field of view, the sensitivity level and the time scale are
 * static state shared with the code under test.
 */
#include "player/LookRig.h"

#include "platform/ui/Button.h"
#include "player/ZoomScript.h"

#include <cmath>

using namespace zeph;
using namespace zeph::test;

namespace {

constexpr Vec2 lookFrom{0.0f, 500.0f};  // open screen, clear of the stick
constexpr Vec2 lookTo{1280.0f, 500.0f}; // the full long side of the screen to the right

class CameraControllesAssaultsTest : public LookRig {
protected:
    // The tests read look and cam straight away, so the rig has to be complete before each body
    // begins.
    void SetUp() override { build(); }
};

} // namespace

TEST_F(CameraControllesAssaultsTest, StartPublishesItselfAndSetsTheSharedValues) {
    EXPECT_EQ(CameraControllesAssaults::myScript, look);
    EXPECT_FLOAT_EQ(CameraControllesAssaults::_targetFieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(CameraControllesAssaults::speed, 20.0f);
    EXPECT_EQ(look->_targetCamera.get(), cam);
    EXPECT_TRUE(Input::get().multiTouchEnabled());
    // Ignorevalue holds the index of the finger being ignored, and -1 means none.
    EXPECT_EQ(look->Ignorevalue, -1);
}

TEST_F(CameraControllesAssaultsTest, AFullScreenDragAtFieldOfView40AndLevel5Turns695Point7Degrees) {
    zoomTo(40.0f);
    drag(0, lookFrom, lookTo);
    play();
    // Level 5 has a gain of 800, and a drag across the full 1280 px at field of view 40 turns by
    // the gain divided by 1.15: 800 / 1.15 = 695.65.
    EXPECT_NEAR(look->rotationX, 800.0f / 1.15f, 1e-2f);
    EXPECT_NEAR(look->rotationX, 695.7f, 0.05f);
    EXPECT_EQ(look->rotationY, 0.0f);
    // The applied yaw trails behind the accumulator and catches up.
    EXPECT_LT(look->FinalRotWithLerp.x, look->rotationX);
    // Each frame closes 2 * frameTime, or 1/30, of the gap, so after 480 frames far less than
    // 0.001 of the 695.7 degrees is left.
    engine.runFor(8.0f, frameTime);
    EXPECT_NEAR(look->FinalRotWithLerp.x, look->rotationX, 0.1f);
}

// Covers narrow and wide views, a leftward drag for negative yaw and an upward one for positive
// pitch. Vertical pixels use the same expectedTurn scale as horizontal ones.
TEST_F(CameraControllesAssaultsTest, TheTurnScalesWithFieldOfViewAndDirection) {
    struct Case {
        float fov;
        Vec2 from, to;
        float yaw, pitch;
    } cases[] = {
        {40.0f, {600.0f, 300.0f}, {728.0f, 300.0f}, expectedTurn(128.0f, 40.0f, 800.0f), 0.0f},
        {20.0f, {600.0f, 300.0f}, {728.0f, 300.0f}, expectedTurn(128.0f, 20.0f, 800.0f), 0.0f},
        {60.0f, {728.0f, 300.0f}, {600.0f, 300.0f}, -expectedTurn(128.0f, 60.0f, 800.0f), 0.0f},
        {40.0f, {600.0f, 300.0f}, {600.0f, 364.0f}, 0.0f, expectedTurn(64.0f, 40.0f, 800.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fov);
        // Both angles accumulate over touches, so a case would otherwise start from the previous
        // one's turn.
        look->rotationX = look->rotationY = 0.0f;
        zoomTo(c.fov);
        drag(0, c.from, c.to, 4);
        play();
        EXPECT_NEAR(look->rotationX, c.yaw, 1e-3f);
        EXPECT_NEAR(look->rotationY, c.pitch, 1e-3f);
    }
}

TEST_F(CameraControllesAssaultsTest, ASecondFingerDownDoublesTheTurn) {
    const struct {
        const char* name;
        Vec2 still;
    } cases[] = {{"still on open screen", {900.0f, 200.0f}}, {"still on the stick", stickCentre}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        look->rotationX = 0.0f;
        zoomTo(40.0f);
        // The still finger is down for the whole drag. The second case shows that a finger resting
        // on the stick, though it turns nothing itself, still counts towards the doubling.
        down(1, c.still);
        drag(0, lookFrom, lookTo);
        up(1, c.still);
        play();
        EXPECT_NEAR(look->rotationX, 2.0f * 800.0f / 1.15f, 2e-2f);
    }
}

TEST_F(CameraControllesAssaultsTest, AFingerThatStartsOnTheStickNeverTurnsTheView) {
    zoomTo(40.0f);
    drag(0, stickCentre, {900.0f, 600.0f}); // slides off the stick and far across the screen
    // Leaves a frame after the release, so that the ignored index can be cleared before it is
    // checked.
    script.nextFrame();
    play();
    EXPECT_FLOAT_EQ(look->rotationX, 0.0f);
    EXPECT_EQ(look->Ignorevalue, -1) << "released with the touch";

    // The next touch at the same index turns the view again.
    drag(0, {600.0f, 400.0f}, {728.0f, 400.0f}, 4);
    play();
    EXPECT_NEAR(look->rotationX, expectedTurn(128.0f, 40.0f, 800.0f), 1e-3f);
}

TEST_F(CameraControllesAssaultsTest, AFingerThatSlidesOntoTheStickStopsTurningTheView) {
    zoomTo(40.0f);
    down(0, {600.0f, 160.0f});
    move(0, {500.0f, 160.0f});
    move(0, {400.0f, 160.0f});
    move(0, stickCentre); // over the stick from here on
    move(0, {60.0f, 160.0f});
    move(0, {600.0f, 160.0f}); // and off it again: still ignored
    play();
    // Only the 200 px from 600 to 400 count, and leftward movement makes the yaw negative. The
    // move that lands on the stick adds nothing, nor do those after it.
    EXPECT_NEAR(look->rotationX, -expectedTurn(200.0f, 40.0f, 800.0f), 1e-3f);
    // The finger is off the stick again but still down, so its index 0 stays ignored until it
    // lifts.
    EXPECT_EQ(look->Ignorevalue, 0);
    up(0, {600.0f, 160.0f});
    play();
    EXPECT_EQ(look->Ignorevalue, -1);
}

// The 160 px button is centred exactly where the drag begins, so the touch surely starts on it.
// Only the stick may claim a finger from the view.
TEST_F(CameraControllesAssaultsTest, AFingerThatStartsOnAnotherButtonTurnsTheView) {
    SceneObject& fire = engine.createObject("Shootbtn", stick.canvas);
    auto& rt = fire.add<RectTransform>();
    rt.anchorMin = rt.anchorMax = Vec2(0.0f);
    rt.sizeDelta = {160.0f, 160.0f};
    rt.setAnchoredPosition({1100.0f, 150.0f});
    fire.add<Image>();
    fire.add<Button>();
    zoomTo(40.0f);
    drag(0, {1100.0f, 150.0f}, {1100.0f - 128.0f, 150.0f}, 4);
    play();
    EXPECT_NEAR(look->rotationX, -expectedTurn(128.0f, 40.0f, 800.0f), 1e-3f);
}

TEST_F(CameraControllesAssaultsTest, ThePitchLimitsWidenWithTheFieldOfView) {
    for (float fov : {20.0f, 40.0f, 60.0f}) {
        SCOPED_TRACE(fov);
        zoomTo(fov);
        look->rotationY = 1000.0f;
        // The limits are applied only while a touch is present, so the finger stays down through
        // both the upper and the lower check.
        down(0, lookFrom);
        play();
        // The upper limit rises by fov / 20, which is 1, 2 and 3 degrees here. The lower one also
        // moves up, but by fov / 40, so the whole range grows by only fov / 40.
        EXPECT_FLOAT_EQ(look->rotationY, look->_maxYAngle + fov / 20.0f);
        look->rotationY = -1000.0f;
        frame();
        EXPECT_FLOAT_EQ(look->rotationY, look->_minYAngle + fov / 40.0f);
        up(0, lookFrom);
        play();
    }
    // A long drag up stops at the upper limit too.
    zoomTo(40.0f);
    look->rotationY = 0.0f;
    drag(0, {600.0f, 0.0f}, {600.0f, 720.0f});
    play();
    // The base limit of 60 plus 40 / 20 gives 62.
    EXPECT_FLOAT_EQ(look->rotationY, 62.0f);
}

TEST_F(CameraControllesAssaultsTest, TheFieldOfViewEasesAndSnapsWithinOneDegree) {
    const struct {
        float from, target, after;
    } cases[] = {
        {42.0f, 40.0f, 42.0f - 20.0f / 60.0f}, // eases at 20 degrees a second
        {38.0f, 40.0f, 38.0f + 20.0f / 60.0f},
        {40.9f, 40.0f, 40.0f}, // within a degree: snaps
        {39.1f, 40.0f, 40.0f},
        {41.0f, 40.0f, 40.0f}, // exactly a degree off still snaps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        CameraControllesAssaults::_targetFieldOfView = c.target;
        cam->fieldOfView = c.from;
        frame();
        EXPECT_NEAR(cam->fieldOfView, c.after, 1e-4f);
    }
    // From 60 to 40 takes about a second of easing and ends exactly on the target.
    CameraControllesAssaults::_targetFieldOfView = 40.0f;
    cam->fieldOfView = 60.0f;
    frames(55);
    EXPECT_GT(cam->fieldOfView, 40.0f);
    // At a third of a degree per frame the view is at about 41.67 after 55 frames and 41 after 57.
    // The snap then lands on the target, which is why exact equality can be expected.
    frames(5);
    EXPECT_EQ(cam->fieldOfView, 40.0f);
}

TEST_F(CameraControllesAssaultsTest, TheSensitivityLevelIsClampedToTheTable) {
    // The table runs from level 0 to 10; levels outside it take the nearest end, so 14 reads as 10
    // and -3 as 0.
    EXPECT_EQ(look->sensitivityGain(0), 200);
    EXPECT_EQ(look->sensitivityGain(5), 800);
    EXPECT_EQ(look->sensitivityGain(10), 1050);
    EXPECT_EQ(look->sensitivityGain(14), 1050);
    EXPECT_EQ(look->sensitivityGain(-3), 200);

    const struct {
        int level;
        float gain;
    } cases[] = {{14, 1050.0f}, {-3, 200.0f}, {10, 1050.0f}, {2, 500.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Checkslidervalue::Sensitivityvalue = c.level;
        look->rotationX = 0.0f;
        zoomTo(40.0f);
        drag(0, lookFrom, lookTo);
        play();
        EXPECT_NEAR(look->rotationX, expectedTurn(1280.0f, 40.0f, c.gain), 2e-2f);
    }
}

TEST_F(CameraControllesAssaultsTest, APausedGameIgnoresTouchesAndHoldsTheView) {
    zoomTo(40.0f);
    // Kept away from the target of 40, so that any easing during the pause would show.
    cam->fieldOfView = 60.0f;
    const Vec3 before = camera->transform().localEulerAngles();
    Time::setTimeScale(0.0f);
    drag(0, lookFrom, lookTo);
    play();
    EXPECT_EQ(look->rotationX, 0.0f);
    EXPECT_EQ(cam->fieldOfView, 60.0f);
    EXPECT_EQ(camera->transform().localEulerAngles(), before);
    // The time scale is global. The checks above are EXPECTs, not ASSERTs, so this line is reached
    // even when one fails.
    Time::setTimeScale(1.0f);
}

TEST_F(CameraControllesAssaultsTest, IgnorenowFreezesTheCamera) {
    zoomTo(40.0f);
    look->Ignorenow = true;
    drag(0, lookFrom, lookTo);
    play();
    EXPECT_EQ(look->rotationX, 0.0f);
    look->Ignorenow = false;
    // The same drag must turn the view once the flag is off, which shows that the zero above came
    // from the flag and not from the touches.
    drag(0, lookFrom, lookTo);
    play();
    EXPECT_GT(look->rotationX, 600.0f);
}

TEST_F(CameraControllesAssaultsTest, WithNoTouchesTheViewConvergesAndBreathes) {
    look->rotationX = 30.0f;
    look->rotationY = -70.0f; // below the lower limit, but nothing clamps without a touch
    frames(3);
    EXPECT_EQ(look->rotationX, 30.0f);
    EXPECT_EQ(look->rotationY, -70.0f);
    const float t = static_cast<float>(Time::time());
    EXPECT_FLOAT_EQ(look->extraXVal, std::sin(t) / 100.0f);
    EXPECT_FLOAT_EQ(look->extraYVal, std::cos(t) / 100.0f);

    const float a = 2.0f * frameTime;
    // A copy taken before the frame, because the next step is predicted from it: the new value is
    // the old one plus 1/30 of the remaining gap.
    const Vec3 smoothed = look->FinalRotWithLerp;
    frame();
    EXPECT_NEAR(look->FinalRotWithLerp.x, smoothed.x + (30.0f - smoothed.x) * a, 1e-4f);
    EXPECT_NEAR(look->FinalRotWithLerp.y, smoothed.y + (-70.0f - smoothed.y) * a, 1e-4f);

    engine.runFor(10.0f, frameTime);
    EXPECT_NEAR(look->FinalRotWithLerp.x, 30.0f, 1e-3f);
    // The camera looks up by the pitch (its x angle is the pitch's negative) and turns by the yaw, each
    // with the breathing drift.
    const Vec3 e = camera->transform().localEulerAngles();
    EXPECT_NEAR(e.y, 30.0f + look->extraYVal, 1e-2f);
    EXPECT_NEAR(e.x, 70.0f + look->extraXVal, 1e-2f);
}

TEST_F(CameraControllesAssaultsTest, ALookDragAtTutorialStepZeroAdvancesIt) {
    SceneObject& t = engine.createObject("Tutorial");
    auto& tut = t.add<Tutorial>();
    SceneObject& text1 = engine.createObject("Text1", &t);
    text1.setActive(false);
    // The first slot is null, so step 0 has no text to handle; reaching count 1 must show the
    // entry at index 1.
    tut.Alltutorialtexts = {nullptr, &text1};
    look->_Tutorialref = &tut;

    down(0, lookFrom);
    move(0, lookFrom + Vec2(6.0f, 8.0f)); // exactly 10 px: not yet
    play();
    EXPECT_EQ(tut.count, 0);
    // The distance must exceed 10 px: the first move, 6 by 8, is exactly 10 and does not count,
    // while this one goes 11 further up.
    move(0, lookFrom + Vec2(6.0f, 19.0f)); // 11 px
    play();
    EXPECT_EQ(tut.count, 1);
    EXPECT_TRUE(text1.activeSelf());
}

// Zooming in subtracts the slider value from _targetZoomVal, so 40 - 12 = 28, and the second
// toggle returns to 40. ExtraZoom applies the subtraction even with zoomMode off: 40 - 5 = 35.
TEST_F(CameraControllesAssaultsTest, ZoomCameraTogglesBetweenFortyAndTheSliderZoom) {
    SceneObject& slider = engine.createObject("ZoomSlider");
    auto& zoom = slider.add<ZoomScript>();
    zoom.ZoomValue = 12;
    look->_targetZoomVal = 40;
    look->ZoomCamera();
    EXPECT_TRUE(look->zoomMode);
    EXPECT_FLOAT_EQ(CameraControllesAssaults::_targetFieldOfView, 28.0f);
    look->ZoomCamera();
    EXPECT_FALSE(look->zoomMode);
    EXPECT_FLOAT_EQ(CameraControllesAssaults::_targetFieldOfView, 40.0f);
    zoom.ZoomValue = 5;
    look->ExtraZoom();
    EXPECT_FLOAT_EQ(CameraControllesAssaults::_targetFieldOfView, 35.0f);
}
