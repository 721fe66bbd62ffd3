/*
 * Drives tweens through a real engine in fixed frames and compares objects, callbacks and handles
 * with values worked out by hand. A tween is started through Tween, adjusted through the handle it
 * returns, and then moved on by the engine's frames until it ends, is cancelled or loses its
 * object. The frame length divides the durations used here into whole frames in nearly all tests,
 * so the checks can sit exactly on a start, a middle or an end. The tests also fix the order
 * inside a frame: the last value is written before the complete callback, and a tween started
 * during a frame waits for the next one.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zeph;

namespace {

// Frame counts below read as time through this: 30 frames are 0.5 s, 12 are 0.2 s and 6 are 0.1 s.
constexpr float frame = 1.0f / 60.0f;

void expectVec(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The same rotation (q and -q are one).
void expectSameRotation(const Quat& a, const Quat& b) {
    // The dot product of two unit quaternions is the cosine of half the angle between them, so a
    // size of 1 means no angle at all. The absolute value lets the opposite sign pass.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
}

// Each test gets its own engine and so starts without objects from an earlier one. The log is
// shared by the process and has to be cleared by hand.
class TweenTest : public ::testing::Test {
protected:
    TweenTest() {
        Log::setEcho(false);
        Log::clear();
    }

    SceneObject& object(const char* name = "thing", SceneObject* parent = nullptr) {
        return engine.createObject(name, parent);
    }
    void frames(int n) { engine.runFrames(n, frame); }
    // Used for the number of tweens still held, which shows that ended ones are really removed and
    // not just idle.
    TweenSystem& tweens() { return TweenSystem::get(); }

    Engine engine;
};

// ---- timing ----

struct TimingCase {
    const char* name;
    // Starts a tween of one second and returns its handle, so that the test can add the same delay
    // and callback to each kind. The float is where the value tween writes; the others leave it
    // alone.
    std::function<TweenHandle(SceneObject&, float& value)> start;
    // Brings each kind to a Vec3 so that one set of checks fits them all.
    std::function<Vec3(SceneObject&, float value)> read;
    Vec3 startValue, endValue;
};

TEST_F(TweenTest, EachKindReachesItsEndAtTheDurationAfterTheDelayAndNotBefore) {
    // A rotation is judged by where it takes this vector, which avoids comparing quaternions of
    // opposite sign. An unturned object leaves it as it is, so it is also the start value of that
    // case.
    const Vec3 probe{1.0f, 2.0f, 3.0f};
    auto position = [](SceneObject& o, float) { return o.transform().position(); };
    auto scale = [](SceneObject& o, float) { return o.transform().localScale(); };
    const Vec3 angles{30.0f, 120.0f, 10.0f};
    const TimingCase cases[] = {
        {"move",
         [](SceneObject& o, float&) {
             return Tween::move(o, {4.0f, 0.0f, 8.0f}, 1.0f);
         },
         position,
         {0.0f, 0.0f, 0.0f},
         {4.0f, 0.0f, 8.0f}},
        {"scale",
         [](SceneObject& o, float&) {
             return Tween::scale(o, {2.0f, 3.0f, 1.0f}, 1.0f);
         },
         scale,
         {1.0f, 1.0f, 1.0f},
         {2.0f, 3.0f, 1.0f}},
        {"scaleBy",
         [](SceneObject& o, float&) {
             // The scale is set before the tween starts, because the factors apply to the scale
             // the object has: 2 * 1.5 = 3, 2 * 0.5 = 1 and 2 * 1 = 2.
             o.transform().setLocalScale({2.0f, 2.0f, 2.0f});
             return Tween::scaleBy(o, {1.5f, 0.5f, 1.0f}, 1.0f);
         },
         scale,
         {2.0f, 2.0f, 2.0f},
         {3.0f, 1.0f, 2.0f}},
        {"rotate", [angles](SceneObject& o, float&) { return Tween::rotate(o, angles, 1.0f); },
         [probe](SceneObject& o, float) { return o.transform().rotation() * probe; }, probe,
         math::fromEuler(angles) * probe},
        {"value",
         [](SceneObject& o, float& v) {
             return Tween::value(o, 10.0f, -5.0f, 1.0f, [&v](float x) { v = x; });
         },
         [](SceneObject&, float v) { return Vec3(v); }, Vec3(10.0f), Vec3(-5.0f)},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = object(c.name);
        float value = 10.0f; // a value tween's start, so that "not begun" and "begun" read alike
        int completions = 0;
        // The lambdas write to variables of this loop pass through references, so the tween has to
        // be over before the pass ends. Delay and callback are added after the tween exists, which
        // works because no frame has run yet.
        TweenHandle h = c.start(o, value).delay(0.5f).onComplete([&] { ++completions; });
        frames(30); // the delay
        expectVec(c.read(o, value), c.startValue, 1e-5f);
        frames(30); // half way
        const Vec3 mid = c.read(o, value);
        // The distance from both ends rules out a tween that waits and then jumps.
        EXPECT_GT(glm::length(mid - c.startValue), 0.1f);
        EXPECT_GT(glm::length(mid - c.endValue), 0.1f);
        // With the 30 frames of delay this makes 89 of the 90 that 1.5 s takes. The move still
        // lacks 1/60 of its way here, about 0.15 units.
        frames(29);
        EXPECT_GT(glm::length(c.read(o, value) - c.endValue), 1e-3f) << "not there a frame early";
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(h.isActive());
        frames(1);
        expectVec(c.read(o, value), c.endValue);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(h.isActive());
        // Time past the end must neither push the value beyond its target nor call the callback
        // again.
        frames(30);
        expectVec(c.read(o, value), c.endValue);
        EXPECT_EQ(completions, 1) << "the complete callback runs once";
        EXPECT_FALSE(Tween::isTweening(o));
    }
}

TEST_F(TweenTest, AFromTweenPutsTheObjectAtItsStartAtOnceAndEndsWhereTheObjectWas) {
    SceneObject& mover = object("mover");
    mover.transform().setPosition({5.0f, 1.0f, 0.0f});
    SceneObject& grower = object("grower");
    grower.transform().setLocalScale({2.0f, 2.0f, 1.0f});

    Tween::moveFrom(mover, {5.0f, -300.0f, 0.0f}, 0.5f).delay(0.5f);
    Tween::scaleFrom(grower, {0.0f, 0.0f, 1.0f}, 0.5f).delay(0.5f);
    // No frame has run since the tweens were started, so the start position and scale were written
    // by the calls themselves. Otherwise the objects would show at their old place until the first
    // frame.
    expectVec(mover.transform().position(), {5.0f, -300.0f, 0.0f});
    expectVec(grower.transform().localScale(), {0.0f, 0.0f, 1.0f});
    frames(30);
    expectVec(mover.transform().position(), {5.0f, -300.0f, 0.0f}); // waits at the start through the delay
    expectVec(grower.transform().localScale(), {0.0f, 0.0f, 1.0f});
    frames(30);
    // The end was taken from the object before the call moved it, here (5, 1, 0).
    expectVec(mover.transform().position(), {5.0f, 1.0f, 0.0f});
    expectVec(grower.transform().localScale(), {2.0f, 2.0f, 1.0f});
}

TEST_F(TweenTest, ATweenStartedDuringAFrameFirstAdvancesInTheNextOne) {
    struct Starter : BehaviourOf<Starter> {
        std::vector<float> seenInLateUpdate;
        bool started = false;
        void update() override {
            // Without this guard each frame would start another move from wherever the object has
            // got to.
            if (started) return;
            started = true;
            Tween::move(object(), {60.0f, 0.0f, 0.0f}, 1.0f);
        }
        // Runs later in the same frame than update and the tween step, so it sees the position
        // that the frame ends with.
        void lateUpdate() override { seenInLateUpdate.push_back(transform().position().x); }
    };
    Starter& s = object().add<Starter>();
    frames(3);
    ASSERT_EQ(s.seenInLateUpdate.size(), 3u);
    EXPECT_FLOAT_EQ(s.seenInLateUpdate[0], 0.0f) << "still in the frame it was started in";
    EXPECT_NEAR(s.seenInLateUpdate[1], 1.0f, 1e-4f) << "one frame of sixty";
    EXPECT_NEAR(s.seenInLateUpdate[2], 2.0f, 1e-4f);
}

TEST_F(TweenTest, ATweenStartedFromACompleteCallbackChainsOnFromTheNextFrame) {
    SceneObject& o = object();
    int second = 0;
    Tween::move(o, {1.0f, 0.0f, 0.0f}, 0.5f).onComplete([&] {
        // Starts from inside the callback of the tween that is just ending. The new tween has to
        // be accepted while the system is still at work on the old one, and must not advance in
        // the same frame.
        Tween::move(o, {1.0f, 6.0f, 0.0f}, 0.5f).onComplete([&] { ++second; });
    });
    frames(30);
    expectVec(o.transform().position(), {1.0f, 0.0f, 0.0f});
    // Between the end of the first move and the next frame there is no gap: the object already
    // counts as tweening through the second.
    EXPECT_TRUE(Tween::isTweening(o));
    frames(1);
    // One frame of thirty: 6 / 30 = 0.2.
    expectVec(o.transform().position(), {1.0f, 0.2f, 0.0f}); // the second started where the first ended
    frames(29);
    expectVec(o.transform().position(), {1.0f, 6.0f, 0.0f});
    EXPECT_EQ(second, 1);
}

TEST_F(TweenTest, AZeroLengthTweenJumpsToItsEndInTheNextFrame) {
    SceneObject& o = object();
    o.transform().setLocalScale({0.9f, 0.9f, 1.0f});
    int completions = 0;
    // An endless ping-pong with no length has no leg to play, so it must not loop for ever. It
    // lands on the target, not back on the start, and completes once.
    Tween::scale(o, {1.0f, 1.0f, 1.0f}, 0.0f).ignoreTimeScale().loopPingPong().onComplete([&] {
        ++completions;
    });
    frames(1);
    expectVec(o.transform().localScale(), {1.0f, 1.0f, 1.0f});
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Tween::isTweening(o));
}

// ---- space ----

TEST_F(TweenTest, LocalTweensFollowAMovingParentAndWorldTweensDoNot) {
    SceneObject& parent = object("parent");
    parent.transform().setPosition({10.0f, 0.0f, 0.0f});
    // The turned parent makes local and world axes differ, so a tween that mixes up the two spaces
    // ends in the wrong place.
    parent.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    SceneObject& local = object("local", &parent);
    SceneObject& world = object("world", &parent);
    SceneObject& turnedLocal = object("turnedLocal", &parent);
    SceneObject& turnedWorld = object("turnedWorld", &parent);

    Tween::move(local, {2.0f, 0.0f, 0.0f}, 1.0f, Space::self);
    Tween::move(world, {12.0f, 0.0f, 0.0f}, 1.0f, Space::world);
    Tween::rotate(turnedLocal, {0.0f, 45.0f, 0.0f}, 1.0f, Space::self);
    Tween::rotate(turnedWorld, {0.0f, 45.0f, 0.0f}, 1.0f, Space::world);
    frames(30);
    // Changing the parent in mid-flight separates the two kinds. A local tween is carried along,
    // while a world tween has to work out its local place anew in later frames to reach (12, 0,
    // 0).
    parent.transform().setPosition({0.0f, 5.0f, 0.0f}); // the parent moves on half way
    frames(30);

    expectVec(local.transform().localPosition(), {2.0f, 0.0f, 0.0f});
    expectVec(local.transform().position(), parent.transform().transformPoint({2.0f, 0.0f, 0.0f}));
    expectVec(world.transform().position(), {12.0f, 0.0f, 0.0f});
    expectSameRotation(turnedLocal.transform().localRotation(), math::fromEuler({0.0f, 45.0f, 0.0f}));
    // Both turns are about the y axis, so they add up: 90 of the parent and 45 of its own.
    expectSameRotation(turnedLocal.transform().rotation(), math::fromEuler({0.0f, 135.0f, 0.0f}));
    expectSameRotation(turnedWorld.transform().rotation(), math::fromEuler({0.0f, 45.0f, 0.0f}));
}

TEST_F(TweenTest, ARotationTurnsEachAngleTheShortWayAndLandsOnTheTarget) {
    SceneObject& eagle = object("eagle");
    eagle.transform().setEulerAngles({0.0f, 350.0f, 0.0f});
    // From 350 to 10 the short way is 20 degrees up through 360. Blending the plain numbers would
    // go 340 degrees down and stand at 180 half way.
    Tween::rotate(eagle, {0.0f, 10.0f, 0.0f}, 1.0f);
    frames(30);
    expectSameRotation(eagle.transform().rotation(),
                       math::fromEuler({0.0f, 0.0f, 0.0f})); // through 0, not 180
    frames(30);
    expectSameRotation(eagle.transform().rotation(), math::fromEuler({0.0f, 10.0f, 0.0f}));

    // A shot eagle turns belly up: (270, 180, 180) over 3 s, linear, from any heading.
    eagle.transform().setEulerAngles({0.0f, 170.0f, 0.0f});
    // The first rotation has ended, so no other tween writes to this object. From a heading of 170
    // the y angle has 10 degrees to go, and x reaches 270 by way of -90.
    Tween::rotate(eagle, {270.0f, 180.0f, 180.0f}, 3.0f);
    frames(180);
    expectSameRotation(eagle.transform().rotation(), math::fromEuler({270.0f, 180.0f, 180.0f}));
}

// ---- loops ----

TEST_F(TweenTest, APingPongGoesThereAndBackForEver) {
    SceneObject& button = object("button");
    int completions = 0;
    TweenHandle h =
        Tween::scaleBy(button, {1.1f, 1.1f, 1.0f}, 0.2f).loopPingPong().onComplete([&] { ++completions; });
    // One leg is 0.2 s or 12 frames, so there and back takes 24.
    frames(12);
    expectVec(button.transform().localScale(), {1.1f, 1.1f, 1.0f});
    frames(6);
    expectVec(button.transform().localScale(), {1.05f, 1.05f, 1.0f}); // on its way back
    frames(6);
    expectVec(button.transform().localScale(), {1.0f, 1.0f, 1.0f});
    frames(6);
    expectVec(button.transform().localScale(), {1.05f, 1.05f, 1.0f}); // and out again
    float lowest = 10.0f, highest = 0.0f;
    // 600 frames are 25 full rounds. A leg is a whole number of frames, so both ends are met on a
    // frame, and an error growing from round to round would show in the limits.
    for (int i = 0; i < 600; ++i) {
        frames(1);
        lowest = std::min(lowest, button.transform().localScale().x);
        highest = std::max(highest, button.transform().localScale().x);
    }
    EXPECT_NEAR(lowest, 1.0f, 1e-4f);
    EXPECT_NEAR(highest, 1.1f, 1e-4f);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(h.isActive());
    EXPECT_TRUE(Tween::isTweening(button));
}

TEST_F(TweenTest, CountedLoopsEndAfterTheirCycles) {
    // A ping-pong cycle is two legs, there and back: 2 cycles * 2 legs * 12 frames = 48, ending at
    // the start. A repeat cycle is one leg followed by a jump back: 3 * 12 = 36, ending at the
    // target.
    struct Case {
        const char* name;
        bool pingPong;
        int cycles;
        int framesToEnd;
        float endX;
        float xAfterOneLegAndAHalf;
    };
    for (const Case c :
         {Case{"ping-pong", true, 2, 48, 0.0f, 0.5f}, Case{"repeat", false, 3, 36, 1.0f, 0.5f}}) {
        SCOPED_TRACE(c.name);
        SceneObject& o = object(c.name);
        int completions = 0;
        TweenHandle h = Tween::move(o, {1.0f, 0.0f, 0.0f}, 0.2f).onComplete([&] { ++completions; });
        if (c.pingPong)
            h.loopPingPong(c.cycles);
        else
            h.loopRepeat(c.cycles);
        // One and a half legs. Both kinds are at 0.5 here, the ping-pong on its way back and the
        // repeat on its second run.
        frames(18);
        EXPECT_NEAR(o.transform().position().x, c.xAfterOneLegAndAHalf, 1e-4f);
        // 18 frames have passed and one is kept for the check below, so this stops a frame before
        // the end. By then several legs are over, yet the callback has not run, since it belongs
        // to the end of the last cycle.
        frames(c.framesToEnd - 19);
        EXPECT_EQ(completions, 0);
        frames(1);
        EXPECT_NEAR(o.transform().position().x, c.endX, 1e-4f);
        EXPECT_EQ(completions, 1);
        frames(60);
        EXPECT_EQ(completions, 1);
        EXPECT_NEAR(o.transform().position().x, c.endX, 1e-4f);
    }
}

// A frame covers about 1.67 legs, so the part left over after a leg has to count toward the next.
// The checks stand where the legs add up to a whole number: odd leaves the object at the far end,
// even at home.
TEST_F(TweenTest, ALoopShorterThanAFrameKeepsItsPhase) {
    SceneObject& o = object();
    // Legs of 0.01 s under frames of 1/60 s: several legs end in one frame.
    Tween::move(o, {1.0f, 0.0f, 0.0f}, 0.01f).loopPingPong();
    frames(3); // 0.05 s = five legs: on the way back, at the far end
    EXPECT_NEAR(o.transform().position().x, 1.0f, 1e-3f);
    frames(3); // 0.1 s = ten legs: home
    EXPECT_NEAR(o.transform().position().x, 0.0f, 1e-3f);
}

// ---- time ----

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPausedAndGameTimeOnesWait) {
    engine.setTimeScale(0.0f);
    SceneObject& real = object("real");
    SceneObject& game = object("game");
    SceneObject& realDelayed = object("realDelayed");
    Tween::move(real, {1.0f, 0.0f, 0.0f}, 0.5f).ignoreTimeScale();
    Tween::move(game, {1.0f, 0.0f, 0.0f}, 0.5f);
    // The real-time setting covers the delay as well, although it is made after it. Were the delay
    // in game time, this tween would never begin while the time scale is zero.
    Tween::move(realDelayed, {1.0f, 0.0f, 0.0f}, 0.5f).delay(0.5f).ignoreTimeScale();
    frames(30);
    expectVec(real.transform().position(), {1.0f, 0.0f, 0.0f});
    expectVec(game.transform().position(), {0.0f, 0.0f, 0.0f});
    expectVec(realDelayed.transform().position(), {0.0f, 0.0f, 0.0f});
    frames(30);
    expectVec(realDelayed.transform().position(), {1.0f, 0.0f, 0.0f});
    expectVec(game.transform().position(), {0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Tween::isTweening(game));

    engine.setTimeScale(0.5f); // slow motion: game time runs at half speed
    // 30 frames at half speed are 0.25 s of game time, half of the move. The 60 paused frames
    // before added nothing.
    frames(30);
    expectVec(game.transform().position(), {0.5f, 0.0f, 0.0f});
    frames(30);
    expectVec(game.transform().position(), {1.0f, 0.0f, 0.0f});
}

// ---- ending early ----

TEST_F(TweenTest, CancellingAnObjectStopsAllItsTweensWhereTheyAre) {
    SceneObject& o = object();
    SceneObject& other = object("other");
    int completions = 0;
    Tween::move(o, {2.0f, 0.0f, 0.0f}, 1.0f).onComplete([&] { ++completions; });
    Tween::scale(o, {3.0f, 3.0f, 3.0f}, 1.0f).onComplete([&] { ++completions; });
    Tween::scale(o, {5.0f, 5.0f, 5.0f}, 1.0f).delay(2.0f); // still waiting
    Tween::move(other, {2.0f, 0.0f, 0.0f}, 1.0f);
    frames(30);
    // At half time the position is 1 and the scale 2. Cancelling leaves both there instead of
    // going back or jumping to the end.
    Tween::cancel(o);
    EXPECT_FALSE(Tween::isTweening(o));
    // This takes the time to 2.5 s, past the 2 s delay of the second scale tween. Had the waiting
    // tween survived, the scale would have left 2 by now.
    frames(120);
    expectVec(o.transform().position(), {1.0f, 0.0f, 0.0f});
    expectVec(o.transform().localScale(), {2.0f, 2.0f, 2.0f});
    EXPECT_EQ(completions, 0);
    expectVec(other.transform().position(), {2.0f, 0.0f, 0.0f}); // other objects go on
}

TEST_F(TweenTest, CancellingOneTweenByIdLeavesTheOthers) {
    SceneObject& o = object();
    TweenHandle move = Tween::move(o, {2.0f, 0.0f, 0.0f}, 1.0f);
    TweenHandle grow = Tween::scale(o, {3.0f, 3.0f, 3.0f}, 1.0f);
    frames(15);
    // The move has had 15 of its 60 frames, 2 * 15 / 60 = 0.5. The scale tween on the same object
    // has its own id and runs on to its end.
    Tween::cancel(move.id());
    EXPECT_FALSE(move.isActive());
    EXPECT_TRUE(grow.isActive());
    EXPECT_TRUE(Tween::isTweening(o));
    frames(45);
    expectVec(o.transform().position(), {0.5f, 0.0f, 0.0f});
    expectVec(o.transform().localScale(), {3.0f, 3.0f, 3.0f});
    grow.cancel(); // on an ended tween: nothing
    // A handle outlives its tween. Settings made through it afterwards are ignored and do not
    // bring the tween back to life.
    move.ease(Ease::spring).delay(1.0f);
    frames(10);
    expectVec(o.transform().position(), {0.5f, 0.0f, 0.0f});
}

TEST_F(TweenTest, ADestroyedObjectEndsItsTweensQuietly) {
    SceneObject& mover = object("mover");
    SceneObject& owner = object("owner");
    int completions = 0;
    int updates = 0;
    Tween::move(mover, {2.0f, 0.0f, 0.0f}, 1.0f).onComplete([&] { ++completions; });
    Tween::value(owner, 0.0f, 1.0f, 1.0f, [&](float) { ++updates; }).onComplete([&] { ++completions; });
    // Still in its delay when the object goes, so waiting tweens are covered as well as running
    // ones.
    Tween::scale(mover, {2.0f, 2.0f, 2.0f}, 1.0f).delay(5.0f);
    frames(30);
    const int updatesBefore = updates;
    // Without a delay there is one report for each frame, the first of them already a step past
    // the start.
    EXPECT_EQ(updatesBefore, 30);
    engine.destroy(mover);
    engine.destroy(owner);
    frames(120);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, ACompleteCallbackMayDestroyItsObjectAndTheObjectsOtherTweensEndQuietly) {
    SceneObject& o = object();
    int scaleCompletions = 0;
    // The object is destroyed while the system is handling one of its tweens and still holds
    // another for it. After this call the reference o must not be used.
    Tween::move(o, {1.0f, 0.0f, 0.0f}, 0.5f).onComplete([&] { engine.destroy(o); });
    Tween::scale(o, {2.0f, 2.0f, 2.0f}, 1.0f).onComplete([&] { ++scaleCompletions; });
    frames(30);
    EXPECT_EQ(engine.objectCount(), 0u);
    // Goes past the time at which the scale tween would have ended, to show that its callback was
    // dropped with the object.
    frames(60);
    EXPECT_EQ(scaleCompletions, 0);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

// ---- value tweens ----

TEST_F(TweenTest, AValueTweenReportsEachEasedStepAndEndsOnItsTarget) {
    SceneObject& owner = object();
    std::vector<float> values;
    int completions = 0;
    Tween::value(owner, 2.0f, 6.0f, 0.5f, [&](float v) { values.push_back(v); })
        .ease(Ease::easeInQuad)
        .delay(0.25f)
        .onComplete([&] {
            ++completions;
            // One report of the start value and one for each of the 30 frames of 0.5 s.
            EXPECT_EQ(values.size(), 31u) << "the last value came before the completion";
        });
    // The delay of 0.25 s is 15 frames, so this stops one short of it.
    frames(14);
    EXPECT_TRUE(values.empty()) << "nothing during the delay";
    frames(1);
    EXPECT_EQ(values, std::vector<float>{2.0f}) << "the start, as it begins";
    frames(15);
    ASSERT_EQ(values.size(), 16u);
    EXPECT_NEAR(values.back(), 2.0f + 4.0f * 0.25f, 1e-4f); // half the time, a quarter of the way
    // Rising strictly means that no step is reported twice and that the start value isn't sent
    // again.
    for (std::size_t i = 1; i < values.size(); ++i)
        EXPECT_GT(values[i], values[i - 1]);
    frames(15);
    ASSERT_EQ(values.size(), 31u);
    EXPECT_FLOAT_EQ(values.back(), 6.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AFailingCallbackIsLoggedAndEndsOnlyItsTween) {
    SceneObject& owner = object();
    SceneObject& mover = object("mover");
    int updates = 0;
    Tween::value(owner, 0.0f, 1.0f, 1.0f, [&](float) {
        ++updates;
        // The exception must not reach the engine's frame. The tween ends there, so the count
        // stays at 1 for the remaining frames.
        throw std::runtime_error("broken fader");
    });
    Tween::move(mover, {1.0f, 0.0f, 0.0f}, 0.5f).onComplete([] { throw std::runtime_error("broken chain"); });
    frames(60);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(Log::contains("broken fader"));
    // The log entry gives the callback and the name of the object, which is how a failing one is
    // traced in a scene.
    EXPECT_TRUE(Log::contains("exception in Tween.onComplete on mover: broken chain"));
    // The target was written before the callback ran, so a failing callback doesn't cost the move
    // its end.
    expectVec(mover.transform().position(), {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(tweens().activeCount(), 0u);
}

// ---- punch ----

TEST_F(TweenTest, APunchSwingsOutAndReturnsToTheStartingScale) {
    SceneObject& button = object("button");
    button.transform().setLocalScale({2.0f, 1.0f, 1.0f});
    // The amount is added to the scale the object has: y swings around 1 by up to 0.5, while x and
    // z have an amount of 0 and must not change at all.
    TweenHandle h = Tween::punchScale(button, {0.0f, 0.5f, 0.0f}, 0.2f);
    EXPECT_TRUE(Tween::isTweening(button));
    float highest = 0.0f, lowest = 10.0f;
    // 11 of the 12 frames that 0.2 s takes; the last one is run apart, to compare the scale while
    // swinging with the scale at rest.
    for (int i = 0; i < 11; ++i) {
        frames(1);
        const Vec3 s = button.transform().localScale();
        EXPECT_FLOAT_EQ(s.x, 2.0f);
        EXPECT_FLOAT_EQ(s.z, 1.0f);
        highest = std::max(highest, s.y);
        lowest = std::min(lowest, s.y);
    }
    EXPECT_GT(highest, 1.3f);
    EXPECT_LT(lowest, 0.9f);
    EXPECT_TRUE(h.isActive());
    frames(1);
    // A tighter tolerance than elsewhere: the end has to be the stored start scale, or repeated
    // punches would make a button creep.
    expectVec(button.transform().localScale(), {2.0f, 1.0f, 1.0f}, 1e-6f);
    EXPECT_FALSE(Tween::isTweening(button));
}

TEST_F(TweenTest, APunchWithoutElasticityNeverShrinksBelowTheStart) {
    SceneObject& button = object("button");
    // The last two arguments are the swing count and the elasticity, as in easing::punch. With an
    // elasticity of 0 the back swings are cut off at the start scale, so the check below needs no
    // tolerance.
    Tween::punchScale(button, {0.5f, 0.5f, 0.0f}, 0.5f, 5, 0.0f);
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_GE(button.transform().localScale().y, 1.0f);
    }
    expectVec(button.transform().localScale(), {1.0f, 1.0f, 1.0f}, 1e-6f);
}

// ---- settings by name ----

TEST_F(TweenTest, ACurveNamedInSceneDataIsUsedAndAnUnknownOneFallsBackToLinear) {
    SceneObject& named = object("named");
    SceneObject& unknown = object("unknown");
    Tween::move(named, {1.0f, 0.0f, 0.0f}, 1.0f).ease("ease-out-back");
    Tween::move(unknown, {1.0f, 0.0f, 0.0f}, 1.0f).ease("easeOutWobble");
    // No frame has run yet, so the name is looked up, and the message logged, in the call to ease
    // itself.
    EXPECT_TRUE(Log::contains("[Tween] unknown ease \"easeOutWobble\", using linear"));
    frames(30);
    // The move is one unit long, so x is the eased fraction itself, about 1.0877 half way for this
    // curve and 0.5 for a linear one.
    EXPECT_NEAR(named.transform().position().x, easing::easeOutBack(0.5f), 1e-4f);
    EXPECT_NEAR(unknown.transform().position().x, 0.5f, 1e-4f);
}

TEST_F(TweenTest, ADelayedTweenCountsAsTweeningAndADefaultHandleIsHarmless) {
    SceneObject& o = object();
    EXPECT_FALSE(Tween::isTweening(o));
    Tween::move(o, {1.0f, 0.0f, 0.0f}, 0.1f).delay(1.0f);
    EXPECT_TRUE(Tween::isTweening(o));
    frames(30);
    EXPECT_TRUE(Tween::isTweening(o));
    // Together with the 30 before, 66 frames are 1.1 s, the delay and the 0.1 s of the move.
    frames(36);
    EXPECT_FALSE(Tween::isTweening(o));

    // A default handle belongs to no tween. Its calls still return a handle, so a chain of
    // settings runs through without effect.
    TweenHandle none;
    none.ease(Ease::spring).delay(1.0f).loopPingPong().onComplete([] {});
    none.cancel();
    EXPECT_FALSE(none.isActive());
}

} // namespace
