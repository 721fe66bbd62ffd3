// Presets (start states and goals), the looping activator, the spawner and the circling bird.
#include "ShippedCatalog.h"
#include "StagingWorld.h"

#include "animals/ActivateWithDelay.h"
#include "animals/AnimalSpawner.h"
#include "animals/Eagle.h"
#include "platform/physics/RigidBody.h"
#include "scenes/AnimalKind.h"

namespace zeph::test {
namespace {

using Goal2 = AnimalController::BehaviourEnum;

// Every row runs in a world of its own, so a state or log line left by one row cannot satisfy the
// next. The two frames give the preset time to reach the animator and the controller before either
// is read.
TEST(AnimalPresets, EachStartStatePlaysItsAnimationAndTheGoalIsHandedOn) {
    struct Case {
        Anim start;
        const char* state;
        Goal goal;
        Goal2 handed;
    };
    // Start and goal vary separately, since the goal must be handed on even where the start state
    // does not move. directAttack has no state name of its own here: it is expected to play "Run",
    // just as run does.
    const Case cases[] = {
        {Anim::idle, "Idle", Goal::escape, Goal2::escape},
        {Anim::walk, "Walk", Goal::attack, Goal2::attack},
        {Anim::jump, "Jump", Goal::toPoint, Goal2::toPoint},
        {Anim::run, "Run", Goal::none, Goal2::none},
        {Anim::dead, "Dead", Goal::none, Goal2::none},
        {Anim::eating, "Eat", Goal::escape, Goal2::escape},
        {Anim::idleLeftLeg, "IdleLeftLeg", Goal::escape, Goal2::escape},
        {Anim::attack, "Attack", Goal::attack, Goal2::attack},
        {Anim::directAttack, "Run", Goal::attack, Goal2::attack},
    };
    for (const auto& c : cases) {
        TestWorld world;
        BuiltAnimal a = world.animal(60.0f, 0.0f, c.start, c.goal, true);
        world.frames(2);
        EXPECT_EQ(a.animator->currentState(), c.state) << c.state;
        EXPECT_EQ(a.controller->behaviourenum, c.handed) << c.state;
        // The expected value is itself a condition, so the dead row demands the log line and the
        // other rows demand its absence. The row after it, eating, passes only if the log starts
        // empty for its world.
        EXPECT_EQ(Log::contains(" animal dead animation ______________"), c.start == Anim::dead);
    }
}

TEST(AnimalPresets, TheBodyTakesTargetAndEscapePointFromItsPreset) {
    TestWorld world;
    SceneObject* escape = nullptr;
    BuiltAnimal target, extra;
    world.build([&] {
        escape = &world.marker("Escape", world.onGround(0.0f, 60.0f));
        target = world.animal(60.0f, 0.0f, Anim::idle, Goal::escape, true, nullptr, escape);
        extra = world.animal(60.0f, 20.0f, Anim::idle, Goal::escape, false, nullptr, escape);
        // Both flags are set to the opposite of what each animal was built with, so the checks
        // below pass only if the preset overwrites them.
        target.controller->isTarget = false; // the preset decides when the body wakes
        extra.controller->isTarget = true;
    });
    world.frames(2);
    EXPECT_TRUE(target.controller->isTarget);
    EXPECT_FALSE(extra.controller->isTarget);
    EXPECT_EQ(target.controller->animalBehavior.get(), target.behaviour);
    EXPECT_EQ(target.controller->escapePosition.get(), escape);
}

// The body is switched off but its preset object is not, so the preset has to do the waking. The
// isTarget check shows that the body also receives its settings, beyond being switched on.
TEST(AnimalPresets, AnInactiveBodyIsWokenByItsPreset) {
    TestWorld world;
    BuiltAnimal a;
    world.build([&] {
        a = world.animal(60.0f, 0.0f, Anim::idle, Goal::none, true);
        a.body->setActive(false);
    });
    world.frames(2);
    EXPECT_TRUE(a.body->activeSelf());
    EXPECT_TRUE(a.controller->isTarget);
}

TEST(AnimalPresets, AWalkerStartsRoamingOneSecondAfterTheStart) {
    TestWorld world;
    BuiltAnimal a;
    world.build([&] {
        a = world.animal(60.0f, 0.0f, Anim::walk, Goal::none, false);
        // A marker value: while it still reads 1 the roaming has not begun, and the later
        // comparison with walkSpeed shows that the start of roaming replaced it.
        a.agent->speed = 1.0f;
    });
    world.step(0.95f);
    EXPECT_FALSE(a.agent->hasPath());
    EXPECT_EQ(a.agent->speed, 1.0f);
    // The two steps bracket the one-second mark, at 0.95 s and 1.05 s, so a start that is early or
    // late by more than 0.05 s fails.
    world.step(0.1f);
    EXPECT_TRUE(a.agent->hasPath());
    EXPECT_EQ(a.agent->speed, a.controller->walkSpeed);
    const Vec3 from = a.body->transform().position();
    // At the marker speed of 1 the body could cover only about 2 units in these two seconds, so
    // passing 3 also needs the walking speed to be in force.
    world.step(2.0f);
    EXPECT_GT(math::distance(a.body->transform().position(), from), 3.0f);
}

TEST(AnimalPresets, ARunningTargetPursuesItsGoalFromTheFirstFrame) {
    struct Case {
        bool target;
        bool runningLoopLevel;
        bool pursues;
    };
    // Pursuit needs either the target flag or a running loop level. The middle case has neither,
    // and there the animal still runs, but to some other point.
    for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{false, true, true}}) {
        SCOPED_TRACE(::testing::Message()
                     << "target " << c.target << ", running loop " << c.runningLoopLevel);
        TestWorld world;
        SceneObject* escape = nullptr;
        BuiltAnimal a;
        world.build([&] {
            escape = &world.marker("Escape", world.onGround(0.0f, 60.0f));
            a = world.animal(60.0f, 0.0f, Anim::run, Goal::escape, c.target, nullptr, escape);
            if (c.runningLoopLevel) world.level({}).isRunningLoopLevel = true;
        });
        world.frames(1);
        EXPECT_EQ(a.controller->checkAnimalBehaviour, c.pursues);
        EXPECT_EQ(a.agent->speed, a.controller->runSpeed);
        ASSERT_TRUE(a.agent->hasPath()) << "it runs at once, to its goal or to a random point";
        // Having a path does not tell the cases apart, so the destination is compared with the
        // escape marker, with half a unit of tolerance.
        const bool toEscape = math::distance(a.agent->destination(), escape->transform().position()) < 0.5f;
        EXPECT_EQ(toEscape, c.pursues);
    }
}

