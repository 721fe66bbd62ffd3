/*
 * Plays scripted input events through an engine, frame by frame, and checks what the static Input
 * queries report after each step. A test queues events on the script, closes a frame's batch with
 * nextFrame(), then runs engine frames, each of which takes in one batch; the order of queueing is
 * therefore the timeline. Events queued after the last nextFrame() form a batch of their own, and
 * more can be queued between frames. Settings such as multi-touch are changed through Input::get()
 * before the frame that should feel them. Later sections build parameterised fixtures on the same
 * base for axes and virtual buttons, and a recorder that listens to the raw events.
 */
#include "platform/input/Input.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zeph;

namespace {

// The axis tests count on this step: at three units a second an axis moves 3/60 = 0.05 a frame, so
// 20 frames take it from 0 to 1.
constexpr float frameTime = 1.0f / 60.0f;

class InputTest : public ::testing::Test {
protected:
    // Runs after the members are built, so whatever the engine and the script logged while
    // starting is cleared too and cannot upset the tests that count log lines.
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void frame() { engine.frame(frameTime); }
    void frames(int n) { engine.runFrames(n, frameTime); }

    // Members are built in the order they are declared, so the engine exists by the time install()
    // runs for the reference below. Keep the two in this order.
    Engine engine;
    ScriptedInput& script = ScriptedInput::install();
};

// The touch of a finger in this frame's list, or nullptr.
const Touch* touchOf(int fingerId) {
    // The result points into the list that Input::touches() hands out, so read it before running
    // another frame.
    for (const Touch& t : Input::touches())
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

} // namespace

// ---- touches ----

TEST_F(InputTest, OneFingerGoesThroughBeganStationaryMovedEndedAndIsGone) {
    // Four batches: a press, nothing, a move and a lift. The empty second batch comes from a
    // nextFrame() with no event before it, and it is what brings out the stationary phase.
    script.touch(4, TouchPhase::began, {100, 200}).nextFrame();
    script.nextFrame();
    script.touch(4, TouchPhase::moved, {130, 190}).nextFrame();
    script.touch(4, TouchPhase::ended, {140, 180});

    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).fingerId, 4);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::began);
    EXPECT_EQ(Input::touch(0).position, Vec2(100, 200));
    // A new touch has no earlier position to be measured from, so its delta is zero and not (100,
    // 200).
    EXPECT_EQ(Input::touch(0).deltaPosition, Vec2(0, 0));

    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::stationary);
    EXPECT_EQ(Input::touch(0).deltaPosition, Vec2(0, 0));

    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::moved);
    EXPECT_EQ(Input::touch(0).position, Vec2(130, 190));
    EXPECT_EQ(Input::touch(0).deltaPosition, Vec2(30, -10));

    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::ended);
    EXPECT_EQ(Input::touch(0).position, Vec2(140, 180));
    // The lift carries a position of its own, and its delta counts from the last move: (140, 180)
    // - (130, 190) = (10, -10).
    EXPECT_EQ(Input::touch(0).deltaPosition, Vec2(10, -10));

    // No event arrives here; the ended touch leaves the list by itself after the one frame that
    // showed it.
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, SeveralMovesInOneFrameAddUpToOneDelta) {
    script.touch(0, TouchPhase::began, {10, 10}).nextFrame();
    // Both moves are in the second batch. The delta spans the whole frame, (35, 5) - (10, 10) =
    // (25, -5), not just the last move's (15, -5).
    script.touch(0, TouchPhase::moved, {20, 10}).touch(0, TouchPhase::moved, {35, 5});
    frames(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::moved);
    EXPECT_EQ(Input::touch(0).deltaPosition, Vec2(25, -5));
}

TEST_F(InputTest, TwoFingersKeepTheirOwnPhasesInTheOrderTheyWentDown) {
    // The finger that goes down first has the higher id, so a list sorted by id would fail the
    // index checks below.
    script.touch(7, TouchPhase::began, {500, 100}).nextFrame();
    script.touch(2, TouchPhase::began, {50, 60}).touch(7, TouchPhase::moved, {510, 100}).nextFrame();
    script.touch(7, TouchPhase::ended, {510, 100}).nextFrame();
    script.touch(2, TouchPhase::moved, {55, 60});

    frame();
    ASSERT_EQ(Input::touchCount(), 1);

    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::touch(0).fingerId, 7);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::moved);
    EXPECT_EQ(Input::touch(0).deltaPosition, Vec2(10, 0));
    EXPECT_EQ(Input::touch(1).fingerId, 2);
    EXPECT_EQ(Input::touch(1).phase, TouchPhase::began);

    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(touchOf(7)->phase, TouchPhase::ended);
    EXPECT_EQ(touchOf(2)->phase, TouchPhase::stationary);

    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // Finger 2 slides from index 1 to index 0 once finger 7 is gone. Code that follows a finger
    // over several frames has to go by fingerId, not by index.
    EXPECT_EQ(Input::touch(0).fingerId, 2);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::moved);
}

