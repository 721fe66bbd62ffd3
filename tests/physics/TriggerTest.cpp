#include "PhysicsWorldFixture.h"

#include <stdexcept>

namespace zeph::test {
namespace {

using TriggerTest = PhysicsWorldFixture;

// Notes the step count the world reports at its fixed updates and trigger events, to show the order.
class StepProbe : public BehaviourOf<StepProbe> {
public:
    std::vector<std::string> seen;
    void fixedUpdate() override { seen.push_back("fixed " + std::to_string(count())); }
    void onTriggerEnter(Collider& other) override {
        seen.push_back("enter " + other.object().name + " " + std::to_string(count()));
    }

private:
    static std::uint64_t count() { return Engine::get().system<PhysicsWorld>().stepCount(); }
};

struct Volume {
    BoxCollider& trigger;
    TriggerProbe& probe;
};

class TriggerScene : public TriggerTest {
protected:
    Volume volume(const std::string& name, const Vec3& at, const Vec3& size = Vec3(2.0f)) {
        BoxCollider& b = box(name, at, size);
        b.isTrigger = true;
        return {b, b.object().add<TriggerProbe>()};
    }
};

TEST_F(TriggerScene, EnterAndExitReachBehavioursOnBothObjects) {
    Volume v = volume("volume", Vec3(0));
    BoxCollider& deer = box("deer", Vec3(10, 0, 0));
    TriggerProbe& deerProbe = deer.object().add<TriggerProbe>();
    TriggerProbe& second = deer.object().add<TriggerProbe>();
    steps(2);
    EXPECT_TRUE(v.probe.events.empty());

    deer.object().transform().setPosition(Vec3(1.2f, 0, 0));
    steps(1);
    EXPECT_EQ(v.probe.events, std::vector<std::string>{"enter deer"});
    EXPECT_EQ(v.probe.others.back(), &deer);
    EXPECT_EQ(deerProbe.events, std::vector<std::string>{"enter volume"});
    EXPECT_EQ(deerProbe.others.back(), &v.trigger);
    EXPECT_EQ(second.events, deerProbe.events) << "every behaviour of the object hears it";

    steps(5);
    EXPECT_EQ(v.probe.events.size(), 1u) << "staying inside is not a new entry";

    deer.object().transform().setPosition(Vec3(2.6f, 0, 0));
    steps(1);
    EXPECT_EQ(v.probe.events, (std::vector<std::string>{"enter deer", "exit deer"}));
    EXPECT_EQ(deerProbe.events, (std::vector<std::string>{"enter volume", "exit volume"}));
    EXPECT_EQ(world().triggerOverlapCount(), 0u);
}

TEST_F(TriggerScene, EventsAreDeliveredAfterTheStep) {
    Volume v = volume("volume", Vec3(0));
    StepProbe& probe = v.trigger.object().add<StepProbe>();
    // A body falls into the volume; its object must already be where the step left it.
    SceneObject& rock = object("rock", Vec3(0, 1.6f, 0));
    rock.add<SphereCollider>(0.5f);
    RigidBody& body = rock.add<RigidBody>();
    float positionAtEnter = 0.0f;
    struct Reader : BehaviourOf<Reader> {
        SceneObject* rock = nullptr;
        float* out = nullptr;
        void onTriggerEnter(Collider&) override { *out = rock->transform().position().y; }
    };
    Reader& reader = v.trigger.object().add<Reader>();
    reader.rock = &rock;
    reader.out = &positionAtEnter;
    for (int i = 0; i < 40 && v.probe.events.empty(); ++i)
        steps(1);
    ASSERT_EQ(v.probe.events, std::vector<std::string>{"enter rock"});
    EXPECT_LT(positionAtEnter, 1.5f) << "the rock had entered in the step";
    EXPECT_GT(body.velocity().y, -9.81f * 0.4f);
    ASSERT_GE(probe.seen.size(), 2u);
    // The step's fixed update saw n steps done; the enter came after step n+1.
    const std::string& fixed = probe.seen[probe.seen.size() - 2];
    const std::string& enter = probe.seen.back();
    const int n = std::stoi(fixed.substr(6));
    EXPECT_EQ(enter, "enter rock " + std::to_string(n + 1));
}

TEST_F(TriggerScene, AThrowingHandlerDoesNotStopTheOthers) {
    struct Thrower : BehaviourOf<Thrower> {
        void onTriggerEnter(Collider&) override { throw std::runtime_error("no dust left"); }
    };
    BoxCollider& trigger = box("volume", Vec3(0), Vec3(2.0f));
    trigger.isTrigger = true;
    trigger.object().add<Thrower>();
    TriggerProbe& after = trigger.object().add<TriggerProbe>();
    BoxCollider& deer = box("deer", Vec3(0.5f, 0, 0));
    TriggerProbe& deerProbe = deer.object().add<TriggerProbe>();
    steps(1);
    EXPECT_EQ(after.events, std::vector<std::string>{"enter deer"});
    EXPECT_EQ(deerProbe.events, std::vector<std::string>{"enter volume"});
    EXPECT_TRUE(Log::contains("no dust left"));
    EXPECT_TRUE(Log::contains("Thrower.onTriggerEnter on volume"));
}

TEST_F(TriggerScene, ADisabledColliderLeavesAndComesBack) {
    Volume v = volume("volume", Vec3(0));
    BoxCollider& deer = box("deer", Vec3(0.5f, 0, 0));
    TriggerProbe& deerProbe = deer.object().add<TriggerProbe>();
    steps(1);
    ASSERT_EQ(v.probe.events, std::vector<std::string>{"enter deer"});

    deer.setEnabled(false);
    EXPECT_EQ(v.probe.events.size(), 1u) << "nothing is delivered outside the step";
    steps(1);
    EXPECT_EQ(v.probe.events, (std::vector<std::string>{"enter deer", "exit deer"}));
    EXPECT_EQ(deerProbe.events, (std::vector<std::string>{"enter volume", "exit volume"}));

    deer.setEnabled(true);
    steps(1);
    EXPECT_EQ(v.probe.count("enter deer"), 2);

    // The trigger itself switched off: both sides hear the exit.
    v.trigger.setEnabled(false);
    steps(1);
    EXPECT_EQ(v.probe.count("exit deer"), 2);
    EXPECT_EQ(deerProbe.count("exit volume"), 2);
}

TEST_F(TriggerScene, ADestroyedColliderLeavesNoStalePointer) {
    Volume v = volume("volume", Vec3(0));
    BoxCollider& deer = box("deer", Vec3(0.5f, 0, 0));
    BoxCollider& doe = box("doe", Vec3(-0.5f, 0, 0));
    steps(1);
    ASSERT_EQ(v.probe.events.size(), 2u);

    engine.destroy(deer.object());
    steps(3);
    // No event may name the destroyed collider; the one still inside keeps its place.
    EXPECT_EQ(v.probe.events.size(), 2u);
    EXPECT_EQ(world().triggerOverlapCount(), 1u);
    doe.object().transform().setPosition(Vec3(5, 0, 0));
    steps(1);
    EXPECT_EQ(v.probe.events.back(), "exit doe");
    EXPECT_EQ(v.probe.others.back(), &doe);
    doe.object().transform().setPosition(Vec3(0));
    steps(1);

    // Destroying the trigger leaves the other side nothing to hear either.
    TriggerProbe& doeProbe = doe.object().add<TriggerProbe>();
    engine.destroy(v.trigger.object());
    steps(2);
    EXPECT_TRUE(doeProbe.events.empty());
    EXPECT_EQ(world().triggerOverlapCount(), 0u);
}

TEST_F(TriggerScene, AStaticTriggerMeetsTheGround) {
    HeightFieldCollider& g = ground();
    // An animal's leg, moved by its object, with no body anywhere.
    SceneObject& leg = object("leg", Vec3(3, 0.5f, 3));
    SphereCollider& foot = leg.add<SphereCollider>(0.2f);
    foot.isTrigger = true;
    TriggerProbe& probe = leg.add<TriggerProbe>();
    steps(1);
    EXPECT_TRUE(probe.events.empty());
    leg.transform().setPosition(Vec3(3, 0.15f, 3));
    steps(1);
    ASSERT_EQ(probe.events, std::vector<std::string>{"enter Ground"});
    EXPECT_EQ(probe.others.back(), &g);
    EXPECT_EQ(probe.others.back()->object().tag, "Ground");
    leg.transform().setPosition(Vec3(3.5f, 0.3f, 3));
    steps(1);
    EXPECT_EQ(probe.events.back(), "exit Ground");
}

TEST_F(TriggerScene, TriggersDoNotReportEachOtherNorTheirOwnObject) {
    Volume a = volume("a", Vec3(0));
    Volume b = volume("b", Vec3(0.5f, 0, 0));
    a.trigger.object().add<SphereCollider>(0.5f); // a solid part of the same object
    steps(2);
    ASSERT_EQ(b.probe.events, std::vector<std::string>{"enter a"}) << "b meets a's solid sphere only";
    EXPECT_NE(b.probe.others.back(), &a.trigger);
    // a hears of b through its sphere, and never of its own trigger.
    ASSERT_EQ(a.probe.events, std::vector<std::string>{"enter b"});
    EXPECT_EQ(a.probe.others.back(), &b.trigger);
}

TEST_F(TriggerScene, ATriggerIgnoresItsOwnRigButSolidsDoNot) {
    // An animal: a body object with a trunk part and two leg triggers beside it, all touching.
    SceneObject& deer = object("deer", Vec3(0, 1, 0));
    deer.add<SphereCollider>(0.6f);
    SceneObject& trunk = object("trunk", Vec3(0, 1, 0), &deer);
    trunk.add<BoxCollider>(Vec3(0.6f, 0.6f, 1.4f));
    Volume leg = volume("leg", Vec3(0, 0.6f, 0.5f), Vec3(0.3f));
    leg.trigger.object().setParent(&deer);
    Volume other = volume("other leg", Vec3(0, 0.6f, -0.5f), Vec3(0.3f));
    other.trigger.object().setParent(&deer);
    // Another animal's trunk reaching into the leg is reported.
    box("stranger", Vec3(0, 0.6f, 0.9f), Vec3(0.6f));
    steps(2);
    EXPECT_EQ(leg.probe.events, std::vector<std::string>{"enter stranger"});
    EXPECT_TRUE(other.probe.events.empty());

    // Solid colliders meet whatever their places: a crate parented to the ground lands on it.
    HeightFieldCollider& g = ground();
    SceneObject& crate = object("crate", Vec3(5, 3, 5), &g.object());
    crate.add<BoxCollider>();
    crate.add<RigidBody>();
    steps(100);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

TEST_F(TriggerScene, AChildColliderOfABodyEntersAsItself) {
    Volume v = volume("volume", Vec3(0, 0, 0));
    SceneObject& deer = object("deer", Vec3(5, 0, 0));
    RigidBody& body = deer.add<RigidBody>();
    body.isKinematic = true;
    TriggerProbe& deerProbe = deer.add<TriggerProbe>();
    deer.add<BoxCollider>(Vec3(0.5f));
    SceneObject& head = object("head", Vec3(5, 0, 1), &deer);
    SphereCollider& skull = head.add<SphereCollider>(0.3f);
    TriggerProbe& headProbe = head.add<TriggerProbe>();
    steps(1);

    // Only the head reaches into the volume.
    deer.transform().setPosition(Vec3(0, 0, -2.1f));
    steps(1);
    ASSERT_EQ(v.probe.events, std::vector<std::string>{"enter head"});
    EXPECT_EQ(v.probe.others.back(), &skull);
    EXPECT_EQ(headProbe.events, std::vector<std::string>{"enter volume"});
    EXPECT_EQ(deerProbe.events, std::vector<std::string>{"enter volume"}) << "the body's object hears it too";
}

TEST_F(TriggerScene, ACollidersTriggerFlagIsFollowed) {
    BoxCollider& a = box("a", Vec3(0));
    Volume b = volume("b", Vec3(3, 0, 0));
    steps(1);
    // a turns into a trigger and b into a solid box while they overlap.
    b.trigger.object().transform().setPosition(Vec3(1, 0, 0));
    steps(1);
    ASSERT_EQ(b.probe.events, std::vector<std::string>{"enter a"});
    TriggerProbe& aProbe = a.object().add<TriggerProbe>();
    a.isTrigger = true;
    b.trigger.isTrigger = false;
    steps(1);
    EXPECT_EQ(b.probe.events, (std::vector<std::string>{"enter a", "exit a", "enter a"}));
    EXPECT_EQ(aProbe.events, (std::vector<std::string>{"exit b", "enter b"}));
    RayHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(-5, 0, 0), Vec3(1, 0, 0), hit));
    EXPECT_EQ(hit.collider, &b.trigger) << "b is solid now and a is not";
}

// Walks its controller the way the player body does: enabled for the move, disabled after it.
class Walker : public BehaviourOf<Walker> {
public:
    CharacterController* controller = nullptr;
    Vec3 velocity{0.0f};
    bool disableAfterMove = true;
    void fixedUpdate() override {
        controller->setEnabled(true);
        controller->move(velocity * Engine::fixedDeltaTime);
        if (disableAfterMove) controller->setEnabled(false);
    }
};

TEST_F(TriggerScene, ACharacterEntersAndLeavesAsItMoves) {
    Volume wave = volume("NextWaveTrigger", Vec3(3, 1, 0));
    SceneObject& player = object("player", Vec3(0, 0, 0));
    CharacterController& cc = player.add<CharacterController>();
    TriggerProbe& probe = player.add<TriggerProbe>();
    Walker& walker = player.add<Walker>();
    walker.controller = &cc;
    walker.velocity = Vec3(4, 0, 0);

    for (int i = 0; i < 25; ++i)
        steps(1);
    // Disabled after every move, still only one entry while walking through.
    EXPECT_EQ(probe.count("enter NextWaveTrigger"), 1);
    EXPECT_TRUE(wave.probe.events.empty()) << "a character controller is not a collider";
    for (int i = 0; i < 40; ++i)
        steps(1);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"enter NextWaveTrigger", "exit NextWaveTrigger"}));
    EXPECT_NEAR(player.transform().position().x, 65 * 4 * step, 1e-3f) << "nothing slowed the walk";

    // A controller left disabled through a whole step leaves the trigger it stands in.
    player.transform().setPosition(Vec3(3, 0, 0));
    steps(1);
    walker.setEnabled(false);
    cc.setEnabled(false);
    steps(1);
    EXPECT_EQ(probe.count("enter NextWaveTrigger"), 2);
    EXPECT_EQ(probe.count("exit NextWaveTrigger"), 2);
}

} // namespace
} // namespace zeph::test