// ---- the looping activator ----

struct Loop {
    // These pointers refer to objects that belong to the world, so a Loop must not be used after
    // its TestWorld is gone.
    ActivateWithDelay* loop = nullptr;
    std::vector<BuiltAnimal> runners;
    SceneObject* entrance = nullptr;
    SceneObject* exit = nullptr;
};

// Builds a lane centred on zero with three parked runners: a length of 40 puts the entrance at -20
// and the exit at 20. The delay is the time between turns; the first turn comes one second after
// the start whatever its value.
Loop makeLoop(TestWorld& world, float laneLength, float delay) {
    Loop l;
    world.build([&] {
        SceneObject& o = world.container("Loop");
        l.loop = &o.add<ActivateWithDelay>();
        l.loop->activateDelay = delay;
        l.entrance = &world.marker("Entrance", world.onGround(-laneLength * 0.5f, 55.0f), &o);
        l.exit = &world.marker("Exit", world.onGround(laneLength * 0.5f, 55.0f), &o);
        l.loop->spwanPoint = l.entrance;
        for (int i = 0; i < 3; ++i) {
            AnimalSetup s;
            // The runners are parked more than 100 units from the entrance, so one found near it
            // must have been moved there by the activator.
            s.position = world.onGround(-60.0f + 5.0f * i, -60.0f);
            s.start = Anim::run;
            s.goal = Goal::toPoint;
            // Runners 0 and 1 are targets and runner 2 is not. The third still heads for the exit
            // because the level is marked as a running loop below.
            s.isTarget = i < 2;
            s.toPoint = l.exit;
            l.runners.push_back(world.animal(s, &o));
            // The presets start switched off, so no runner moves until the activator turns its
            // preset on. The order of allAnimals is the order of the turns.
            l.runners.back().preset->setActive(false);
            l.loop->allAnimals.emplace_back(l.runners.back().preset);
        }
        world.level({}).isRunningLoopLevel = true;
    });
    return l;
}

