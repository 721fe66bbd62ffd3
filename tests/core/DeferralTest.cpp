/*
 * Makes structural changes to the scene from inside behaviour callbacks and checks what is in
 * place after the callback has returned. The parameterised half crosses contexts with actions:
 * runContext builds the scenes and provokes the callback, the Actor makes its change and notes
 * what it could still read, and expectApplied judges the outcome two frames later. The single
 * tests after it each set up one situation with behaviours of their own. The callbacks report
 * through the static DeferralJournal, which outlives an engine, so both fixtures empty it before a
 * test starts.
 */
#include "core/DeferralCases.h"
#include "platform/core/RefList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zeph;
using namespace zeph::test;

namespace {

class DeferralTest : public ::testing::TestWithParam<DeferralCase> {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // The engine is a fixture member and goes after the test body, so objects ending with it
        // can still add destroy lines. Clearing at the start of the next test drops those too.
        DeferralJournal::lines().clear();
    }
    Engine engine;
};

// Runs the case's context; returns the copy of the holder when the case makes one.
SceneObject* runContext(Engine& e, const DeferralCase& c) {
    switch (c.when) {
    case When::sceneBuildAwake:
        // This case relies on awake waiting until the builder is done: at add<Actor>() the actor
        // is not armed yet and the sibling does not exist. The case is captured by value because
        // the build list stays in the engine after this function returns.
        e.setBuildList({{"a", [c](Engine& en) { buildHolder(en, c, true); }}, {"b", buildSceneB}});
        e.loadScene("a");
        break;
    case When::setActiveOnEnable: {
        e.setBuildList({{"a", [c](Engine& en) { buildHolder(en, c, true, false); }}, {"b", buildSceneB}});
        e.loadScene("a");
        EXPECT_TRUE(DeferralJournal::lines().empty());
        // The holder is switched off here, and a search by bare name skips inactive objects, so it
        // is reached by path through its child. The onEnable under test runs inside this
        // setActive.
        e.find("holder/actor")->parent()->setActive(true);
        break;
    }
    case When::templateCopyAwake: {
        // The original is built unarmed so that its own awake does nothing. Arming it after the
        // load means only the copy, which takes over the armed flag, acts when it wakes inside
        // copyOf.
        e.setBuildList({{"a", [c](Engine& en) { buildHolder(en, c, false); }}, {"b", buildSceneB}});
        e.loadScene("a");
        SceneObject& original = *e.find("holder");
        original.find("actor")->get<Actor>()->armed = true;
        DeferralJournal::lines().clear(); // from here on, what the copy does
        SceneObject& copy = e.copyOf(original, Vec3(3.0f, 0.0f, 0.0f), Quat(1, 0, 0, 0));
        // The reference copyOf returned is still safe to read, whatever the copy's awake did.
        EXPECT_EQ(copy.name, "holder");
        // The load takes the copy away with scene "a", so there is no holder to hand back. For the
        // other actions the copy survives, and the caller needs the pointer because the original
        // is a second root also named "holder".
        if (c.act == Act::loadScene) return nullptr;
        return &copy;
    }
    case When::delayedCall:
        e.setBuildList({{"a", [c](Engine& en) { buildHolder(en, c, true); }}, {"b", buildSceneB}});
        e.loadScene("a");
        // The actor's start schedules the call for 0.1 s later, so half a second leaves ample room
        // for it to run; fire disarms the actor, so it acts once.
        e.runFor(0.5f);
        break;
    case When::triggerEnter:
        ADD_FAILURE() << "the trigger column runs in the physics tests";
        break;
    }
    return nullptr;
}

} // namespace

TEST_P(DeferralTest, ChangeFromACallbackIsAppliedOnceTheCallbackReturns) {
    const DeferralCase c = GetParam();
    SceneObject* copy = runContext(engine, c);
    engine.runFrames(2);
    expectApplied(engine, c, copy);
    // The engine goes on: a further frame and a further load are sound.
    engine.runFrames(2);
    // After a loadScene action "b" is already the current scene, so this load replaces a scene
    // with a fresh build of itself.
    engine.loadScene("b");
    engine.runFrames(1);
}

// Four contexts times four actions give 16 cases, named like "delayedCall_loadScene". A context
// added to this list needs a working branch in runContext, and triggerEnter only has one that
// fails.
INSTANTIATE_TEST_SUITE_P(
    Contexts, DeferralTest, ::testing::ValuesIn([] {
        std::vector<DeferralCase> cases;
        for (When w :
             {When::sceneBuildAwake, When::setActiveOnEnable, When::templateCopyAwake, When::delayedCall})
            for (Act a : {Act::destroySelf, Act::destroySibling, Act::loadScene, Act::deactivateParent})
                cases.push_back({w, a});
        return cases;
    }()),
    deferralCaseName);

