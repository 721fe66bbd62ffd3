/*
 * Checks the engine's frame loop and object life: the order of callbacks, activation, destruction,
 * scaled time, copying, scene loads, lookup and systems. Probe writes each callback as
 * "label:callback" into one journal, and only() picks out a single label so that a test can
 * compare an exact sequence. Awake and enable run as soon as an object is built and active, while
 * start waits for its first frame. Many tests therefore read the journal once after building,
 * clear it, and run a frame.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zeph;

namespace {

std::vector<std::string> journal;

// Records every callback it receives, tagged with its label.
class Probe : public BehaviourOf<Probe> {
public:
    std::string label = "probe";
    Probe() { bind("Ping", &Probe::Ping); }
    // Awake runs inside add, so the label has to arrive through the constructor to tag it.
    // Delegating to the default constructor keeps the "Ping" binding.
    explicit Probe(std::string l) : Probe() { label = std::move(l); }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixed"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onDestroy() override { note("destroy"); }
    void Ping() { note("Ping"); }
    void note(const char* what) { journal.push_back(label + ":" + what); }
};

class Thrower : public BehaviourOf<Thrower> {
public:
    void update() override { throw std::runtime_error("boom"); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        Log::setEcho(false);
        Log::clear();
    }
    Engine engine;
};

// Keeps the lines that begin with the label and a colon and cuts that part off: for "a", "a:awake"
// becomes "awake". The colon keeps a label from matching a longer one that starts the same way.
std::vector<std::string> only(const std::string& label) {
    std::vector<std::string> out;
    for (auto& j : journal)
        if (j.rfind(label + ":", 0) == 0) out.push_back(j.substr(label.size() + 1));
    return out;
}

} // namespace

TEST_F(EngineTest, FirstFrameRunsCallbacksInLifecycleOrder) {
    auto& o = engine.createObject("thing");
    o.add<Probe>("a");
    EXPECT_EQ(only("a"), (std::vector<std::string>{"awake", "enable"}));
    journal.clear();
    // Fixed steps run 50 times per second of game time, so a frame of 0.02 s holds exactly one and
    // "fixed" appears once.
    engine.frame(0.02f);
    EXPECT_EQ(only("a"), (std::vector<std::string>{"start", "fixed", "update", "late"}));
}

TEST_F(EngineTest, BuildDefersAwakeUntilFieldsAreSet) {
    // Between beginBuild and endBuild awake is held back. Without that it would run inside add,
    // under the default label "probe".
    engine.beginBuild();
    auto& o = engine.createObject("thing");
    auto& p = o.add<Probe>();
    p.label = "filled";
    EXPECT_TRUE(journal.empty());
    engine.endBuild();
    EXPECT_EQ(only("filled"), (std::vector<std::string>{"awake", "enable"}));
}

TEST_F(EngineTest, InactiveObjectWakesOnlyWhenActivatedAndStartsOnce) {
    engine.beginBuild();
    auto& parent = engine.createObject("parent");
    auto& child = engine.createObject("child", &parent);
    child.add<Probe>("c");
    // Only the parent is switched off; the child's own flag stays on, yet it counts as inactive in
    // the hierarchy and does not wake.
    parent.setActive(false);
    engine.endBuild();
    engine.frame(0.02f);
    EXPECT_TRUE(only("c").empty());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.setActive(true);
    EXPECT_EQ(only("c"), (std::vector<std::string>{"awake", "enable"}));
    // Switched off and on before its first frame, the probe still owes its start, and must pay it
    // once. The second toggle, after that frame, brings disable and enable but no further start.
    parent.setActive(false);
    parent.setActive(true);
    journal.clear();
    engine.frame(0.02f);
    EXPECT_EQ(only("c"), (std::vector<std::string>{"start", "fixed", "update", "late"}));
    journal.clear();
    parent.setActive(false);
    parent.setActive(true);
    engine.frame(0.02f);
    EXPECT_EQ(only("c"), (std::vector<std::string>{"disable", "enable", "fixed", "update", "late"}));
}

TEST_F(EngineTest, ObjectMadeDuringAFrameTakesPartFromTheNext) {
    class Maker : public BehaviourOf<Maker> {
    public:
        bool made = false;
        void update() override {
            // Makes one object only; a second probe with the same label would mix its lines into
            // the sequence checked below.
            if (made) return;
            made = true;
            object().engine().createObject("late").add<Probe>("n");
        }
    };
    engine.createObject("maker").add<Maker>();
    engine.frame(0.02f);
    // The object wakes at once, but it gets neither start nor late in the frame that made it,
    // although the late pass comes after this update.
    EXPECT_EQ(only("n"), (std::vector<std::string>{"awake", "enable"}));
    journal.clear();
    engine.frame(0.02f);
    EXPECT_EQ(only("n"), (std::vector<std::string>{"start", "fixed", "update", "late"}));
}

TEST_F(EngineTest, DestroyWaitsForTheEndOfTheFrameAndEmptiesRefs) {
    class Killer : public BehaviourOf<Killer> {
    public:
        Ref<SceneObject> victim;
        void references(RefList& refs) override { refs.remap(victim); }
        void update() override {
            // The Ref turns empty once its target is destroyed, so the test guards against
            // following it in a later frame.
            if (victim) object().engine().destroy(*victim);
        }
    };
    auto& victim = engine.createObject("victim");
    auto& child = engine.createObject("child", &victim);
    child.add<Probe>("v");
    Ref<SceneObject> ref(victim);
    Ref<Probe> probeRef(child.get<Probe>());
    auto& killer = engine.createObject("killer").add<Killer>();
    killer.victim = ref;
    engine.frame(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probeRef);
    // The probe sits on the victim's child, which goes with its parent. Earlier lines depend on
    // how far the frame got, so only the last two are compared, and the size check keeps the index
    // valid.
    auto v = only("v");
    ASSERT_GE(v.size(), 3u);
    EXPECT_EQ(v[v.size() - 2], "disable");
    EXPECT_EQ(v.back(), "destroy");
    EXPECT_EQ(engine.find("victim"), nullptr);
}

TEST_F(EngineTest, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    engine.createObject("bad").add<Thrower>();
    // Created after the thrower, so its callbacks come later in the same walks and show that the
    // exception did not end the frame.
    engine.createObject("good").add<Probe>("g");
    engine.frame(0.02f);
    EXPECT_TRUE(Log::contains("exception in Thrower.update on bad: boom"));
    EXPECT_EQ(only("g").back(), "late");
}

TEST_F(EngineTest, FixedStepsFollowScaledTime) {
    struct Case {
        float scale;
        int frames;
        int expectedSteps;
    };
    // 60 frames of 1/60 s are one real second. At 50 steps per game second, scale 1 gives 50, 0.2
    // gives 10 and 0 gives none. The tolerance of one step covers rounding and time left over from
    // the case before.
    for (Case c : {Case{1.0f, 60, 50}, Case{0.2f, 60, 10}, Case{0.0f, 60, 0}}) {
        journal.clear();
        Engine::get().setTimeScale(c.scale);
        auto& o = engine.createObject("stepper");
        o.add<Probe>("s");
        engine.runFrames(c.frames, 1.0f / 60.0f);
        int fixed = 0;
        for (auto& j : only("s"))
            fixed += j == "fixed";
        EXPECT_NEAR(fixed, c.expectedSteps, 1) << "scale " << c.scale;
        engine.destroy(o);
        // A frame of zero length adds no time that the next case would count.
        engine.frame(0.0f);
    }
}

TEST_F(EngineTest, FrameTimeIsScaledAndCapped) {
    engine.setTimeScale(0.5f);
    engine.frame(0.1f);
    EXPECT_FLOAT_EQ(engine.deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(engine.unscaledDeltaTime(), 0.1f);
    engine.setTimeScale(1.0f);
    // The frame's delta is capped at a third of a second, but real time takes the full length: 0.1
    // + 2.0 = 2.1.
    engine.frame(2.0f);
    EXPECT_FLOAT_EQ(engine.deltaTime(), 1.0f / 3.0f);
    EXPECT_NEAR(engine.realTime(), 2.1, 1e-6);
}

TEST_F(EngineTest, NamedRequestRunsEveryHandlerOnTheObject) {
    auto& o = engine.createObject("gun");
    o.add<Probe>("x");
    o.add<Probe>("y");
    EXPECT_TRUE(o.send("Ping"));
    // send reports whether any behaviour on the object has the name; a name nobody bound gives
    // false.
    EXPECT_FALSE(o.send("Nothing"));
    EXPECT_EQ(only("x").back(), "Ping");
    EXPECT_EQ(only("y").back(), "Ping");
}

TEST_F(EngineTest, CopyOfTemplateRemapsReferencesAndKeepsTheOriginal) {
    class Holder : public BehaviourOf<Holder> {
    public:
        Ref<SceneObject> part;
        Ref<SceneObject> outside;
        // Naming the Ref fields here lets copyOf redirect them. A reference to something inside
        // the template moves to its counterpart in the copy, and one to an outside object stays as
        // it is.
        void references(RefList& refs) override { refs.remap(part, outside); }
    };
    auto& world = engine.createObject("world");
    auto& tmpl = engine.createObject("animal");
    tmpl.tag = "AnimalBody";
    tmpl.layer = 10;
    auto& head = engine.createObject("Head", &tmpl);
    head.transform().setLocalPosition({0, 1, 2});
    auto& h = tmpl.add<Holder>();
    h.part = head;
    h.outside = world;
    tmpl.setActive(false);

    auto& copy = engine.copyOf(tmpl, {5, 0, 5}, Quat(1, 0, 0, 0));
    // The copy takes over the template's switched-off state, so it has to be activated separately.
    EXPECT_FALSE(copy.activeSelf());
    copy.setActive(true);
    auto* ch = copy.get<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(copy.tag, "AnimalBody");
    EXPECT_EQ(copy.layer, 10);
    EXPECT_EQ(ch->part.get(), copy.find("Head"));
    EXPECT_NE(ch->part.get(), &head);
    EXPECT_EQ(ch->outside.get(), &world);
    // The copy's root stands at (5, 0, 5) without rotation and the head keeps its local offset (0,
    // 1, 2), which gives (5, 1, 7).
    EXPECT_NEAR(glm::length(copy.find("Head")->transform().position() - Vec3(5, 1, 7)), 0.0f, 1e-5f);
    EXPECT_EQ(h.part.get(), &head);
}

TEST_F(EngineTest, ScenesLoadByIndexAndNameAndKeepPersistentObjects) {
    int built = 0;
    engine.setBuildList({{"loading",
                          [&](Engine& e) {
                              ++built;
                              auto& keeper = e.createObject("services");
                              e.keepAcrossLoads(keeper);
                              e.createObject("splash");
                          }},
                         {"MainMenu", [&](Engine& e) { e.createObject("menu").add<Probe>("m"); }}});
    engine.loadScene(0);
    EXPECT_EQ(engine.sceneName(), "loading");
    ASSERT_NE(engine.find("services"), nullptr);
    engine.loadScene("MainMenu");
    EXPECT_EQ(engine.sceneIndex(), 1);
    EXPECT_NE(engine.find("services"), nullptr);
    EXPECT_EQ(engine.find("splash"), nullptr);
    EXPECT_NE(engine.find("menu"), nullptr);

    auto load = engine.loadSceneAsync(0);
    EXPECT_FALSE(load->isDone);
    // An asynchronous load needs two frames: the first leaves isDone false, the second makes the
    // switch and sets it.
    engine.frame(0.02f);
    EXPECT_FALSE(load->isDone);
    engine.frame(0.02f);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(engine.sceneName(), "loading");
    EXPECT_EQ(built, 2);
    EXPECT_EQ(only("m").back(), "destroy");
}

TEST_F(EngineTest, SceneLoadRequestedInAFrameHappensAtItsEnd) {
    class Loader : public BehaviourOf<Loader> {
    public:
        // The loader belongs to the scene it asks to leave, so the load must wait until the
        // frame's callbacks are through with its object.
        void update() override { object().engine().loadScene("b"); }
    };
    engine.setBuildList({{"a", [](Engine& e) { e.createObject("loader").add<Loader>(); }},
                         {"b", [](Engine& e) { e.createObject("bee"); }}});
    engine.loadScene("a");
    engine.frame(0.02f);
    EXPECT_EQ(engine.sceneName(), "b");
    EXPECT_NE(engine.find("bee"), nullptr);
}

TEST_F(EngineTest, FindWalksPathsAndSkipsInactiveObjects) {
    auto& hud = engine.createObject("HUD");
    auto& panel = engine.createObject("Panel", &hud);
    engine.createObject("Start", &panel);
    auto& hidden = engine.createObject("Hidden", &hud);
    EXPECT_EQ(engine.find("HUD/Panel/Start"), panel.find("Start"));
    EXPECT_EQ(engine.find("Start"), panel.find("Start"));
    hidden.setActive(false);
    EXPECT_EQ(engine.find("Hidden"), nullptr);
    // A bare name finds an object at any depth but skips inactive ones; a full path reaches an
    // inactive object as well.
    EXPECT_EQ(engine.find("HUD/Hidden"), &hidden);
    EXPECT_EQ(engine.find("HUD/Nope"), nullptr);
}

namespace {
struct LateSystem : EngineSystem {
    int steps = 0;
    void frameStep(float) override { ++steps; }
};
struct MakingSystem : EngineSystem {
    void frameStep(float) override {
        // system makes the instance on the first call and returns the same one afterwards. That
        // first call extends the list of systems while the engine is walking it.
        for (int i = 0; i < 4; ++i)
            Engine::get().system<LateSystem>();
    }
};
} // namespace

TEST_F(EngineTest, SystemMadeInsideAHookJoinsTheWalkSafely) {
    engine.system<MakingSystem>();
    engine.frame(0.02f);
    engine.frame(0.02f);
    auto* late = engine.findSystem<LateSystem>();
    ASSERT_NE(late, nullptr);
    // One step for each frame: the new system already takes part in the frame that made it, and
    // the four calls did not make four steps.
    EXPECT_EQ(late->steps, 2);
}

namespace {
// Destroys another object when it goes, as pooled effects and icons do.
class TakesAlong : public BehaviourOf<TakesAlong> {
public:
    Ref<SceneObject> other;
    void references(RefList& refs) override { refs.remap(other); }
    void onDestroy() override {
        if (other) object().engine().destroy(*other);
    }
};
} // namespace

TEST_F(EngineTest, ObjectsDestroyedByCallbacksDuringASceneUnloadAreNotFreedUnderTheWalk) {
    engine.setBuildList({{"a",
                          [](Engine& e) {
                              auto& first = e.createObject("first");
                              auto& second = e.createObject("second");
                              second.add<Probe>("s");
                              // "first" is created before "second", so its onDestroy destroys a
                              // root that the unload has not reached yet.
                              first.add<TakesAlong>().other = second;
                          }},
                         {"b", [](Engine& e) { e.createObject("bee"); }}});
    engine.loadScene("a");
    engine.loadScene("b"); // outside a frame: the unload walks both roots
    EXPECT_EQ(engine.find("first"), nullptr);
    EXPECT_EQ(engine.find("second"), nullptr);
    EXPECT_EQ(only("s").back(), "destroy");
    // Another load after the unload would run into anything the nested destroy had left in a bad
    // state.
    engine.loadScene("a");
}

TEST(EngineTeardown, ObjectsDestroyedByCallbacksAtTheEngineEndAreNotFreedUnderTheWalk) {
    Log::setEcho(false);
    // Held by pointer so that the engine can be ended inside the test body.
    auto engine = std::make_unique<Engine>();
    auto& first = engine->createObject("first");
    auto& second = engine->createObject("second");
    first.add<TakesAlong>().other = second;
    // Each object points at the other, so whichever goes first reaches for one that is still
    // waiting for its turn. The test has no value to compare; it passes by getting through the
    // teardown.
    second.add<TakesAlong>().other = first;
    engine.reset(); // AddressSanitizer would report a use after free here
    SUCCEED();
}
