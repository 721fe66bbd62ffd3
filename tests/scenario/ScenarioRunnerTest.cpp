/*
 * Plays short scripts against a small test scene and checks what they do to the game and what they
 * report. A play ends as passed, failed when an expectation does not hold, or error when a line
 * cannot be carried out; messages go to `err`, the summary and dumps to `out`. A probe in the
 * scene records the input of the frames, which shows how commands turn into touches and keys.
 * Fingers held down and the place reached in the log last from one play to the next within a test.
 * Preferences, the log and some game instances are global, so several tests first assert that no
 * instance exists.
 */
#include "scenario/ScenarioWorld.h"

#include "level/LevelsController.h"
#include "platform/cloud/CloudClient.h"
#include "platform/core/EngineContext.h"
#include "player/CameraControllesAssaults.h"
#include "player/playercontroller.h"
#include "storage/TempDir.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace zeph::test {
namespace {

// The unnamed namespace keeps this apart from the function of the same name in the other test file
// when both are linked together.
bool has(const std::ostringstream& s, const std::string& part) {
    return s.str().find(part) != std::string::npos;
}

// ---- pointer commands ----

TEST_F(ScenarioWorld, ElementCentresComeFromTheirLayoutInScreenPixels) {
    Vec2 c = ScenarioRunner::screenCentre(engine, "HUD/Go");
    EXPECT_NEAR(c.x, 200.0f, 1e-3f);
    EXPECT_NEAR(c.y, 100.0f, 1e-3f);
    // On a screen twice the reference size the canvas scales by 2, and so does the centre.
    Input::get().screenResized(2560, 1440);
    engine.frame(ScenarioRunner::frameTime);
    // The reference size is 1280 x 720, so 2560 / 1280 gives a scale of 2 and the centre moves
    // from (200, 100) to (400, 200). The label shares its button's centre, so either path gives
    // the same point.
    c = ScenarioRunner::screenCentre(engine, "HUD/Go/Label");
    EXPECT_NEAR(c.x, 400.0f, 1e-3f);
    EXPECT_NEAR(c.y, 200.0f, 1e-3f);
}

TEST_F(ScenarioWorld, ATapClicksTheButtonUnderItOnceDownInOneFrameAndUpInTheNext) {
    long before = engine.frameCount();
    EXPECT_EQ(play("tap HUD/Go"), ScenarioRunner::passed) << err.str();
    EXPECT_EQ(goClicks, 1);
    EXPECT_EQ(otherClicks, 0);
    // A tap costs exactly two frames, which matters to scripts that count frames or time around
    // it.
    EXPECT_EQ(engine.frameCount() - before, 2);
    auto touched = probe->withTouches();
    ASSERT_EQ(touched.size(), 2u);
    EXPECT_EQ(touched[0].touches.at(0).phase, TouchPhase::began);
    EXPECT_EQ(touched[1].touches.at(0).phase, TouchPhase::ended);
    EXPECT_EQ(touched[0].touches.at(0).fingerId, ScenarioRunner::pointerFinger);
    EXPECT_NEAR(touched[0].touches.at(0).position.x, 200.0f, 1e-3f);

    // Bare names find the same buttons as the full paths. The count goes on from the first tap, so
    // two more make 3.
    EXPECT_EQ(play("tap Other\ntap Go\ntap Go"), ScenarioRunner::passed) << err.str();
    EXPECT_EQ(goClicks, 3);
    EXPECT_EQ(otherClicks, 1);
}

TEST_F(ScenarioWorld, PressHoldsTheButtonUntilRelease) {
    EXPECT_EQ(play("press Go\nframes 5"), ScenarioRunner::passed) << err.str();
    EXPECT_TRUE(go->isPressed());
    EXPECT_EQ(goClicks, 0);
    // The finger pressed in the previous play is still down here; a runner state that started
    // afresh would make this line the error "finger 0 is not down".
    EXPECT_EQ(play("release Go"), ScenarioRunner::passed) << err.str();
    EXPECT_FALSE(go->isPressed());
    EXPECT_EQ(goClicks, 1);
}

TEST_F(ScenarioWorld, ReleasingOverAnotherElementClicksNeither) {
    // A click needs the finger to go down and come up on the same element. Here Go must still lose
    // its pressed state, though it gets no click.
    EXPECT_EQ(play("press Go\nrelease Other"), ScenarioRunner::passed) << err.str();
    EXPECT_EQ(goClicks, 0);
    EXPECT_EQ(otherClicks, 0);
    EXPECT_FALSE(go->isPressed());
}

TEST_F(ScenarioWorld, AHiddenElementTakesNoTap) {
    // The path resolves and has a centre, so the script passes; the hidden button simply does not
    // receive the touch.
    EXPECT_EQ(play("tap HUD/Hidden"), ScenarioRunner::passed) << err.str();
    EXPECT_EQ(hiddenClicks, 0);
}

TEST_F(ScenarioWorld, ADragMovesOneFingerFrameByFrame) {
    EXPECT_EQ(play("drag 100 100 400 100 0.05 3"), ScenarioRunner::passed) << err.str();
    auto touched = probe->withTouches();
    // Down, three moves over 0.05 s at 60 frames a second, then the lift.
    ASSERT_EQ(touched.size(), 5u);
    // The 300 pixels are split over 0.05 x 60 = 3 moves of 100 each. The last move already reaches
    // the end point, so the lift repeats 400 instead of moving further.
    const float xs[] = {100.0f, 200.0f, 300.0f, 400.0f, 400.0f};
    const TouchPhase phases[] = {TouchPhase::began, TouchPhase::moved, TouchPhase::moved, TouchPhase::moved,
                                 TouchPhase::ended};
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(touched[i].touches.size(), 1u);
        const Touch& t = touched[i].touches[0];
        EXPECT_EQ(t.fingerId, 3);
        EXPECT_EQ(t.phase, phases[i]) << "frame " << i;
        EXPECT_NEAR(t.position.x, xs[i], 1e-3f) << "frame " << i;
        EXPECT_NEAR(t.position.y, 100.0f, 1e-3f);
    }
    // The delta is the step since the previous frame, 300 - 200, not the distance from where the
    // drag began.
    EXPECT_NEAR(touched[2].touches[0].deltaPosition.x, 100.0f, 1e-3f);
}