TEST_F(InputTest, AFingerDownAndUpBetweenTwoFramesIsSeenInBothPhases) {
    // Both events are in one batch, but a touch has one phase at a time, so the lift is held over
    // to the next frame. If both were applied at once, a quick tap would never be seen as began.
    script.touch(1, TouchPhase::began, {10, 20}).touch(1, TouchPhase::ended, {12, 20});
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::began);
    // The held-over lift must not leak its position into this frame: (10, 20) is the press, (12,
    // 20) comes a frame later.
    EXPECT_EQ(Input::touch(0).position, Vec2(10, 20));
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::ended);
    EXPECT_EQ(Input::touch(0).position, Vec2(12, 20));
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, AFingerLiftedAndPressedAgainInOneFrameEndsThenBeginsAnew) {
    script.touch(1, TouchPhase::began, {10, 20}).nextFrame();
    // The same id ends and begins in one batch. The end is reported first, at the old position,
    // and the new press waits a frame, so the id is listed once in each of the two frames.
    script.touch(1, TouchPhase::ended, {10, 20}).touch(1, TouchPhase::began, {300, 40});
    frames(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::ended);
    EXPECT_EQ(Input::touch(0).position, Vec2(10, 20));
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::began);
    EXPECT_EQ(Input::touch(0).position, Vec2(300, 40));
}

TEST_F(InputTest, ACancelledFingerIsCancelledForOneFrame) {
    // The cancel is in the second batch, so frames(2) stops exactly on the frame that shows it.
    script.touch(3, TouchPhase::began, {1, 1}).nextFrame().touch(3, TouchPhase::cancelled, {1, 1});
    frames(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::cancelled);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MovesAndLiftsOfAFingerThatIsNotDownAreIgnored) {
    script.touch(5, TouchPhase::moved, {1, 1}).touch(5, TouchPhase::ended, {1, 1});
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // Ignored also has to mean used up: the script must not sit on these events, waiting for
    // finger 5 to go down.
    EXPECT_TRUE(script.idle());
}

TEST_F(InputTest, WithMultiTouchOffASecondFingerIsIgnored) {
    Input::get().setMultiTouchEnabled(false);
    script.touch(0, TouchPhase::began, {1, 1}).touch(1, TouchPhase::began, {2, 2}).nextFrame();
    // This move belongs to the finger that was turned away. It must neither create a touch now nor
    // count as a move of finger 0, which therefore reads stationary.
    script.touch(1, TouchPhase::moved, {5, 5});
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).fingerId, 0);
    frame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::stationary);
}

// ---- mouse ----

TEST_F(InputTest, TheLeftMouseButtonIsAFingerWhileHeld) {
    // The move is queued before the press so that the touch begins at (300, 400); the next frame's
    // delta of (20, 10) is measured from there.
    script.mouseMove({300, 400}).mouseButton(0, true).nextFrame();
    script.mouseMove({320, 410}).nextFrame();
    script.mouseButton(0, false);

    frame();
    EXPECT_TRUE(Input::mouseButtonDown(0));
    EXPECT_TRUE(Input::mouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(300, 400));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).fingerId, Input::mouseFingerId);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::began);

    frame();
    EXPECT_FALSE(Input::mouseButtonDown(0));
    EXPECT_TRUE(Input::mouseButton(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::moved);
    EXPECT_EQ(Input::touch(0).deltaPosition, Vec2(20, 10));

    frame();
    EXPECT_TRUE(Input::mouseButtonUp(0));
    EXPECT_FALSE(Input::mouseButton(0));
    ASSERT_EQ(Input::touchCount(), 1);
    // The release shows up in both views in the same frame: mouseButtonUp is true while the touch
    // made from the button reads ended.
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::ended);

    frame();
    EXPECT_FALSE(Input::mouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, WithMouseAsFingerOffTheMouseMakesNoTouch) {
    Input::get().setMouseAsFinger(false);
    // The button itself still gets through; it is just the touch that is left out. The move while
    // held checks that no touch starts late, in the second frame.
    script.mouseButton(0, true).nextFrame().mouseMove({5, 5});
    frame();
    EXPECT_TRUE(Input::mouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 0);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TurningMouseAsFingerOffWhileHeldCancelsItsTouch) {
    script.mouseButton(0, true);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // Switched between two frames while the touch is live. The touch finishes as cancelled and not
    // as ended, so a game does not take it for a completed tap, and button 0 goes on being held.
    Input::get().setMouseAsFinger(false);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::cancelled);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::mouseButton(0));
}

