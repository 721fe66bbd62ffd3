// The victim of a rescue level: its calls for help, bites by predators in its volume, the health they
// take, its death and the fail page after it.
#include "StagingWorld.h"

namespace zeph::test {
namespace {

// The victim far enough from the player (50 m) that predators beside it stay calm.
const Vec3 victimAt{0.0f, 0.0f, 55.0f};

// A level with one victim and nobody near it. Every test builds its own, then brings predators in
// and steps the clock.
struct Rescue {
    TestWorld world;
    VictimRig rig;
    Text* hudMessage = nullptr;

    // The message text is hooked to the HUD within the build step, and the victim's animator graph
    // is set before the first frame runs, so that the idle trigger of that frame is already in the
    // history when a test starts.
    Rescue() {
        world.build([&] {
            hudMessage = &world.engine.createObject("HelpText2", world.hudObject).add<Text>();
            world.hud->helpText2 = hudMessage;
        });
        rig = makeVictim(world, victimAt);
        // The body's own states, so the victim's triggers show in its history.
        rig.animator->graph = AnimatorGraph::triggerPerState({"Idle", "Dead"}, "Calm");
        world.frames(1);
    }

    // Stands the predator dx metres to the victim's side at the same depth; one metre is inside
    // the volume, thirty is outside.
    BuiltAnimal predatorAtVictim(float dx) { return standingPredator(world, victimAt.x + dx, victimAt.z); }
    // Health is read off the bar's fill, from 1 for full to 0 for dead, so these tests cover the
    // bar as well.
    float health() const { return rig.bar->fillAmount(); }
    const std::string& lastState() const { return rig.animator->history().back(); }
};

TEST(Victim, CallsForHelpInTurnEveryTwoSecondsAndStartsIdle) {
    Rescue r;
    EXPECT_EQ(r.lastState(), "Idle");
    struct Sample {
        float t;
        const char* call;
    };
    // The samples sit 0.1 s either side of the first change at 2 s and 0.1 s after each later one.
    // The three calls go round: the fourth, at 8 s, is the first again.
    const Sample samples[] = {{1.9f, ""},      {2.1f, "Save deer."}, {4.1f, "Help..."},
                              {6.1f, "Save."}, {8.1f, "Save deer."}, {10.1f, "Help..."}};
    float now = 0.0f;
    for (const auto& s : samples) {
        // Sample times count from the start, so the step is the difference: from 1.9 to 2.1 it is
        // 0.2 s.
        r.world.step(s.t - now);
        now = s.t;
        EXPECT_EQ(r.rig.call->text, s.call) << "at " << s.t << " s";
    }
}

TEST(Victim, APredatorBitingFromFullHealthKillsItAfterTwentySecondsAndTheFailPageFollows) {
    Rescue r;
    BuiltAnimal wolf = r.predatorAtVictim(1.0f);
    r.world.frames(2);
    EXPECT_TRUE(r.rig.victim->isAttacking);
    EXPECT_TRUE(Log::contains("triggered : Body __parent ___Body"));
    EXPECT_EQ(wolf.controller->animalAnim, State::attack);
    EXPECT_EQ(wolf.animator->history().back(), "Attack");

    // A bar lost over 20 s goes at 0.05 a second, so 10 s takes half of it.
    r.world.step(10.0f);
    EXPECT_NEAR(r.health(), 0.5f, 0.01f);
    // With the two frames before, this makes about 19.88 s of biting, just short of death; the
    // next 0.2 s passes the 20 s mark.
    r.world.step(9.85f);
    EXPECT_FALSE(r.rig.victim->isDead);
    r.world.step(0.2f);
    ASSERT_TRUE(r.rig.victim->isDead);
    EXPECT_EQ(Log::count("victim dead "), 1);
    EXPECT_EQ(r.hudMessage->text, "Victim Dead");
    EXPECT_EQ(r.lastState(), "Dead");

    EXPECT_TRUE(r.world.hud->hasPendingCall("ShowLevelFail"));
    // Under 0.1 s of the wait has gone by since the death, so this step ends just before the 2.5 s
    // are up and the next one ends after them.
    r.world.step(2.4f);
    EXPECT_TRUE(r.world.hud->hasPendingCall("ShowLevelFail"));
    r.world.step(0.2f);
    EXPECT_FALSE(r.world.hud->hasPendingCall("ShowLevelFail"))
        << "the fail page asked for 2.5 s after the death";
    r.world.step(5.0f);
    EXPECT_EQ(Log::count("victim dead "), 1) << "dead is final";
    EXPECT_FLOAT_EQ(r.health(), 0.0f);
}

TEST(Victim, KillingThePredatorAfterTenSecondsLeavesHalfABarForGood) {
    Rescue r;
    BuiltAnimal wolf = r.predatorAtVictim(1.0f);
    r.world.step(10.0f);
    wolf.controller->DamageAnimal(1000.0f);
    r.world.frames(2);
    EXPECT_FALSE(r.rig.victim->isAttacking);
    const float left = r.health();
    EXPECT_NEAR(left, 0.5f, 0.01f);
    // The bar is compared with the value just read, not with 0.5, so even a slow recovery over the
    // half minute would show.
    r.world.step(30.0f);
    EXPECT_FLOAT_EQ(r.health(), left) << "health never comes back, and nothing bites any more";
    EXPECT_FALSE(r.rig.victim->isDead);
}

TEST(Victim, OnePredatorLeavingStopsTheBiteThoughAnotherIsStillThere) {
    Rescue r;
    BuiltAnimal first = r.predatorAtVictim(1.0f);
    BuiltAnimal second = r.predatorAtVictim(-1.0f);
    r.world.step(2.0f);
    ASSERT_TRUE(r.rig.victim->isAttacking);
    // Moves the second wolf 30 m to the side while the first stays a metre away, alive. One exit
    // is enough to clear the victim's attack flag; nothing counts who remains.
    second.body->transform().setPosition(r.world.onGround(30.0f, 55.0f));
    r.world.frames(2);
    EXPECT_FALSE(r.rig.victim->isAttacking);
    const float left = r.health();
    r.world.step(5.0f);
    EXPECT_FLOAT_EQ(r.health(), left);
    EXPECT_FALSE(first.controller->isDead);
}

TEST(Victim, NoBitingCostsHealthOnceTheLevelIsOver) {
    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "complete" : "failed");
        // A new world for each pass, so that the flag set in one does not carry over to the other.
        Rescue r;
        (complete ? r.world.hud->isLevelComplete : r.world.hud->isLevelFail) = true;
        r.predatorAtVictim(1.0f);
        r.world.step(3.0f);
        // The attack still registers after the level's end; it is the loss of health that stops.
        EXPECT_TRUE(r.rig.victim->isAttacking);
        EXPECT_FLOAT_EQ(r.health(), 1.0f);
    }
}

TEST(Victim, OnlyALivingAnimalsBodyBites) {
    Rescue r;
    // A wolf's head and hit boxes are in the volume too, but only its "AnimalBody" part bites; a dead wolf
    // carried in bites not at all.
    BuiltAnimal wolf = standingPredator(r.world, 30.0f, 55.0f);
    r.world.frames(1);
    wolf.controller->DamageAnimal(1000.0f);
    // The colliders are switched on after the kill so that the dead body really meets the volume.
    // Without contact the test would pass for the wrong reason, which the log check below rules
    // out.
    for (auto& c : wolf.controller->allColliders)
        c->setEnabled(true);
    wolf.body->transform().setPosition(r.world.onGround(1.0f, 55.0f));
    r.world.frames(2);
    EXPECT_TRUE(Log::contains("triggered : Body __parent ___Body"));
    EXPECT_FALSE(r.rig.victim->isAttacking);
    EXPECT_EQ(wolf.controller->animalAnim, State::dead) << "a dead wolf is not put to biting";
    EXPECT_EQ(Log::count("triggered : "), 1);
}

} // namespace
} // namespace zeph::test