TEST_F(ScenarioWorld, RawTouchesWaitForTheNextFrameAndShareIt) {
    EXPECT_EQ(play("touch 1 began 10 20\n"
                   "touch 2 began 50 60\n"
                   "frames 1\n"
                   "touch 1 moved 30 20\n"
                   "touch 2 stationary 50 60\n"
                   "frames 1\n"
                   "touch 1 ended 30 20\n"
                   "touch 2 cancelled 50 60\n"
                   "frames 2"),
              ScenarioRunner::passed)
        << err.str();
    auto touched = probe->withTouches();
    // The script runs four frames, but the last carries no touch and withTouches() leaves it out.
    // Touches lines queue up without running a frame, so the six of them fall into three frames,
    // two fingers in each.
    ASSERT_EQ(touched.size(), 3u);
    ASSERT_EQ(touched[0].touches.size(), 2u);
    EXPECT_EQ(touched[0].touches[0].fingerId, 1);
    EXPECT_EQ(touched[0].touches[0].phase, TouchPhase::began);
    EXPECT_NEAR(touched[0].touches[0].position.y, 20.0f, 1e-3f);
    EXPECT_EQ(touched[0].touches[1].fingerId, 2);
    EXPECT_EQ(touched[1].touches[0].phase, TouchPhase::moved);
    EXPECT_EQ(touched[1].touches[1].phase, TouchPhase::stationary);
    EXPECT_EQ(touched[2].touches[0].phase, TouchPhase::ended);
    EXPECT_EQ(touched[2].touches[1].phase, TouchPhase::cancelled);
}

TEST_F(ScenarioWorld, TheEscapeKeyIsTheBackKeyInTheNextFrame) {
    EXPECT_EQ(play("key escape down\nframes 1\nkey escape up\nframes 1"), ScenarioRunner::passed)
        << err.str();
    // The key lines run no frame of their own: the two frames come from the two frames commands,
    // and each key change shows in the frame after it.
    ASSERT_EQ(probe->frames.size(), 2u);
    EXPECT_TRUE(probe->frames[0].backKey);
    EXPECT_FALSE(probe->frames[1].backKey);
}

TEST_F(ScenarioWorld, KeyBackPressesTheBackKeyForOneFrame) {
    EXPECT_EQ(play("key back\nframes 2"), ScenarioRunner::passed) << err.str();
    // Unlike a key going down or up, this command runs a frame itself, so there is one for the
    // press and two for the wait.
    ASSERT_EQ(probe->frames.size(), 3u);
    EXPECT_TRUE(probe->frames[0].backKey);
    EXPECT_FALSE(probe->frames[1].backKey);
    EXPECT_FALSE(probe->frames[2].backKey);
}

