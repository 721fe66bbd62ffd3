/*
 * Checks work that a behaviour puts off: calls scheduled by method name, and coroutine routines
 * that wait for time, frames or conditions. Caller and Steps record when or how far they ran, and
 * the tests move the engine on in frames of a sixtieth of a second and read those records. Both
 * kinds of work follow the time scale, except for waits in real time. They differ when an object
 * is switched off: its delayed calls still run, while its routines end for good.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zeph;

namespace {

// Records the game time of each run. The constructor ties the strings "Tick" and "Tock" to
// methods, and callLater, callRepeating and cancelCalls work with those names.
class Caller : public BehaviourOf<Caller> {
public:
    std::vector<double> ticks;
    std::vector<double> tocks;
    int selfCancelAfter = -1;
    Caller() {
        bind("Tick", &Caller::Tick);
        bind("Tock", &Caller::Tock);
    }
    void Tick() {
        ticks.push_back(Time::time());
        // A negative selfCancelAfter turns this off. With 2, the first run sees a size of 1 and
        // goes on, and the second cancels the repetition while it is itself being run by it.
        if (selfCancelAfter >= 0 && static_cast<int>(ticks.size()) >= selfCancelAfter) cancelCalls("Tick");
    }
    void Tock() { tocks.push_back(Time::time()); }
};

class Steps : public BehaviourOf<Steps> {
public:
    std::vector<std::string> seen;
    bool flag = false;
    Routine game() {
        seen.push_back("begin");
        co_await wait(1.0f);
        seen.push_back("game 1s");
        co_await waitReal(0.5f);
        seen.push_back("real 0.5s");
        co_await nextFrame();
        seen.push_back("next frame");
        // The condition holds this and is asked again while the routine is suspended, so the
        // routine must not outlive its behaviour.
        co_await until([this] { return flag; });
        seen.push_back("flag");
    }
};

class DeferredTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    Engine engine;
    const float frame = 1.0f / 60.0f;
};

} // namespace

TEST_F(DeferredTest, CallLaterRunsOnceAfterItsDelay) {
    auto& c = engine.createObject("c").add<Caller>();
    c.callLater("Tick", 1.0f);
    EXPECT_TRUE(c.hasPendingCall("Tick"));
    // 0.98 s stops just short of the delay and the next 0.05 s passes it. The call runs on a
    // frame, so its recorded time may be up to one frame away from 1.0.
    engine.runFor(0.98f, frame);
    EXPECT_TRUE(c.ticks.empty());
    engine.runFor(0.05f, frame);
    ASSERT_EQ(c.ticks.size(), 1u);
    EXPECT_NEAR(c.ticks[0], 1.0, frame + 1e-6);
    EXPECT_FALSE(c.hasPendingCall("Tick"));
    engine.runFor(2.0f, frame);
    EXPECT_EQ(c.ticks.size(), 1u);
}

TEST_F(DeferredTest, CallsScheduledTwiceAreTwoCalls) {
    auto& c = engine.createObject("c").add<Caller>();
    c.callLater("Tick", 0.5f);
    c.callLater("Tick", 0.5f);
    engine.runFor(1.0f, frame);
    EXPECT_EQ(c.ticks.size(), 2u);
}

TEST_F(DeferredTest, RepeatingCallsRepeatUntilCancelledByName) {
    auto& c = engine.createObject("c").add<Caller>();
    // First run after 1 s, then one each second: 3.5 s covers the runs at 1, 2 and 3. The further
    // 3 s after the cancel would have brought those at 4, 5 and 6.
    c.callRepeating("Tick", 1.0f, 1.0f);
    c.callLater("Tock", 2.5f);
    engine.runFor(3.5f, frame);
    EXPECT_EQ(c.ticks.size(), 3u);
    c.cancelCalls("Tick");
    EXPECT_FALSE(c.hasPendingCall("Tick"));
    EXPECT_TRUE(c.tocks.size() == 1u);
    engine.runFor(3.0f, frame);
    EXPECT_EQ(c.ticks.size(), 3u);
}

TEST_F(DeferredTest, ARepeatingCallMayCancelItself) {
    auto& c = engine.createObject("c").add<Caller>();
    c.selfCancelAfter = 2;
    c.callRepeating("Tick", 0.0f, 0.25f);
    // Without the cancel, 3 s at an interval of 0.25 s would give about a dozen runs.
    engine.runFor(3.0f, frame);
    EXPECT_EQ(c.ticks.size(), 2u);
}

TEST_F(DeferredTest, CancelAllStopsEveryName) {
    auto& c = engine.createObject("c").add<Caller>();
    c.callLater("Tick", 0.1f);
    c.callLater("Tock", 0.1f);
    c.cancelAllCalls();
    engine.runFor(1.0f, frame);
    EXPECT_TRUE(c.ticks.empty());
    EXPECT_TRUE(c.tocks.empty());
}

TEST_F(DeferredTest, ZeroDelayScheduledFromACallRunsNextFrame) {
    class Chain : public BehaviourOf<Chain> {
    public:
        std::vector<long> frames;
        Chain() { bind("Again", &Chain::Again); }
        void Again() {
            frames.push_back(Time::frameCount());
            // A zero delay scheduled from inside the call must wait for the next frame. If it ran
            // in the same pass, the three frame numbers would be equal instead of consecutive.
            if (frames.size() < 3) callLater("Again", 0.0f);
        }
    };
    auto& c = engine.createObject("c").add<Chain>();
    c.callLater("Again", 0.0f);
    engine.runFrames(5, frame);
    ASSERT_EQ(c.frames.size(), 3u);
    EXPECT_EQ(c.frames[1], c.frames[0] + 1);
    EXPECT_EQ(c.frames[2], c.frames[1] + 1);
}

TEST_F(DeferredTest, DelayedCallsFollowTheTimeScale) {
    struct Case {
        float scale;
        float realSeconds;
        bool ran;
    };
    // Game time is scale times real time, against a delay of 1 s: 1.1 s has run, 0.2 x 4.9 = 0.98
    // s has not, 0.2 x 5.2 = 1.04 s has, and at scale 0 the delay does not pass at all.
    for (Case k : {Case{1.0f, 1.1f, true}, Case{0.2f, 4.9f, false}, Case{0.2f, 5.2f, true},
                   Case{0.0f, 30.0f, false}}) {
        auto& o = engine.createObject("c");
        auto& c = o.add<Caller>();
        engine.setTimeScale(k.scale);
        c.callLater("Tick", 1.0f);
        engine.runFor(k.realSeconds, frame);
        EXPECT_EQ(!c.ticks.empty(), k.ran) << "scale " << k.scale << " after " << k.realSeconds << " s";
        engine.setTimeScale(1.0f);
        engine.destroy(o);
        engine.frame(frame);
    }
}

TEST_F(DeferredTest, CallsKeepRunningWhileInactiveAndEndWithTheBehaviour) {
    auto& o = engine.createObject("c");
    auto& c = o.add<Caller>();
    c.callLater("Tick", 0.5f);
    o.setActive(false);
    engine.runFor(1.0f, frame);
    EXPECT_EQ(c.ticks.size(), 1u);

    c.callLater("Tick", 0.5f);
    engine.destroy(o);
    engine.runFor(1.0f, frame); // must not touch the destroyed behaviour
    // The behaviour is gone, so c may no longer be read; the engine's own count shows that the
    // call went with it.
    EXPECT_EQ(engine.delayedCalls().pendingCount(), 0u);
}

TEST_F(DeferredTest, UnknownMethodNameIsLogged) {
    auto& c = engine.createObject("c").add<Caller>();
    c.callLater("Missing", 0.1f);
    // The name is looked up when the call is scheduled, so the message is there before any frame
    // runs.
    EXPECT_TRUE(Log::contains("has no method Missing"));
}

TEST_F(DeferredTest, RoutineWaitsInGameTimeRealTimeFramesAndConditions) {
    auto& s = engine.createObject("s").add<Steps>();
    s.startRoutine(s.game());
    EXPECT_EQ(s.seen, (std::vector<std::string>{"begin"}));
    engine.setTimeScale(0.0f);
    engine.runFor(3.0f, frame);
    EXPECT_EQ(s.seen.size(), 1u) << "game-time wait must not advance at scale 0";
    engine.setTimeScale(0.2f);
    // 4.9 s at scale 0.2 is 0.98 s of game time, just short of the 1 s wait. The next 0.2 s brings
    // it to 1.02 s, and leaves only about 0.1 s for the real-time wait that follows, so exactly
    // one more step is seen.
    engine.runFor(4.9f, frame);
    EXPECT_EQ(s.seen.size(), 1u);
    engine.runFor(0.2f, frame);
    ASSERT_EQ(s.seen.size(), 2u);
    engine.setTimeScale(0.0f);
    engine.runFor(0.55f, frame);
    ASSERT_GE(s.seen.size(), 4u) << "real-time wait runs at scale 0";
    EXPECT_EQ(s.seen[2], "real 0.5s");
    EXPECT_EQ(s.seen[3], "next frame");
    // The flag is still false, so ten frames must leave the routine at its condition.
    engine.runFrames(10, frame);
    EXPECT_EQ(s.seen.size(), 4u);
    s.flag = true;
    engine.frame(frame);
    EXPECT_EQ(s.seen.back(), "flag");
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(DeferredTest, RoutineEndsWhenItsObjectIsDeactivatedOrDestroyed) {
    auto& o = engine.createObject("s");
    auto& s = o.add<Steps>();
    s.startRoutine(s.game());
    engine.frame(frame);
    o.setActive(false);
    engine.runFor(2.0f, frame);
    EXPECT_EQ(s.seen.size(), 1u);
    o.setActive(true);
    engine.runFor(2.0f, frame);
    EXPECT_EQ(s.seen.size(), 1u) << "a stopped routine does not come back with the object";

    // A new routine is started so that the destroy meets one that is still waiting; the first
    // ended with the deactivation.
    s.startRoutine(s.game());
    engine.destroy(o);
    engine.runFor(2.0f, frame);
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(DeferredTest, RoutineThatDeactivatesItsOwnObjectStopsSafely) {
    class SelfStopper : public BehaviourOf<SelfStopper> {
    public:
        int after = 0;
        Routine run() {
            co_await wait(0.1f);
            // This ends the routine while its body is still executing, so the coroutine must not
            // be freed under it. The body runs on to the next co_await and is not resumed from
            // there.
            object().setActive(false);
            co_await wait(0.1f);
            after = 1;
        }
    };
    auto& o = engine.createObject("s");
    auto& s = o.add<SelfStopper>();
    s.startRoutine(s.run());
    engine.runFor(1.0f, frame);
    EXPECT_EQ(s.after, 0);
    EXPECT_EQ(engine.routineCount(), 0u);
}

namespace {
class Walker : public BehaviourOf<Walker> {
public:
    int walks = 0;
    Walker() { bind("Step", &Walker::Step); }
    void Step() { ++walks; }
};
class Runner : public BehaviourOf<Runner, Walker> {
public:
    int runs = 0;
    Runner() { bind("Step", &Runner::Sprint); }
    // Copy construction does not run the default constructor's body, so a copied Runner has to
    // bind "Step" to its own method here.
    Runner(const Runner& other) : BehaviourOf<Runner, Walker>(other) { bind("Step", &Runner::Sprint); }
    void Sprint() { ++runs; }
};
} // namespace

TEST_F(DeferredTest, ANameBoundAgainCallsTheLatestMethodOnce) {
    auto& tmpl = engine.createObject("t");
    tmpl.add<Runner>();
    auto& copy = engine.copyOf(tmpl);
    for (SceneObject* o : {&tmpl, &copy}) {
        auto* r = o->get<Runner>();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(o->send("Step"));
        r->callLater("Step", 0.1f);
        engine.runFor(0.2f, frame);
        // One run comes from send and one from the delayed call. Walker's constructor bound the
        // same name first, so a binding that was added instead of replaced would show up in walks.
        EXPECT_EQ(r->runs, 2) << o->name;
        EXPECT_EQ(r->walks, 0) << "the subclass's binding replaces the base's";
    }
}