float fromEntrance(const Loop& l, int i) {
    return math::distance(l.runners[static_cast<std::size_t>(i)].body->transform().position(),
                          l.entrance->transform().position());
}

// With a delay of 2 s the turns fall at 1, 3, 5 and 7 s, and the fourth wraps round to runner 0.
TEST(LoopingActivator, EntersTheAnimalsInTurnZeroOneTwoZeroFromOneSecondAfterTheStart) {
    TestWorld world;
    Loop l = makeLoop(world, 40.0f, 2.0f);
    world.step(0.95f);
    for (auto& r : l.runners)
        EXPECT_FALSE(r.preset->activeSelf());
    // Which runner stands at the entrance just after each activation.
    const std::pair<float, int> turns[] = {{1.0f, 0}, {3.0f, 1}, {5.0f, 2}, {7.0f, 0}};
    float now = 0.95f;
    for (const auto& [at, who] : turns) {
        // Steps to 0.05 s after the turn: 0.1 s for the first, then 2 s each time. The runner that
        // has just entered is still near the entrance, while the one before it has had two seconds
        // to get away.
        world.step(at + 0.05f - now);
        now = at + 0.05f;
        SCOPED_TRACE(::testing::Message() << "at " << at << " s");
        EXPECT_TRUE(l.runners[static_cast<std::size_t>(who)].preset->activeSelf());
        for (int i = 0; i < 3; ++i) {
            // A runner that has not had its turn yet, or has already arrived and left play, has no
            // position worth checking.
            if (!l.runners[static_cast<std::size_t>(i)].preset->activeSelf()) continue;
            if (i == who)
                EXPECT_LT(fromEntrance(l, i), 2.0f) << "runner " << i;
            else
                EXPECT_GT(fromEntrance(l, i), 8.0f) << "runner " << i << " ran on";
        }
    }
    EXPECT_TRUE(Log::contains("activateIndex :0__allAnimals.Count :3"));
    // The index names the runner that enters next: after 0, 1, 2, 0 it stands at 1.
    EXPECT_EQ(l.loop->activateIndex, 1);
}

TEST(LoopingActivator, ARunnerThatArrivesGoesBackToTheEntranceOutOfPlay) {
    TestWorld world;
    // A delay of 100 s keeps the second turn out of this test, so only the first runner is in
    // play.
    Loop l = makeLoop(world, 40.0f, 100.0f);
    world.step(1.05f);
    const BuiltAnimal& first = l.runners[0];
    ASSERT_TRUE(first.preset->activeSelf());
    EXPECT_EQ(first.controller->behaviourenum, Goal2::toPoint);
    // Stops at the frame in which the runner leaves play. The limit of 600 frames turns a runner
    // that never arrives into a failed check instead of an endless loop.
    for (int i = 0; i < 600 && first.preset->activeSelf(); ++i)
        world.frames(1);
    EXPECT_FALSE(first.preset->activeSelf());
    // The exit is 40 units away, so this distance shows that the runner was put back. It must also
    // not count as dead, or arriving would look like a kill.
    EXPECT_LT(fromEntrance(l, 0), 1.0f);
    EXPECT_FALSE(first.controller->isDead);
}