// A script and a part of the message it must give. Both point at string literals, which live as
// long as the program.
struct FingerFault {
    const char* script;
    const char* message;
};

// The scene fixture is an ordinary test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second test base class.
class FingerFaults : public ScenarioWorld, public ::testing::WithParamInterface<FingerFault> {};

TEST_P(FingerFaults, AreScriptErrors) {
    EXPECT_EQ(play(GetParam().script), ScenarioRunner::error);
    EXPECT_TRUE(has(err, GetParam().message)) << err.str();
}

// Going down needs a finger that is up; moving and lifting need one that is down. The pointer
// commands use finger 0 and share this record with raw touches, which is why a tap after "touch 0
// began" is refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, FingerFaults,
    ::testing::Values(FingerFault{"release Go", "probe.scenario:1: error: finger 0 is not down"},
                      FingerFault{"press Go\npress Go", ":2: error: finger 0 is already down"},
                      FingerFault{"touch 4 moved 1 1", "finger 4 is not down"},
                      FingerFault{"touch 4 began 1 1\ntouch 4 began 2 2", "already down"},
                      FingerFault{"touch 0 began 1 1\ntap Go", ":2: error: finger 0"},
                      FingerFault{"touch 5 ended 1 1", "finger 5 is not down"}));

// ---- paths ----

TEST_F(ScenarioWorld, AnUnknownPathIsAnErrorNamingTheLine) {
    EXPECT_EQ(play("frames 1\ntap HUD/Nope"), ScenarioRunner::error);
    EXPECT_TRUE(has(err, "probe.scenario:2: error: no object at \"HUD/Nope\"")) << err.str();
    EXPECT_TRUE(has(err, "in: tap HUD/Nope")) << err.str();
    // A path that leads nowhere is an error for the queries too. It does not read as an empty text
    // or as an inactive object, so a misspelt path cannot pass for a result.
    EXPECT_EQ(play("aim Nowhere"), ScenarioRunner::error);
    EXPECT_EQ(play("expect text Nowhere == x"), ScenarioRunner::error);
    EXPECT_EQ(play("expect active Nowhere == true"), ScenarioRunner::error);
}

TEST_F(ScenarioWorld, OnlyInterfaceElementsCanBeTappedAndOnlyTextsRead) {
    // Target exists but lies outside the interface. HUD/Go is an element, but its text sits on the
    // child Label, and the query does not go down to find it.
    EXPECT_EQ(play("tap Target"), ScenarioRunner::error);
    EXPECT_TRUE(has(err, "\"Target\" is not an interface element")) << err.str();
    EXPECT_EQ(play("expect text HUD/Go == Go"), ScenarioRunner::error);
    EXPECT_TRUE(has(err, "\"HUD/Go\" has no text element")) << err.str();
}

// ---- expectations ----

TEST_F(ScenarioWorld, ExpectationsReadTheGame) {
    PreferenceStore::global().setInt("totalCoins", 250);
    PreferenceStore::global().setString("playerName", "Ana Lu");
    // Twelve of these thirteen lines are expectations; the tap runs but is not counted in the
    // summary. An integer preference can be compared by size, and a key that was never saved reads
    // as empty text.
    EXPECT_EQ(play("expect scene == Probe\n"
                   "expect text HUD/Go/Label == Go\n"
                   "tap Go\n"
                   "expect text HUD/Go/Label == \"clicked 1\"\n"
                   "expect active HUD/Go == true\n"
                   "expect active HUD/Hidden == false\n"
                   "expect active HUD/Hidden/Label == false\n"
                   "expect pref totalCoins == 250\n"
                   "expect pref totalCoins > 99\n"
                   "expect pref playerName == \"Ana Lu\"\n"
                   "expect pref neverSaved == \"\"\n"
                   "expect timescale == 1\n"
                   "expect fov == 45\n"),
              ScenarioRunner::passed)
        << err.str();
    EXPECT_TRUE(has(out, "scenario passed: 12 expectations held")) << out.str();
}