TEST_F(InputTest, TheRightButtonIsNoFinger) {
    // Button 1 reports its own press, but it neither counts as button 0 nor makes a touch.
    script.mouseButton(1, true);
    frame();
    EXPECT_TRUE(Input::mouseButtonDown(1));
    EXPECT_FALSE(Input::mouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TheFirstFingerDrivesTheMouseAsOnAPhone) {
    script.touch(0, TouchPhase::began, {50, 60}).nextFrame();
    // Finger 1 lands far away while finger 0 is still down. A mouse that followed the newest
    // finger would jump to (900, 10) instead of going to (70, 80).
    script.touch(1, TouchPhase::began, {900, 10}).touch(0, TouchPhase::moved, {70, 80}).nextFrame();
    // Finger 1's lift is queued last, and it must not drag the mouse to (900, 10) either.
    script.touch(0, TouchPhase::ended, {70, 80}).touch(1, TouchPhase::ended, {900, 10});

    frame();
    EXPECT_TRUE(Input::mouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(50, 60));
    // Button 0 is one of the sources of Fire1, so a tap reaches game code that asks for the
    // virtual button.
    EXPECT_TRUE(Input::getButtonDown("Fire1"));

    frame();
    EXPECT_TRUE(Input::mouseButton(0));
    EXPECT_FALSE(Input::mouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(70, 80));

    frame();
    EXPECT_TRUE(Input::mouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(70, 80));

    frame();
    EXPECT_FALSE(Input::mouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(70, 80)); // stays where the finger left
}

TEST_F(InputTest, WithTouchesAsMouseOffFingersLeaveTheMouseAlone) {
    Input::get().setTouchesAsMouse(false);
    // The finger is queued after the mouse move, so the position (5, 6) survives only if the press
    // is kept from the mouse.
    script.mouseMove({5, 6}).touch(0, TouchPhase::began, {50, 60});
    frame();
    EXPECT_FALSE(Input::mouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(5, 6));
}

TEST_F(InputTest, AClickBetweenTwoFramesIsDownInOneAndUpInTheNext) {
    // Press and release arrive in one batch. The release is held over like a finger's lift, and
    // the touch made from the mouse is split over the two frames in the same way.
    script.mouseButton(0, true).mouseButton(0, false);
    frame();
    EXPECT_TRUE(Input::mouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 1);
    frame();
    EXPECT_TRUE(Input::mouseButtonUp(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::ended);
}

// ---- keys ----

TEST_F(InputTest, AKeyIsDownForOneFrameHeldUntilReleasedAndUpForOneFrame) {
    // Two nextFrame() calls in a row leave the second frame without events, which shows that a key
    // stays held with no new event to keep it so.
    script.key(KeyCode::e, true).nextFrame().nextFrame().key(KeyCode::e, false);
    struct Expect {
        bool down, held, up;
    };
    // One row a frame. In the first, down and held are both true; in the third, the release clears
    // held in the same frame that sets up.
    const std::vector<Expect> frameByFrame = {
        {true, true, false}, {false, true, false}, {false, false, true}, {false, false, false}};
    for (std::size_t i = 0; i < frameByFrame.size(); ++i) {
        frame();
        // The same checks run for each row, so a failure message needs the frame number to be of
        // use.
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(Input::keyDown(KeyCode::e), frameByFrame[i].down);
        EXPECT_EQ(Input::key(KeyCode::e), frameByFrame[i].held);
        EXPECT_EQ(Input::keyUp(KeyCode::e), frameByFrame[i].up);
        // A key that is never pressed, to catch the state of one key showing up under another.
        EXPECT_FALSE(Input::key(KeyCode::r));
    }
}

TEST_F(InputTest, AKeyTappedBetweenTwoFramesIsNotLost) {
    // Three changes of one key in one batch are spread over three frames, one change a frame, so
    // no edge is lost.
    script.key(KeyCode::space, true).key(KeyCode::space, false).key(KeyCode::space, true);
    frame();
    EXPECT_TRUE(Input::keyDown(KeyCode::space));
    frame();
    EXPECT_TRUE(Input::keyUp(KeyCode::space));
    frame();
    EXPECT_TRUE(Input::keyDown(KeyCode::space));
}

TEST_F(InputTest, ARepeatedKeyDownIsNoNewPress) {
    // Keyboards repeat the down event of a held key. For a key that is already down the event
    // changes nothing: keyDown stays false and key stays true.
    script.key(KeyCode::w, true).nextFrame().key(KeyCode::w, true);
    frame();
    EXPECT_TRUE(Input::keyDown(KeyCode::w));
    frame();
    EXPECT_FALSE(Input::keyDown(KeyCode::w));
    EXPECT_TRUE(Input::key(KeyCode::w));
}

TEST_F(InputTest, EscapeIsTheBackKeyInTheFrameItGoesDown) {
    script.key(KeyCode::escape, true);
    frame();
    EXPECT_TRUE(Input::backKey());
    frame();
    // backKey follows the press and not the held state: Escape is still down here, yet it reads
    // false, so one press steps back once.
    EXPECT_FALSE(Input::backKey());
    EXPECT_TRUE(Input::key(KeyCode::escape));
}

TEST_F(InputTest, KeysAreQueuedByName) {
    EXPECT_TRUE(script.key("Left Shift", true));
    EXPECT_TRUE(script.key("7", true));
    // An unknown name returns false and is named in the log, so a typo in a script can be found.
    EXPECT_FALSE(script.key("hyperdrive", true));
    EXPECT_TRUE(Log::contains("hyperdrive"));
    frame();
    EXPECT_TRUE(Input::key(KeyCode::leftShift));
    EXPECT_TRUE(Input::key(KeyCode::alpha7));
}

// Walks the key codes by number, which needs them to run without gaps from 0 to keyCodeCount - 1.
// A key without a name that reads back fails here, and so do two keys that share a name, since one
// name can give back just one key.
TEST(KeyCodeTest, EveryKeyNameReadsBackAsItsKey) {
    for (int i = 0; i < keyCodeCount; ++i) {
        auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(keyCodeFromName(keyName(key)), key) << keyName(key);
    }
    // Reading is looser than one fixed spelling: this is the key that the button cases below call
    // "left ctrl", and "enter" is accepted for returnKey.
    EXPECT_EQ(keyCodeFromName("LEFT_CTRL"), KeyCode::leftCtrl);
    EXPECT_EQ(keyCodeFromName("enter"), KeyCode::returnKey);
    EXPECT_EQ(keyCodeFromName("UpArrow"), KeyCode::upArrow);
    // Empty and unknown names give nullopt, not some default key, so test for a value before using
    // the result of a name that may be wrong.
    EXPECT_EQ(keyCodeFromName(""), std::nullopt);
    EXPECT_EQ(keyCodeFromName("f13"), std::nullopt);
}

// ---- axes ----

struct AxisCase {
    KeyCode key;
    const char* axis;
    // Either 1 or -1. The expected values are multiplied by it, so one test body checks both
    // directions.
    float sign;
};

class AxisTest : public InputTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxisTest, AKeyMovesItsAxisAtThreeUnitsPerSecondAndBack) {
    const AxisCase c = GetParam();
    const char* other = std::string(c.axis) == "Horizontal" ? "Vertical" : "Horizontal";
    script.key(c.key, true);
    frame();
    // The raw axis jumps to its full value in the first frame, while the smoothed one has made a
    // single step of 0.05.
    EXPECT_FLOAT_EQ(Input::getAxisRaw(c.axis), c.sign);
    EXPECT_NEAR(Input::getAxis(c.axis), c.sign * 3.0f / 60.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Input::getAxis(other), 0.0f);
    frames(9); // 10 frames: 1/6 s
    // Ten steps of 0.05 make 0.5. The tolerance is wider than for one step because the rounding of
    // ten float additions adds up.
    EXPECT_NEAR(Input::getAxis(c.axis), c.sign * 0.5f, 1e-4f);
    // 25 steps would come to 1.25, so an exact 1 shows that the axis is clamped.
    frames(15); // well past 1/3 s
    EXPECT_FLOAT_EQ(Input::getAxis(c.axis), c.sign);

    script.key(c.key, false);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxisRaw(c.axis), 0.0f);
    // The way back starts in the frame of the release, 1 - 0.05 = 0.95; the 19 frames after it
    // complete the 20 steps to 0.
    EXPECT_NEAR(Input::getAxis(c.axis), c.sign * (1.0f - 3.0f / 60.0f), 1e-4f);
    frames(19);
    EXPECT_NEAR(Input::getAxis(c.axis), 0.0f, 1e-4f);
}