TEST(LoopingActivator, AnEmptyListStopsQuietly) {
    TestWorld world;
    ActivateWithDelay* loop = nullptr;
    world.build([&] { loop = &world.container("Loop").add<ActivateWithDelay>(); });
    world.step(3.0f);
    // Three seconds go well past the first turn. No call may remain scheduled, and the message
    // must appear once, not on every turn.
    EXPECT_FALSE(loop->hasPendingCall("ActivateAnimal"));
    EXPECT_EQ(Log::count("has no animals"), 1);
}

// ---- the spawner ----

TEST(AnimalSpawnerCopies, ANewCopyEveryFiveSecondsFromOneSecondAfterTheStart) {
    TestWorld world;
    AnimalSpawner* spawner = nullptr;
    SceneObject *container = nullptr, *spawnPoint = nullptr, *goal = nullptr, *templateBody = nullptr;
    world.build([&] {
        SceneObject& s = world.marker("Spawner", world.onGround(30.0f, 30.0f));
        spawner = &s.add<AnimalSpawner>();
        // The template hangs under the spawner and not in the container, so the container's child
        // count is the number of copies.
        BuiltAnimal boar = AnimalBuilder::buildBody(
            world.engine, &s, findAnimalKind(shippedCatalog(), "Wild boar"), "Boar", true);
        templateBody = boar.body;
        templateBody->setActive(false);
        spawnPoint = &world.marker("SpawnPoint", world.onGround(-60.0f, 50.0f));
        goal = &world.marker("Goal", world.onGround(60.0f, 50.0f));
        container = &world.container("Spawned");
        spawner->animalController = templateBody;
        spawner->spwanPoint = spawnPoint;
        spawner->toPoint = goal;
        spawner->spawnedAnimalContainer = container;
    });
    // Turns fall at 1, 6 and 11 s. The samples sit 0.05 s either side of the first two, which pins
    // both the first delay and the interval.
    const std::pair<float, int> counts[] = {{0.95f, 0}, {1.05f, 1}, {5.95f, 1}, {6.05f, 2}, {11.05f, 3}};
    float now = 0.0f;
    for (const auto& [at, n] : counts) {
        world.step(at - now);
        now = at;
        EXPECT_EQ(container->childCount(), n) << "at " << at << " s";
    }
    SceneObject* latest = spawner->animal.get();
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest, container->child(2));
    EXPECT_TRUE(latest->activeSelf());
    EXPECT_LT(math::distance(latest->transform().position(), spawnPoint->transform().position()), 2.0f);
    EXPECT_FALSE(templateBody->activeSelf()) << "the template stays out of play";

    // Each copy is an animal of its own, with its own parts.
    AnimalController* copy = spawner->animalControllerRef.get();
    ASSERT_TRUE(copy);
    EXPECT_EQ(&copy->object(), latest);
    // A copy whose references still pointed into the template would fail here, because the
    // template's parts have other parents.
    EXPECT_EQ(copy->lungs->parent(), latest);
    EXPECT_EQ(copy->myAgent->object().parent(), container);
    EXPECT_LT(math::distance(copy->myAgent->destination(), goal->transform().position()), 0.5f);
    EXPECT_NE(container->child(0)->get<AnimalController>(), copy);
    world.step(0.5f);
    EXPECT_GT(math::distance(latest->transform().position(), spawnPoint->transform().position()), 0.5f)
        << "the latest copy heads for the goal";
}

// A boar spawner sending its copies across the ground, as a level builds it.
struct Crossing {
    // The world is declared first because the constructor builds into it and the pointers below
    // refer to its objects.
    TestWorld world;
    AnimalSpawner* spawner = nullptr;
    SceneObject* container = nullptr;

