// The trigger column of the table of structural changes made from callbacks (tests/core/DeferralCases.h).
#include "PhysicsWorldFixture.h"
#include "core/DeferralCases.h"

namespace zeph::test {
namespace {

// Runs each structural change from inside a trigger callback, one parameter per change, and checks
// once the step is over that it was applied.
class TriggerDeferral : public PhysicsWorldFixture, public ::testing::WithParamInterface<DeferralCase> {
protected:
    // The journal is reached through a static accessor, so lines written by an earlier case would
    // otherwise still be there for the has() check below.
    void SetUp() override { DeferralJournal::lines().clear(); }
};

TEST_P(TriggerDeferral, ChangeFromATriggerCallbackIsAppliedAtTheEndOfTheFrame) {
    const DeferralCase c = GetParam();
    engine.setBuildList({{"a",
                          [c](Engine& e) {
                              Actor& actor = buildHolder(e, c, true);
                              actor.object().add<BoxCollider>(Vec3(2.0f)).isTrigger = true;
                              SceneObject& deer = e.createObject("deer");
                              deer.transform().setPosition(Vec3(10, 0, 0));
                              deer.add<BoxCollider>(Vec3(1.0f));
                          }},
                         {"b", buildSceneB}});
    engine.loadScene("a");
    steps(2);
    // The deer starts 10 away, so nothing may have acted yet; an earlier action would mean the
    // move below was not its cause.
    ASSERT_FALSE(DeferralJournal::has("acted actor holder sibling"));
    // Half widths of 1 and 0.5 overlap when the centres are less than 1.5 apart along x, so 1.2 is
    // an entry.
    engine.find("deer")->transform().setPosition(Vec3(1.2f, 0, 0));
    steps(1);
    expectApplied(engine, c);
    // Two more steps run with the change in place, so that a leftover reference to a removed
    // object has a chance to show.
    steps(2);
}

INSTANTIATE_TEST_SUITE_P(Actions, TriggerDeferral,
                         ::testing::Values(DeferralCase{When::triggerEnter, Act::destroySelf},
                                           DeferralCase{When::triggerEnter, Act::destroySibling},
                                           DeferralCase{When::triggerEnter, Act::loadScene},
                                           DeferralCase{When::triggerEnter, Act::deactivateParent}),
                         deferralCaseName);

} // namespace
} // namespace zeph::test