// Two keys for each of the four directions, so arrows and letters are held to the same numbers.
INSTANTIATE_TEST_SUITE_P(ArrowsAndWasd, AxisTest,
                         ::testing::Values(AxisCase{KeyCode::rightArrow, "Horizontal", 1.0f},
                                           AxisCase{KeyCode::d, "Horizontal", 1.0f},
                                           AxisCase{KeyCode::leftArrow, "Horizontal", -1.0f},
                                           AxisCase{KeyCode::a, "Horizontal", -1.0f},
                                           AxisCase{KeyCode::upArrow, "Vertical", 1.0f},
                                           AxisCase{KeyCode::w, "Vertical", 1.0f},
                                           AxisCase{KeyCode::downArrow, "Vertical", -1.0f},
                                           AxisCase{KeyCode::s, "Vertical", -1.0f}));

TEST_F(InputTest, ReversingAnAxisStartsFromTheCentre) {
    script.key(KeyCode::d, true);
    frames(30);
    ASSERT_FLOAT_EQ(Input::getAxis("Horizontal"), 1.0f);
    // Both changes are in one batch, from full right straight to left. Easing back from 1 would
    // read 0.95 in the next frame; the axis drops to 0 first and then takes one step to -0.05.
    script.key(KeyCode::d, false).key(KeyCode::a, true);
    frame();
    EXPECT_NEAR(Input::getAxis("Horizontal"), -3.0f / 60.0f, 1e-5f);
}