TEST_F(ScenarioWorld, AFailedExpectationStopsWithTheLineTheExpectationAndTheActualValue) {
    EXPECT_EQ(play("tap Go\n"
                   "# the label changed\n"
                   "expect text HUD/Go/Label == Go   # wrong on purpose\n"
                   "tap Go\n"),
              ScenarioRunner::failed);
    // The number 3 includes the comment line above the expectation. The line break right after
    // "Go" shows that the quoted line has lost its trailing comment.
    EXPECT_TRUE(has(err, "probe.scenario:3: expectation failed: expect text HUD/Go/Label == Go\n"))
        << err.str();
    EXPECT_TRUE(has(err, "expected: text HUD/Go/Label == Go\n")) << err.str();
    EXPECT_TRUE(has(err, "actual:   clicked 1\n")) << err.str();
    EXPECT_EQ(goClicks, 1); // nothing after the failure ran
    EXPECT_FALSE(has(out, "scenario passed"));
}

TEST_F(ScenarioWorld, NumbersCompareAsNumbersAndTheRestAsText) {
    // As text, 45 would differ from 45.0 and would sort after 100 because 4 comes after 1, so the
    // first two lines hold only as numbers. Probe and Zebra are compared by their letters.
    EXPECT_EQ(play("expect fov == 45.0\nexpect fov < 100\nexpect scene < Zebra\nexpect scene ~ rob"),
              ScenarioRunner::passed)
        << err.str();
    // This would hold as text, so its failure proves the comparison by number from the other side.
    EXPECT_EQ(play("expect fov > 100"), ScenarioRunner::failed);
    EXPECT_TRUE(has(err, "actual:   45")) << err.str();
}

TEST_F(ScenarioWorld, TheLogShowsTheLinesSinceThePreviousLogExpectation) {
    Log::info("before the script");
    // The first log expectation also sees lines written before the script began. The second must
    // equal "Go clicked" alone, and the last finds nothing new, since reading moved the mark on.
    EXPECT_EQ(play("expect log ~ \"before the script\"\n"
                   "tap Go\n"
                   "expect log == \"Go clicked\"\n"
                   "expect log == \"\""),
              ScenarioRunner::passed)
        << err.str();
}

TEST_F(ScenarioWorld, ALineSeenByOneLogExpectationIsNotShownAgain) {
    Log::info("before the script");
    EXPECT_EQ(play("expect log ~ \"before the script\"\n"
                   "tap Go\n"
                   "expect log ~ \"before the script\""),
              ScenarioRunner::failed);
    // The old line is still in the log, but the expectation gets just what came after the first
    // one, so the search for it fails.
    EXPECT_TRUE(has(err, ":3: expectation failed")) << err.str();
    EXPECT_TRUE(has(err, "actual:   Go clicked\n")) << err.str();
}

TEST_F(ScenarioWorld, TheLogGoesOnWhereItLeftOffAfterOldLinesWereDropped) {
    // The destructor restores the history length however the test ends, so later tests do not run
    // with a log of three lines.
    struct History {
        History() { Log::setHistory(3); }
        ~History() { Log::setHistory(Log::defaultHistory); }
    } history;
    for (int i = 1; i <= 5; ++i)
        Log::info("line " + std::to_string(i));
    // With room for three lines, 3 to 5 are left when this is read. A mark kept as a plain index
    // into the stored lines would go wrong once 6 and 7 push out 3 and 4.
    EXPECT_EQ(play("expect log ~ \"line 5\""), ScenarioRunner::passed) << err.str();
    // The capture now holds lines 5 to 7: only the two new ones are news.
    Log::info("line 6");
    Log::info("line 7");
    EXPECT_EQ(play("expect log == nothing"), ScenarioRunner::failed);
    EXPECT_TRUE(has(err, "actual:   line 6\n            line 7\n")) << err.str();
}

TEST_F(ScenarioWorld, SeveralLogLinesAreJoinedByNewlines) {
    Log::info("one");
    Log::info("two");
    // The value is one the log cannot equal, chosen so that the failure prints what was captured.
    EXPECT_EQ(play("expect log == nothing"), ScenarioRunner::failed);
    // Each line of a many-line value is shown under the first.
    EXPECT_TRUE(has(err, "actual:   one\n            two\n")) << err.str();
}

