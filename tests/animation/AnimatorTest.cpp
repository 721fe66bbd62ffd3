/*
 * Steps animators by a fixed frame time and checks which state they are in, how long they have
 * been there and which triggers are still set. Parameters set between frames take effect at the
 * next step, which takes at most one transition and then advances the state's clock. The history
 * lists each state entered, restarts included, so it tells a restart from a state that merely went
 * on. The last tests cover the damped form of setFloat, which works on an animator without an
 * engine.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace zeph {
namespace {

// The fixed step makes state times predictable: n frames in one state at speed 1 give n * dt.
constexpr float dt = 1.0f / 60.0f;

// Each state can be reached from any other by the trigger of its own name. The order of the list
// matters, because it ranks triggers that are set together.
std::shared_ptr<const AnimatorGraph> animalGraph() {
    return AnimatorGraph::triggerPerState({"Idle", "Walk", "Run", "Dead", "Attack"}, "Idle");
}

// An empty `from` matches any state. The bool condition is left unset, so the trigger alone
// decides.
AnimatorTransition byTrigger(std::string from, std::string to, std::string trigger) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.trigger = std::move(trigger);
    return t;
}

// Sets no trigger, so the transition depends on the bool alone and can fire for as long as it has
// the wanted value.
AnimatorTransition byBool(std::string from, std::string to, std::string param, bool value) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.boolParam = std::move(param);
    t.boolValue = value;
    return t;
}

AnimatorState state(std::string name, float length = 1.0f, bool loop = true) {
    AnimatorState s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    return s;
}

// The first state listed is the one the tests expect the animator to start in.
std::shared_ptr<const AnimatorGraph> graphOf(std::vector<AnimatorState> states,
                                             std::vector<AnimatorTransition> transitions) {
    auto g = std::make_shared<AnimatorGraph>();
    g->states = std::move(states);
    g->transitions = std::move(transitions);
    return g;
}

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() { Log::setEcho(false); }

    // Without an argument the animator has no graph and only stores parameters.
    Animator& make(std::shared_ptr<const AnimatorGraph> graph = nullptr) {
        return engine.createObject("animal").add<Animator>(std::move(graph));
    }
    void frames(int n = 1) { engine.runFrames(n, dt); }

    Engine engine;
};

TEST_F(AnimatorTest, StartsInTheEntryState) {
    Animator& a = make(animalGraph());
    EXPECT_EQ(a.currentState(), "Idle");
    // The entry state is in the history before any frame has run.
    EXPECT_EQ(a.history(), std::vector<std::string>{"Idle"});
    EXPECT_FLOAT_EQ(a.stateTime(), 0.0f);
}

TEST_F(AnimatorTest, TriggerPerStateGraphPutsTheEntryFirstAndLeadsEveryTriggerToItsState) {
    // Walk is listed twice and Idle not at all. The result has Idle added in front and Walk once:
    // three states with one transition each.
    auto g = AnimatorGraph::triggerPerState({"Walk", "Run", "Walk"}, "Idle");
    ASSERT_EQ(g->states.size(), 3u);
    EXPECT_EQ(g->states[0].name, "Idle");
    EXPECT_EQ(g->transitions.size(), 3u);
    for (const auto& t : g->transitions) {
        EXPECT_TRUE(t.from.empty());
        EXPECT_EQ(t.trigger, t.to);
    }
}

TEST_F(AnimatorTest, ATriggerTakesItsStateAtTheNextStepAndIsConsumed) {
    for (const std::string trigger : {"Run", "Dead", "Attack", "Walk"}) {
        Animator& a = make(animalGraph());
        // Lets the clock run first, so that the restart on entering the new state can be seen.
        frames(3);
        a.setTrigger(trigger);
        EXPECT_EQ(a.currentState(), "Idle") << "a trigger waits for the next step";
        EXPECT_TRUE(a.isTriggerSet(trigger));

        frames();
        EXPECT_EQ(a.currentState(), trigger);
        EXPECT_FALSE(a.isTriggerSet(trigger));
        // The transition comes before the clock advances, so the entering step already counts as
        // one dt.
        EXPECT_NEAR(a.stateTime(), dt, 1e-5f) << "entering restarts the state's clock";
        EXPECT_EQ(a.history(), (std::vector<std::string>{"Idle", trigger}));
    }
}

TEST_F(AnimatorTest, ATriggerSetTwiceBeforeAStepIsOneTransition) {
    Animator& a = make(animalGraph());
    a.setTrigger("Run");
    a.setTrigger("Run");
    frames(5);
    EXPECT_EQ(a.history(), (std::vector<std::string>{"Idle", "Run"}));
    // Run is entered in the first of the five frames, which counts too; a second transition would
    // have left a shorter time.
    EXPECT_NEAR(a.stateTime(), 5 * dt, 1e-5f);
}

TEST_F(AnimatorTest, ATriggerForTheCurrentStateRestartsIt) {
    Animator& a = make(animalGraph());
    a.setTrigger("Run");
    frames(10);
    a.setTrigger("Run");
    frames();
    // Entering the current state again adds it to the history once more.
    EXPECT_EQ(a.history(), (std::vector<std::string>{"Idle", "Run", "Run"}));
    EXPECT_NEAR(a.stateTime(), dt, 1e-5f);
}

TEST_F(AnimatorTest, AnUnusedTriggerStaysSetUntilAStepConsumesItOrItIsReset) {
    Animator& a = make(graphOf({state("Idle"), state("Walk"), state("Run")},
                               {byTrigger("Idle", "Walk", "Walk"), byTrigger("Walk", "Run", "Run")}));
    a.setTrigger("Run"); // only leads anywhere from Walk
    frames(3);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_TRUE(a.isTriggerSet("Run"));

    a.setTrigger("Walk");
    // Both triggers are now set. Walk is taken, and the way on to Run has to wait for the next
    // step although its trigger is ready.
    frames();
    EXPECT_EQ(a.currentState(), "Walk") << "one transition per step";
    frames();
    EXPECT_EQ(a.currentState(), "Run") << "the waiting trigger is used once it leads somewhere";
    EXPECT_FALSE(a.isTriggerSet("Run"));

    // No transition out of Run uses this trigger, so it stays until it is reset.
    a.setTrigger("Walk");
    frames();
    EXPECT_TRUE(a.isTriggerSet("Walk"));
    a.resetTrigger("Walk");
    EXPECT_FALSE(a.isTriggerSet("Walk"));
}

TEST_F(AnimatorTest, TheFirstTransitionInGraphOrderWinsAndTheOtherTriggerWaits) {
    Animator& a = make(animalGraph()); // Run comes before Dead
    a.setTrigger("Dead");
    // Dead is set first and Run still wins, which shows that the order of the calls does not
    // count.
    a.setTrigger("Run");
    frames();
    EXPECT_EQ(a.currentState(), "Run");
    EXPECT_TRUE(a.isTriggerSet("Dead"));
    frames();
    EXPECT_EQ(a.currentState(), "Dead");
    EXPECT_EQ(a.history(), (std::vector<std::string>{"Idle", "Run", "Dead"}));
}

TEST_F(AnimatorTest, BoolTransitionsFollowTheBool) {
    Animator& a =
        make(graphOf({state("Grounded"), state("Jump")},
                     {byBool("Grounded", "Jump", "jump", true), byBool("Jump", "Grounded", "jump", false)}));
    frames(2);
    EXPECT_EQ(a.currentState(), "Grounded");

    a.setBool("jump", true);
    frames();
    EXPECT_EQ(a.currentState(), "Jump");
    frames(9);
    EXPECT_EQ(a.currentState(), "Jump");
    EXPECT_TRUE(a.getBool("jump")) << "a bool is not consumed";

    a.setBool("jump", false);
    frames();
    EXPECT_EQ(a.history(), (std::vector<std::string>{"Grounded", "Jump", "Grounded"}));
}

TEST_F(AnimatorTest, AHeldBoolFromAnyStateDoesNotRestartItsState) {
    // The transition starts from any state, so it also matches in Dead while the bool stays true.
    // Taking it again would restart Dead at every step and hold its clock near zero. The length of
    // 2 seconds keeps the 0.5 seconds played clear of the state's end.
    Animator& a =
        make(graphOf({state("Idle"), state("Dead", 2.0f, false)}, {byBool("", "Dead", "dead", true)}));
    a.setBool("dead", true);
    frames(30);
    EXPECT_EQ(a.history(), (std::vector<std::string>{"Idle", "Dead"}));
    EXPECT_NEAR(a.stateTime(), 30 * dt, 1e-4f);
}

TEST_F(AnimatorTest, ATransitionWithBothConditionsNeedsBoth) {
    AnimatorTransition t = byTrigger("", "Reload", "Reload");
    t.boolParam = "hasAmmo";
    Animator& a = make(graphOf({state("Idle"), state("Reload")}, {t}));
    a.setTrigger("Reload");
    // With the bool not set yet, the trigger must not be used up, or the later setBool would have
    // nothing to complete.
    frames(2);
    EXPECT_EQ(a.currentState(), "Idle");
    a.setBool("hasAmmo", true);
    frames();
    EXPECT_EQ(a.currentState(), "Reload");
    EXPECT_FALSE(a.isTriggerSet("Reload"));
}

TEST_F(AnimatorTest, ATransitionWithoutConditionsFollowsTheEndOfTheState) {
    // Neither a trigger nor a bool is set, so the transition is taken when the half-second state
    // has ended: not at 0.4 seconds, but by 0.6.
    AnimatorTransition back;
    back.from = "Shot";
    back.to = "Idle";
    Animator& a =
        make(graphOf({state("Idle"), state("Shot", 0.5f, false)}, {byTrigger("", "Shot", "Shot"), back}));
    a.setTrigger("Shot");
    engine.runFor(0.4f, dt);
    EXPECT_EQ(a.currentState(), "Shot");
    engine.runFor(0.2f, dt);
    EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(AnimatorTest, SpeedScalesTheStateClockAndZeroFreezesIt) {
    for (float speed : {1.0f, 0.5f, 2.0f, 0.0f}) {
        // Ten seconds is far beyond the one second reached at speed 2, so the looping clock does
        // not wrap.
        Animator& a = make(graphOf({state("Idle", 10.0f)}, {}));
        a.speed = speed;
        frames(30);
        EXPECT_NEAR(a.stateTime(), 30 * dt * speed, 1e-4f) << "speed " << speed;
    }
}

TEST_F(AnimatorTest, AtSpeedZeroATriggerStillChangesTheStateButTheClockStands) {
    Animator& a = make(animalGraph());
    a.speed = 0.0f;
    a.setTrigger("Dead");
    // The state changes on the first frame; the other nine show that its clock stays at zero.
    frames(10);
    EXPECT_EQ(a.currentState(), "Dead");
    EXPECT_FLOAT_EQ(a.stateTime(), 0.0f);
    a.speed = 1.0f;
    frames();
    EXPECT_NEAR(a.stateTime(), dt, 1e-5f);
}

TEST_F(AnimatorTest, ALoopingStateWrapsAndAnotherHoldsAtItsEnd) {
    Animator& a = make(
        graphOf({state("Idle", 1.0f, true), state("Dead", 0.5f, false)}, {byTrigger("", "Dead", "Dead")}));
    engine.runFor(0.75f, dt);
    EXPECT_NEAR(a.normalizedTime(), 0.75f, 0.02f);
    // 0.75 and 0.5 seconds make 1.25, which wraps to 0.25 in a state one second long.
    engine.runFor(0.5f, dt);
    EXPECT_NEAR(a.normalizedTime(), 0.25f, 0.02f);

    a.setTrigger("Dead");
    engine.runFor(0.25f, dt);
    // 0.25 of 0.5 seconds is half way. One step is a larger share of this shorter state, about
    // 0.033, hence the wider tolerance.
    EXPECT_NEAR(a.normalizedTime(), 0.5f, 0.04f);
    engine.runFor(1.0f, dt);
    // A state that does not loop stops at its length instead of running on to 1.25 seconds.
    EXPECT_FLOAT_EQ(a.stateTime(), 0.5f);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesAnimatorsAndClips) {
    SceneObject& o = engine.createObject("weapon");
    Animator& a = o.add<Animator>(animalGraph());
    ClipPlayer& clips = o.add<ClipPlayer>();
    clips.clips = {{"reload", 2.0f}};
    frames(2);
    clips.play("reload");
    frames(10);
    const float stateTime = a.stateTime();
    const float clipTime = clips.time();
    // Both clocks must have moved already, or standing still at zero would pass as frozen.
    ASSERT_GT(stateTime, 0.0f);
    ASSERT_GT(clipTime, 0.0f);

    engine.setTimeScale(0.0f);
    frames(60);
    EXPECT_FLOAT_EQ(a.stateTime(), stateTime);
    EXPECT_FLOAT_EQ(clips.time(), clipTime);
    EXPECT_TRUE(clips.isPlaying());

    engine.setTimeScale(1.0f);
    frames();
    // Exactly one step is added: the 60 frozen frames are not made up for afterwards.
    EXPECT_NEAR(a.stateTime(), stateTime + dt, 1e-5f);
    EXPECT_NEAR(clips.time(), clipTime + dt, 1e-5f);
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStillAndLeavesItsTriggersSet) {
    Animator& a = make(animalGraph());
    frames(5);
    const float before = a.stateTime();
    a.setEnabled(false);
    a.setTrigger("Run");
    frames(10);
    EXPECT_FLOAT_EQ(a.stateTime(), before);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_TRUE(a.isTriggerSet("Run"));

    a.setEnabled(true);
    // The trigger set while disabled is used on the first step after enabling.
    frames();
    EXPECT_EQ(a.currentState(), "Run");

    a.object().setActive(false);
    frames(10);
    // Only the frame that entered Run counts; the ten inactive ones add nothing.
    EXPECT_NEAR(a.stateTime(), dt, 1e-5f) << "an inactive object's animator stands still too";
}

TEST_F(AnimatorTest, DestroyedAnimatorsLeaveTheSystem) {
    Animator& kept = make(animalGraph());
    Animator& gone = make(animalGraph());
    frames();
    auto& system = engine.system<AnimationSystem>();
    EXPECT_EQ(system.animatorCount(), 2u);
    engine.destroy(gone.object());
    frames(3);
    EXPECT_EQ(system.animatorCount(), 1u);
    // One frame before the destroy and three after it: the remaining animator misses no step and
    // gets none twice.
    EXPECT_NEAR(kept.stateTime(), 4 * dt, 1e-5f);
}

TEST_F(AnimatorTest, WithoutAGraphParametersAreKeptAsWritten) {
    Animator& a = make();
    a.setTrigger("Run");
    a.setBool("grounded", true);
    a.setInteger("AnimCount", 3);
    a.setFloat("speed", 2.5f);
    frames(5);
    // With no graph there is no transition to consume the trigger, so it is still set after five
    // steps.
    EXPECT_TRUE(a.isTriggerSet("Run"));
    EXPECT_TRUE(a.getBool("grounded"));
    EXPECT_EQ(a.getInteger("AnimCount"), 3);
    EXPECT_FLOAT_EQ(a.getFloat("speed"), 2.5f);
    EXPECT_EQ(a.currentState(), "");
    EXPECT_TRUE(a.history().empty());

    // Names that were never set read as false or zero.
    EXPECT_FALSE(a.isTriggerSet("never"));
    EXPECT_FALSE(a.getBool("never"));
    EXPECT_EQ(a.getInteger("never"), 0);
    EXPECT_FLOAT_EQ(a.getFloat("never"), 0.0f);
}

TEST_F(AnimatorTest, ANewGraphStartsOverInItsEntryState) {
    Animator& a = make(animalGraph());
    a.setTrigger("Run");
    frames(3);
    // The graph is a plain field, so the change is noticed at the next step. That step enters Aim
    // and counts its first dt, and the time spent in Run is dropped.
    a.graph = AnimatorGraph::triggerPerState({"Aim", "Fire"}, "Aim");
    frames();
    EXPECT_EQ(a.currentState(), "Aim");
    EXPECT_NEAR(a.stateTime(), dt, 1e-5f);
}

TEST_F(AnimatorTest, ACopyOfATemplateTakesItsSettingsAndStartsFresh) {
    SceneObject& original = engine.createObject("deer template");
    Animator& a = original.add<Animator>(animalGraph());
    a.speed = 0.5f;
    a.applyRootMotion = true;
    a.setTrigger("Run");
    frames(2);
    // No frame follows before the copy is made, so this trigger is still waiting in the original.
    a.setTrigger("Dead");
    a.setFloat("speed", 3.0f);

    Animator* copy = engine.copyOf(original).get<Animator>();
    ASSERT_NE(copy, nullptr);
    // Compares pointers: the copy shares the graph and does not clone it.
    EXPECT_EQ(copy->graph, a.graph);
    EXPECT_FLOAT_EQ(copy->speed, 0.5f);
    EXPECT_TRUE(copy->applyRootMotion);
    // Settings are copied but running state is not: the copy starts in Idle while the original is
    // in Run, with no trigger set and its float at zero.
    EXPECT_EQ(copy->currentState(), "Idle");
    EXPECT_FALSE(copy->isTriggerSet("Dead"));
    EXPECT_FLOAT_EQ(copy->getFloat("speed"), 0.0f);

    // The waiting trigger moves the original to Dead and must leave the copy alone.
    frames();
    EXPECT_EQ(copy->currentState(), "Idle");
    EXPECT_EQ(a.currentState(), "Dead");
    EXPECT_EQ(engine.system<AnimationSystem>().animatorCount(), 2u);
}

class DampedFloatTest : public ::testing::TestWithParam<float> {
protected:
    Animator animator;
};

TEST_P(DampedFloatTest, ApproachesWithoutOvershootAndReachesTheTarget) {
    const float dampTime = GetParam();
    float previous = 0.0f;
    float atDampTime = -1.0f;
    int steps = 0;
    // Runs until the value is exactly 8, which the spring must reach and not just approach; the
    // 6000 steps are a stop in case it never does.
    for (; steps < 6000 && animator.getFloat("speed") != 8.0f; ++steps) {
        animator.setFloat("speed", 8.0f, dampTime, dt);
        const float v = animator.getFloat("speed");
        EXPECT_GE(v, previous);
        EXPECT_LE(v, 8.0f);
        previous = v;
        // Takes the value once, at the first step where a full damping time has passed; the -1
        // marks it as not taken yet. For a damping time of 2 that is around step 120.
        if (atDampTime < 0.0f && (steps + 1) * dt >= dampTime) atDampTime = v;
    }
    EXPECT_EQ(animator.getFloat("speed"), 8.0f) << "reached exactly";
    // A critically damped spring covers roughly 60% of the way in one damping time.
    EXPECT_GT(atDampTime, 0.4f * 8.0f);
    EXPECT_LT(atDampTime, 0.8f * 8.0f);
    // Bounds the settling time: 1.5 seconds for a damping time of 0.1, and 20.5 seconds for 2.
    EXPECT_LT(steps * dt, 10.0f * dampTime + 0.5f);
}

INSTANTIATE_TEST_SUITE_P(DampTimes, DampedFloatTest, ::testing::Values(0.1f, 0.3f, 2.0f));

TEST(DampedFloat, LargeStepsStayStableAndComeDownFromAbove) {
    Animator a;
    a.setFloat("speed", 8.0f);
    // Steps half as long as the damping time would make a naive spring swing past the target. Here
    // the value must only fall, stay at or above zero and end exactly there.
    for (int i = 0; i < 40; ++i) {
        const float before = a.getFloat("speed");
        a.setFloat("speed", 0.0f, 2.0f, 1.0f); // damping time 2, step 1: the player body's "speed"
        EXPECT_LE(a.getFloat("speed"), before);
        EXPECT_GE(a.getFloat("speed"), 0.0f);
    }
    EXPECT_EQ(a.getFloat("speed"), 0.0f);
}

TEST(DampedFloat, ZeroDampTimeSetsAtOnceAndZeroStepLeavesTheValue) {
    Animator a;
    a.setFloat("speed", 5.0f, 0.0f, dt);
    EXPECT_FLOAT_EQ(a.getFloat("speed"), 5.0f);
    // With a step of zero no time passes, so the value stays at 5 whatever the target.
    a.setFloat("speed", 1.0f, 0.3f, 0.0f);
    EXPECT_FLOAT_EQ(a.getFloat("speed"), 5.0f);
}

TEST(DampedFloat, SettingTheValueStopsTheSpring) {
    Animator a;
    // Ten damped steps build up speed in the spring towards 10.
    for (int i = 0; i < 10; ++i)
        a.setFloat("speed", 10.0f, 0.5f, dt);
    a.setFloat("speed", 0.0f);
    // The value already equals its target, so only speed left in the spring could move it off
    // zero.
    a.setFloat("speed", 0.0f, 0.5f, dt);
    EXPECT_FLOAT_EQ(a.getFloat("speed"), 0.0f) << "no speed left over from the earlier damping";
}

} // namespace
} // namespace zeph