TEST_F(InputTest, OppositeKeysCancelOut) {
    // One letter key and one arrow key, so the sum has to run over both sets of keys and not
    // within one.
    script.key(KeyCode::w, true).key(KeyCode::downArrow, true);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), 0.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.0f);
}

TEST_F(InputTest, AxesRunOnRealTimeWhileTheGameIsPaused) {
    // With the time scale at 0 game time stands still. The axis still gains 10 x 0.05 = 0.5, so it
    // must be fed the unscaled frame time; otherwise a paused game's menus could not use it.
    engine.setTimeScale(0.0f);
    script.key(KeyCode::rightArrow, true);
    frames(10);
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.5f, 1e-4f);
}

TEST_F(InputTest, AnUnknownAxisOrButtonReadsZeroAndIsLoggedOnce) {
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Wheel"), 0.0f);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse Wheel"), 0.0f);
    EXPECT_FALSE(Input::getButton("Fire9"));
    // Two different getters asked for this name and there is still one log line. Games read axes
    // every frame, and a line for each read would flood the log.
    EXPECT_EQ(Log::count("Mouse Wheel"), 1);
    EXPECT_EQ(Log::count("Fire9"), 1);
}

// ---- buttons ----

struct ButtonCase {
    const char* button;
    // Either "mouse", for button 0, or a key name. press() uses the looked-up key without a test,
    // so the name has to be one that keyCodeFromName knows.
    const char* source;
};

class VirtualButtonTest : public InputTest, public ::testing::WithParamInterface<ButtonCase> {
protected:
    void press(bool down) {
        std::string s = GetParam().source;
        if (s == "mouse")
            script.mouseButton(0, down);
        else
            script.key(*keyCodeFromName(s), down);
    }
};

TEST_P(VirtualButtonTest, FollowsItsSource) {
    const char* name = GetParam().button;
    press(true);
    frame();
    EXPECT_TRUE(Input::getButtonDown(name));
    EXPECT_TRUE(Input::getButton(name));
    frame();
    EXPECT_FALSE(Input::getButtonDown(name));
    EXPECT_TRUE(Input::getButton(name));
    // Queued after two frames have run, so the release lands in the third.
    press(false);
    frame();
    EXPECT_TRUE(Input::getButtonUp(name));
    EXPECT_FALSE(Input::getButton(name));
    frame();
    EXPECT_FALSE(Input::getButtonUp(name));
}

// Fire1 is listed twice so that each of its sources is tried alone; the case of both together has
// a test of its own below.
INSTANTIATE_TEST_SUITE_P(Sources, VirtualButtonTest,
                         ::testing::Values(ButtonCase{"Fire1", "mouse"}, ButtonCase{"Fire1", "left ctrl"},
                                           ButtonCase{"Jump", "space"}));