TEST_F(ScenarioWorld, QueriesOfAbsentGamePartsAreErrors) {
    // These pointers are static, so an instance left by an earlier test would let some queries
    // answer and hide the errors wanted below.
    ASSERT_EQ(playercontroller::Obj, nullptr);
    ASSERT_EQ(LevelsController::_instance, nullptr);
    for (const char* line : {"expect health == 100", "expect remaining == 5", "expect total == 5",
                             "expect position x == 0", "expect outcome == playing", "expect gun == 0"}) {
        EXPECT_EQ(play(line), ScenarioRunner::error) << line;
        EXPECT_TRUE(has(err, ":1: error: the scene has no")) << err.str();
    }
    for (const char* line : {"expect ammo == 20", "expect reserve == 200"}) {
        EXPECT_EQ(play(line), ScenarioRunner::error) << line;
        EXPECT_TRUE(has(err, ":1: error: the player holds no gun")) << err.str();
    }
    // The main camera is found by its tag, so changing the tag is enough to make the field of view
    // unreadable.
    camera->tag = "Untagged";
    EXPECT_EQ(play("expect fov == 45"), ScenarioRunner::error);
    EXPECT_TRUE(has(err, "no main camera")) << err.str();
}

// ---- waiting ----

TEST_F(ScenarioWorld, WaitingRunsRealTimeAlsoWhilePaused) {
    // Game time stands still at a scale of 0, yet waiting must end. Half a second at 60 frames a
    // second is 30 frames, and the 3 more make 33 / 60 = 0.55 s of real time, while the game clock
    // stays at 0.
    engine.setTimeScale(0.0f);
    double real = engine.realTime();
    long frames = engine.frameCount();
    EXPECT_EQ(play("expect timescale == 0\nwait 0.5\nframes 3"), ScenarioRunner::passed) << err.str();
    EXPECT_EQ(engine.frameCount() - frames, 30 + 3);
    EXPECT_NEAR(engine.realTime() - real, 33.0 / 60.0, 1e-6);
    EXPECT_EQ(engine.time(), 0.0);
}

// ---- dump ----

TEST_F(ScenarioWorld, DumpPrintsOneJsonObjectWithTheGameState) {
    PreferenceStore::global().setInt("totalCoins", 250);
    ASSERT_EQ(play("tap Go\ndump"), ScenarioRunner::passed) << err.str();
    // The JSON object is the first line of the output and the summary follows it, so the text is
    // cut at the first line break before parsing.
    std::string line = out.str().substr(0, out.str().find('\n'));
    auto json = nlohmann::json::parse(line);
    EXPECT_EQ(json["scene"], "Probe");
    // The tap's two frames are the only ones played, which gives 2/60 s.
    EXPECT_NEAR(json["time"].get<double>(), 2.0 / 60.0, 1e-6);
    EXPECT_EQ(json["timescale"], 1.0);
    // Preferences are dumped as text, also when saved as integers. Absent game parts become null
    // here, where an expectation on them would be an error.
    EXPECT_EQ(json["prefs"]["totalCoins"], "250");
    EXPECT_TRUE(json["health"].is_null());
    EXPECT_TRUE(json["remaining"].is_null());
    EXPECT_TRUE(json["total"].is_null());
    // The active texts with their paths; the hidden button's label is not among them.
    nlohmann::json expected = nlohmann::json::array({{{"path", "HUD/Go/Label"}, {"text", "clicked 1"}},
                                                     {{"path", "HUD/Other/Label"}, {"text", "Other"}}});
    EXPECT_EQ(json["texts"], expected);
}

TEST_F(ScenarioWorld, DumpSurvivesTextsThatAreNotValidUtf8) {
    // The byte 0xff cannot occur in UTF-8, and the JSON library by default throws when it writes
    // such a string. The space behind it ends the hex escape; a "b" there would be read as another
    // digit.
    goLabel->text = "bad \xff byte";
    ASSERT_EQ(play("dump"), ScenarioRunner::passed) << err.str();
    EXPECT_NO_THROW(nlohmann::json::parse(out.str().substr(0, out.str().find('\n'))));
}

// ---- aim ----