namespace {

// A service manager that keeps one instance across scene loads: the first copy keeps itself, a later one
// (made again when the menu scene loads again) destroys itself in awake.
class Manager : public BehaviourOf<Manager> {
public:
    static inline Manager* instance = nullptr;
    void awake() override {
        if (instance) {
            object().engine().destroy(object());
            return;
        }
        instance = this;
        object().engine().keepAcrossLoads(object());
    }
    void onDestroy() override {
        // The duplicate also passes through here when it goes. The comparison keeps it from
        // clearing the pointer to the manager that stays.
        if (instance == this) instance = nullptr;
    }
};

// Loads the next scene as soon as it wakes, as a loading scene does.
class MoveOn : public BehaviourOf<MoveOn> {
public:
    void awake() override { object().engine().loadScene("MainMenu"); }
};

class DeferralRepro : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        DeferralJournal::lines().clear();
    }
    // TearDown runs before the engine member is destroyed, so a manager still alive then finds the
    // pointer already null and leaves it alone. The next test starts without an instance.
    void TearDown() override { Manager::instance = nullptr; }
    Engine engine;
};

} // namespace

// The culler is created first so that it wakes before "extra" and can destroy it, child included,
// while both still wait for their awake. "after" shows that the wake pass carries on past the
// removed objects.
TEST_F(DeferralRepro, AwakeDestroyingASiblingBuiltInTheSameScene) {
    engine.setBuildList({{"level", [](Engine& e) {
                              struct Culler : BehaviourOf<Culler> {
                                  void awake() override {
                                      if (auto* other = object().engine().find("extra"))
                                          object().engine().destroy(*other);
                                  }
                              };
                              e.createObject("culler").add<Culler>();
                              SceneObject& extra = e.createObject("extra");
                              extra.add<Witness>();
                              e.createObject("child", &extra).add<Witness>();
                              e.createObject("after").add<Witness>();
                          }}});
    engine.loadScene("level");
    EXPECT_EQ(engine.find("extra"), nullptr);
    EXPECT_NE(engine.find("after"), nullptr);
    EXPECT_FALSE(DeferralJournal::has("extra:awake")) << "an object destroyed before it woke never wakes";
    EXPECT_TRUE(DeferralJournal::has("after:awake"));
    engine.runFrames(2);
}

TEST_F(DeferralRepro, KeptManagerWhoseSecondCopyDestroysItselfInAwake) {
    engine.setBuildList({{"MainMenu",
                          [](Engine& e) {
                              SceneObject& services = e.createObject("services");
                              services.add<Manager>();
                              services.add<Witness>();
                              e.createObject("ads", &services).add<Witness>();
                              e.createObject("menu").add<Witness>();
                          }},
                         {"level", [](Engine& e) { e.createObject("terrain"); }}});
    engine.loadScene("MainMenu");
    Manager* first = Manager::instance;
    ASSERT_NE(first, nullptr);
    engine.runFrames(1);
    engine.loadScene("level");
    engine.runFrames(1);
    engine.loadScene("MainMenu");
    EXPECT_EQ(Manager::instance, first) << "the kept manager stays the instance";
    // Loading the menu scene again builds a second "services" with its own "ads". If that pair
    // stayed, the count would be 5 instead of 3.
    EXPECT_EQ(engine.findAllWithTag("Untagged").size(), 3u) << "services, its ads, the menu and nothing more";
    engine.runFrames(2);
    EXPECT_EQ(engine.findAll<Manager>().size(), 1u);
}

TEST_F(DeferralRepro, LoadingSceneWhoseAwakeLoadsTheNextSceneAtOnce) {
    engine.setBuildList({{"loading",
                          [](Engine& e) {
                              e.createObject("splash").add<MoveOn>();
                              e.createObject("logo").add<Witness>();
                          }},
                         {"MainMenu", [](Engine& e) { e.createObject("menu").add<Witness>(); }}});
    // No frame runs between this call and the checks: the load requested by the splash object's
    // awake is applied before the outer loadScene returns.
    engine.loadScene("loading");
    EXPECT_EQ(engine.sceneName(), "MainMenu");
    EXPECT_NE(engine.find("menu"), nullptr);
    EXPECT_EQ(engine.find("splash"), nullptr);
    EXPECT_TRUE(DeferralJournal::has("logo:destroy")) << "the loading scene's objects went with it";

    // The same from a scene load at the end of a frame.
    engine.loadSceneAsync("loading");
    // An asynchronous load finishes in its second frame, so three frames leave one to spare for
    // the load that the awake asks for in turn.
    engine.runFrames(3);
    EXPECT_EQ(engine.sceneName(), "MainMenu");
    EXPECT_NE(engine.find("menu"), nullptr);
}