TEST_F(InputTest, ButtonsAreNotSetByOtherKeys) {
    script.key(KeyCode::leftShift, true).key(KeyCode::returnKey, true);
    frame();
    EXPECT_FALSE(Input::getButton("Fire1"));
    EXPECT_FALSE(Input::getButton("Jump"));
}

TEST_F(InputTest, Fire1StaysHeldWhileEitherSourceIs) {
    // Ctrl goes down, the mouse joins a frame later, and ctrl goes up in the third. The button is
    // held while at least one source is, so ctrl's release is no button-up.
    script.key(KeyCode::leftCtrl, true)
        .nextFrame()
        .mouseButton(0, true)
        .nextFrame()
        .key(KeyCode::leftCtrl, false);
    frames(3);
    EXPECT_TRUE(Input::getButton("Fire1"));
    EXPECT_FALSE(Input::getButtonUp("Fire1"));
}

// ---- screen ----

TEST_F(InputTest, TheScreenIs1280By720UntilTheBackendSaysOtherwise) {
    EXPECT_EQ(Input::screenWidth(), 1280);
    EXPECT_EQ(Input::screenHeight(), 720);
    script.screenSize(2400, 1080);
    frame();
    EXPECT_EQ(Input::screenSize(), Vec2(2400, 1080));
    // A size with a zero side is dropped whole: the usable height of 500 is not taken either, and
    // the last good size stays.
    script.screenSize(0, 500);
    frame();
    EXPECT_EQ(Input::screenSize(), Vec2(2400, 1080));
}

TEST_F(InputTest, WithoutABackendNothingHappens) {
    // Detaches the script that the fixture installed. A frame must still run with no source of
    // events.
    Input::get().setBackend(nullptr);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::mouseButton(0));
}

// ---- recording ----

namespace {
// Keeps one entry for each call, so frames[i] and times[i] describe the same frame. The events are
// copied, because the vector belongs to the caller.
struct FrameLog : InputRecorder {
    std::vector<std::vector<RawInputEvent>> frames;
    std::vector<float> times;
    void frameRead(const std::vector<RawInputEvent>& events, float realDt) override {
        frames.push_back(events);
        times.push_back(realDt);
    }
};
} // namespace

TEST_F(InputTest, ARecorderHearsEachEventOnceInArrivalOrderWithTheFramesTime) {
    FrameLog log;
    // The log is a local passed by address, and the fixture's engine outlives it, so it has to be
    // taken off again before the test ends.
    Input::get().setRecorder(&log);
    // A finger lifted and pressed again in one frame: the second press waits a frame in the input system,
    // but it arrived (and is heard) once, in the frame it came in.
    script.touch(0, TouchPhase::began, {10, 10}).nextFrame();
    script.touch(0, TouchPhase::ended, {10, 10}).touch(0, TouchPhase::began, {20, 20}).key(KeyCode::w, true);
    frame();
    frame();
    Input::get().screenResized(800, 600); // a direct call between frames is input too
    // A length unlike the others, to show in times[2] that the recorder gets the time of that very
    // frame.
    engine.frame(0.05f);
    frame();
    // Taken off before the fifth frame, which must go unheard: five frames run and four are
    // logged.
    Input::get().setRecorder(nullptr);
    frame();

    ASSERT_EQ(log.frames.size(), 4u);
    ASSERT_EQ(log.frames[0].size(), 1u);
    EXPECT_EQ(log.frames[0][0].kind, RawInputEvent::Kind::fingerDown);
    ASSERT_EQ(log.frames[1].size(), 3u);
    EXPECT_EQ(log.frames[1][0].kind, RawInputEvent::Kind::fingerUp);
    EXPECT_EQ(log.frames[1][1].kind, RawInputEvent::Kind::fingerDown);
    EXPECT_EQ(log.frames[1][1].position, Vec2(20, 20));
    EXPECT_EQ(log.frames[1][2].kind, RawInputEvent::Kind::key);
    ASSERT_EQ(log.frames[2].size(), 1u); // the held-over press is not heard again
    EXPECT_EQ(log.frames[2][0].kind, RawInputEvent::Kind::screen);
    // A screen event carries its width in id.
    EXPECT_EQ(log.frames[2][0].id, 800);
    // A frame without events is reported too, with an empty list, so a recording keeps its frame
    // count and timing.
    EXPECT_TRUE(log.frames[3].empty());
    EXPECT_FLOAT_EQ(log.times[0], frameTime);
    EXPECT_FLOAT_EQ(log.times[2], 0.05f);
}