Vec3 unit(const Vec3& v) {
    // A zero vector would divide by 0, so the callers keep their target away from the eye.
    return v / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

void expectFacing(const Transform& eye, const Vec3& target, float tolerance) {
    Vec3 want = unit(target - eye.position());
    Vec3 got = eye.forward();
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST_F(ScenarioWorld, AimWithoutALookCameraTurnsTheMainCamera) {
    // A look camera left over from another test would be the one turned, and this test would no
    // longer cover the plain camera.
    ASSERT_EQ(CameraControllesAssaults::myScript, nullptr);
    target->transform().setPosition({-20.0f, 8.0f, 5.0f});
    EXPECT_EQ(play("aim Target"), ScenarioRunner::passed) << err.str();
    expectFacing(camera->transform(), target->transform().position(), 1e-4f);
}

TEST_F(ScenarioWorld, AimingAtTheCameraItselfIsAnError) {
    // The way from the camera to itself has length 0 and so no heading.
    EXPECT_EQ(play("aim MainCamera"), ScenarioRunner::error);
    EXPECT_TRUE(has(err, "where the camera is")) << err.str();
}

class ScenarioLookWorld : public ScenarioWorld {
protected:
    ScenarioLookWorld() {
        // A body turned a quarter round, the main camera on it with the look camera.
        engine.beginBuild();
        body = &engine.createObject("Body");
        body->transform().setPosition({5.0f, 0.0f, -5.0f});
        // The quarter turn makes the parent's frame differ from the world's, so an aim that forgot
        // to convert between them would miss by 90 degrees.
        body->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
        // With the fixture's camera untagged, the eye is the one that counts as the main camera.
        camera->tag = "Untagged";
        eye = &engine.createObject("Eye", body);
        eye->tag = "MainCamera";
        eye->transform().setLocalPosition({0.0f, 1.7f, 0.0f});
        eye->add<Camera>();
        look = &eye->add<CameraControllesAssaults>();
        engine.endBuild();
        engine.runFrames(2, ScenarioRunner::frameTime);
    }
    SceneObject* body = nullptr;
    SceneObject* eye = nullptr;
    CameraControllesAssaults* look = nullptr;
};

TEST_F(ScenarioLookWorld, AimTurnsTheLookCameraAndItsNextFramesKeepTheAim) {
    ASSERT_EQ(CameraControllesAssaults::myScript, look);
    // Seen from the eye, the target lies 35 back and 9 to the side, about 166 degrees off the
    // body's heading. A yaw written plainly within 180 degrees either way would be at least 550
    // away from the 730 held here, and the smoothing would spin the view back through it.
    look->rotationX = 720.0f + 10.0f; // two turns wound up already
    // Behind and above the body's own heading, in its parent's frame.
    target->transform().setPosition({-30.0f, 12.0f, 4.0f});
    EXPECT_EQ(play("aim Target"), ScenarioRunner::passed) << err.str();
    expectFacing(eye->transform(), target->transform().position(), 1e-3f);
    EXPECT_GT(look->rotationY, 0.0f); // above: positive pitch looks up
    // The short way round from the yaw it held, so the smoothing has nothing to undo.
    EXPECT_LE(std::fabs(look->rotationX - 730.0f), 180.0f);
    // The smoothed angles must take the new values at once; if they lagged, the view would still
    // be turning in the next frames.
    EXPECT_FLOAT_EQ(look->FinalRotWithLerp.x, look->rotationX);
    EXPECT_FLOAT_EQ(look->FinalRotWithLerp.y, look->rotationY);
    // A hundredth of a degree is about 0.00017 in the unit heading, well inside the tolerance of
    // 0.001.
    EXPECT_EQ(play("frames 30"), ScenarioRunner::passed);
    // Only the breathing drift (a hundredth of a degree) moves it.
    expectFacing(eye->transform(), target->transform().position(), 1e-3f);
}

// ---- the cloud ----

// A script's frames run far faster than the cloud answers; each gives the calls made so far a moment, so a
// sign-in that takes a real 0.3 s has answered within one scripted second, as on a phone.
TEST_F(ScenarioWorld, AScriptedSecondCoversACloudCallThatTakesAFractionOfARealOne) {
    TempDir data;
    CloudSettings settings;
    ASSERT_EQ(settings.faults.add("signin delay=0.3"), "");
    auto& cloud = CloudClient::installGlobal(
        std::make_unique<CloudClient>(CloudClient::Config{settings, data.path().string(), "install-1"}));
    // The callback writes to a local variable by reference. The client is removed at the end of
    // the test, before these locals go, and the checks between are non-fatal ones, so a failure
    // still reaches that line.
    Trackable owner;
    bool answered = false;
    cloud.signInAnonymously(engine.poster(owner), [&](CloudResult<CloudUser> r) { answered = r.ok(); });
    EXPECT_EQ(play("wait 1"), 0) << err.str();
    EXPECT_TRUE(answered);
    EngineContext::current().set(std::unique_ptr<CloudClient>()); // ended before its data folder goes
}

} // namespace
} // namespace zeph::test