    explicit Crossing(int maxAlive) {
        world.build([&] {
            SceneObject& s = world.marker("Spawner", world.onGround(-60.0f, 50.0f));
            spawner = &s.add<AnimalSpawner>();
            BuiltAnimal boar = AnimalBuilder::buildBody(
                world.engine, &s, findAnimalKind(shippedCatalog(), "Wild boar"), "Boar", true);
            boar.body->setActive(false);
            boar.controller->isTarget = false;
            container = &world.container("Spawned");
            spawner->animalController = boar.body;
            spawner->spwanPoint = &world.marker("SpawnPoint", world.onGround(-60.0f, 50.0f));
            spawner->toPoint = &world.marker("Goal", world.onGround(60.0f, 50.0f));
            spawner->spawnedAnimalContainer = container;
            spawner->maxAlive = maxAlive;
        });
    }

    AnimalController* copy(int i) const { return container->child(i)->get<AnimalController>(); }

    // Dead copies stay in the container, so the child count is every copy ever made and this is
    // the part still alive.
    int living() const {
        int n = 0;
        for (int i = 0; i < container->childCount(); ++i)
            n += copy(i)->isDead ? 0 : 1;
        return n;
    }
};

TEST(AnimalSpawnerCopies, StopAtTheCapOfLivingCopiesAndOneMoreComesAfterAKill) {
    Crossing c(3);
    c.world.step(60.0f); // twelve turns
    EXPECT_EQ(c.container->childCount(), 3);
    EXPECT_EQ(c.living(), 3);
    // Reaching the cap skips turns but keeps the schedule running, which is what lets a new copy
    // come after a kill.
    EXPECT_TRUE(c.spawner->hasPendingCall("SpawnAnimal"));
    EXPECT_EQ(c.spawner->animal.get(), c.container->child(2)) << "the latest copy is still the one it steers";

    c.copy(0)->DamageAnimal(1000.0f);
    // Exactly one turn, at 61 s, falls in this step, so a single replacement is expected. The six
    // turns in the 30 s after it must add none, as three are alive again.
    c.world.step(5.0f);
    EXPECT_EQ(c.container->childCount(), 4);
    EXPECT_EQ(c.living(), 3);
    c.world.step(30.0f);
    EXPECT_EQ(c.container->childCount(), 4);
}

TEST(AnimalSpawnerCopies, TheDefaultCapHoldsOverALongRun) {
    // The cap is read from a freshly constructed spawner, so this follows the class's own default
    // and the next line ties it to the shared constant.
    Crossing c(AnimalSpawner().maxAlive);
    EXPECT_EQ(c.spawner->maxAlive, defaultMaxAlive);
    // This covers twenty turns more than are needed to fill the cap.
    c.world.step(5.0f * (defaultMaxAlive + 20));
    EXPECT_EQ(c.living(), defaultMaxAlive);
    EXPECT_EQ(c.container->childCount(), defaultMaxAlive);
}

TEST(AnimalSpawnerCopies, NoCopyComesOnceTheLevelHasEnded) {
    for (const LevelEnding& e : levelEndings) {
        if (e.rescue) continue; // the predator spawner's tests cover the victim
        SCOPED_TRACE(e.name);
        Crossing c(defaultMaxAlive);
        c.world.step(1.1f);
        ASSERT_EQ(c.container->childCount(), 1);
        e.end(c.world, nullptr);
        c.world.step(4.0f); // past every outcome page's delay, before the next turn at 6 s
        EXPECT_EQ(c.container->childCount(), 1);
        c.world.step(30.0f);
        EXPECT_EQ(c.container->childCount(), 1);
        // Unlike at the cap, the ending must cancel the schedule itself, so the spawner cannot
        // resume later.
        EXPECT_FALSE(c.spawner->hasPendingCall("SpawnAnimal")) << "the spawner stopped for good";
    }
}

// ---- the circling bird ----

struct Bird {
    BuiltAnimal animal;
    Eagle* eagle = nullptr;
};