TEST_F(DeferralRepro, ReferenceReturnedByAddStaysReadableWhenItsAwakeDestroysTheObject) {
    struct Quitter : BehaviourOf<Quitter> {
        void awake() override { object().engine().destroy(object()); }
    };
    SceneObject& o = engine.createObject("quitter");
    // The Ref has to exist before add, because awake runs inside add and the object is already
    // destroyed when add returns.
    Ref<SceneObject> ref(o);
    Quitter& q = o.add<Quitter>();
    EXPECT_FALSE(ref) << "outside every callback the destroy is applied before add returns";
    EXPECT_TRUE(q.object().isDestroyed()) << "and the reference add returned can still be read";
    EXPECT_EQ(engine.objectCount(), 0u);
    engine.runFrames(1);
}

TEST_F(DeferralRepro, ActivationInsideALifecycleCallbackWaitsForItToReturn) {
    // An awake that switches on a sibling and reads it: the sibling's awake runs after this awake, not in
    // the middle of it; its active flags read the new value at once.
    struct Opener : BehaviourOf<Opener> {
        bool sawActive = false;
        bool sawAwake = false;
        void awake() override {
            // The panel is inactive, so find by name would skip it. It is the last root because it
            // is created last; another root created after it would break this line.
            SceneObject* panel = object().engine().roots().back();
            panel->setActive(true);
            sawActive = panel->activeInHierarchy();
            sawAwake = DeferralJournal::has("panel:awake");
        }
    };
    SceneObject& opener = engine.createObject("opener");
    SceneObject& panel = engine.createObject("panel");
    panel.setActive(false);
    panel.add<Witness>();
    // The opener's awake runs inside add, and the panel's awake and enable follow before add
    // returns. The checks below therefore need no frame.
    Opener& o = opener.add<Opener>();
    EXPECT_TRUE(o.sawActive);
    EXPECT_FALSE(o.sawAwake);
    EXPECT_TRUE(DeferralJournal::has("panel:awake"));
    EXPECT_TRUE(DeferralJournal::has("panel:enable"));
}

// The counterpart of the test above: a frame update does not hold activation back, so setActive
// wakes the panel before it returns.
TEST_F(DeferralRepro, ActivationInAFrameUpdateTakesEffectAtOnce) {
    struct Opener : BehaviourOf<Opener> {
        Ref<SceneObject> panel;
        bool sawAwake = false;
        void references(RefList& refs) override { refs.remap(panel); }
        void update() override {
            if (!panel || panel->activeSelf()) return;
            panel->setActive(true);
            sawAwake = DeferralJournal::has("panel:awake");
        }
    };
    SceneObject& panel = engine.createObject("panel");
    panel.setActive(false);
    panel.add<Witness>();
    Opener& o = engine.createObject("opener").add<Opener>();
    o.panel = panel;
    engine.runFrames(1);
    EXPECT_TRUE(o.sawAwake) << "a panel switched on in update is awake on the next line";
}

TEST_F(DeferralRepro, SwitchingABehaviourInsideALifecycleCallbackWaitsForItToReturn) {
    // An onEnable that switches a live sibling behaviour off and another back on: their callbacks follow
    // once it returns, and only the final state counts.
    struct Switcher : BehaviourOf<Switcher> {
        // Starts as true so that the false expected below also proves that onEnable ran and wrote
        // it.
        bool sawDisable = true;
        void onEnable() override {
            Witness* w = object().engine().find("panel")->get<Witness>();
            w->setEnabled(false);
            sawDisable = DeferralJournal::has("panel:disable");
        }
    };
    SceneObject& panel = engine.createObject("panel");
    panel.add<Witness>();
    SceneObject& s = engine.createObject("switcher");
    // Switching the object off first keeps add from enabling the switcher. Its onEnable then runs
    // at the setActive(true) below, after the journal has been emptied, so the exact comparison
    // sees one line.
    s.setActive(false);
    Switcher& sw = s.add<Switcher>();
    DeferralJournal::lines().clear();
    s.setActive(true);
    EXPECT_FALSE(sw.sawDisable);
    EXPECT_EQ(DeferralJournal::lines(), std::vector<std::string>{"panel:disable"});
    EXPECT_FALSE(panel.get<Witness>()->isActiveAndEnabled());
    panel.get<Witness>()->setEnabled(true); // outside every callback: at once
    EXPECT_EQ(DeferralJournal::lines().back(), "panel:enable");
}