// The bird hangs 20 units above the ground without an agent, so nothing but its flight moves it.
// The turning speed is set on the preset, and the Eagle component sits on a child object yet turns
// the whole body.
Bird makeBird(TestWorld& world, const char* bodyName = "Eagle") {
    Bird b;
    world.build([&] {
        AnimalSetup s;
        s.kind = "Eagle";
        s.bodyName = bodyName;
        s.position = world.onGround(0.0f, 30.0f) + Vec3(0.0f, 20.0f, 0.0f);
        s.isTarget = false;
        s.withAgent = false;
        s.partsOffset = {8.0f, 0.0f, 0.0f};
        b.animal = world.animal(s);
        b.animal.behaviour->rotateSpeed = 0.15f;
        b.animal.controller->showAlertDistance = 0;
        b.eagle = &world.container("Flight", b.animal.body).add<Eagle>();
    });
    return b;
}

// The tests subtract two of these readings directly, which holds only while the heading does not
// cross the point where the angle wraps.
float yaw(const SceneObject& o) {
    return o.transform().eulerAngles().y;
}

TEST(EagleFlight, TurnsItsBodyByThePresetsSpeedEveryFrameWhateverTheTimeScale) {
    TestWorld world;
    Bird b = makeBird(world);
    // One frame lets the component take over the preset's speed before the starting heading is
    // read.
    world.frames(1);
    EXPECT_FLOAT_EQ(b.eagle->rotateSpeed, 0.15f);
    const float start = yaw(*b.animal.body);
    world.frames(100);
    EXPECT_NEAR(yaw(*b.animal.body) - start, 15.0f, 0.05f);
    // At 0.15 degrees a frame, 100 frames give 15 degrees. Quarter time would cut that to 3.75 if
    // the turn followed scaled time, but the total must reach 30.
    world.engine.setTimeScale(0.25f);
    world.frames(100);
    EXPECT_NEAR(yaw(*b.animal.body) - start, 30.0f, 0.05f) << "per frame, not per second";
}

TEST(EagleFlight, HoldsStillWhileFrozenAndOnceDead) {
    TestWorld world;
    // Not named "Eagle": it does not fall when it dies, so its heading shows the turn alone.
    Bird b = makeBird(world, "Hawk");
    world.frames(2);
    world.body->isPauseAllAnims = true;
    float before = yaw(*b.animal.body);
    world.frames(30);
    EXPECT_FLOAT_EQ(yaw(*b.animal.body), before);
    world.body->isPauseAllAnims = false;
    world.frames(10);
    EXPECT_NEAR(yaw(*b.animal.body), before + 1.5f, 0.01f);
    b.animal.controller->DamageAnimal(100.0f);
    // The heading is read again after the kill, so the turn made since the freeze ended does not
    // count against the dead bird.
    before = yaw(*b.animal.body);
    world.frames(30);
    EXPECT_FLOAT_EQ(yaw(*b.animal.body), before);
}

TEST(EagleFlight, ABodyNamedEagleIsABirdThatFallsWhenShot) {
    for (const char* name : {"Eagle", "Body"}) {
        SCOPED_TRACE(name);
        TestWorld world;
        Bird b = makeBird(world, name);
        // The controller recognises a bird by its body's name, between 0.25 and 0.35 s after the
        // start, so a kill before then would not be treated as a bird's.
        world.step(0.25f);
        EXPECT_FALSE(b.animal.controller->isEagle);
        world.step(0.1f);
        const bool bird = std::string(name) == "Eagle";
        EXPECT_EQ(b.animal.controller->isEagle, bird);

        const float height = b.animal.body->transform().position().y;
        b.animal.controller->DamageAnimal(100.0f);
        // Only a bird gains a rigid body and loses its animator when it dies. The other body keeps
        // its animator and must stay at exactly the same height.
        EXPECT_EQ(b.animal.body->get<RigidBody>() != nullptr, bird);
        EXPECT_EQ(b.animal.animator->enabled(), !bird);
        world.step(1.0f);
        if (bird)
            EXPECT_LT(b.animal.body->transform().position().y, height - 2.0f) << "it drops";
        else
            EXPECT_FLOAT_EQ(b.animal.body->transform().position().y, height);
    }
}

} // namespace
} // namespace zeph::test
