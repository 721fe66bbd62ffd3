/*
 * Walks a CharacterController over height fields, boxes and other colliders and compares where it
 * ends up with positions worked out from the geometry. player() puts the controller and a Walker
 * on one object; steps(n) then runs fixed steps, in which the Walker turns its velocity and the
 * grounded state into one move(). Most expected values follow from the speed times 0.02 s a step,
 * the capsule's radius of 0.5 and the skin width it keeps above the floor.
 */
#include "PhysicsWorldFixture.h"

namespace zeph::test {
namespace {

// Moves its controller every fixed step as the player body does: a planar velocity, with gravity
// pulling while it is in the air and pressing it down while it stands.
class Walker : public BehaviourOf<Walker> {
public:
    // Has to be set before the first step, as fixedUpdate() uses it unchecked; player() does so.
    CharacterController* controller = nullptr;
    Vec3 velocity{0.0f};
    float gravity = 20.0f;
    float fall = 0.0f;
    void fixedUpdate() override {
        // The grounded state stems from the previous move. Standing resets the fall to a single
        // step of gravity, 20 * 0.02 = 0.4 m/s, so speed does not build up on the ground but the
        // capsule is still pressed onto it.
        if (controller->isGrounded())
            fall = -gravity * Engine::fixedDeltaTime;
        else
            fall -= gravity * Engine::fixedDeltaTime;
        // move() takes a distance and not a speed, hence the second factor of the step time.
        controller->move(Vec3(velocity.x, fall, velocity.z) * Engine::fixedDeltaTime);
    }
};

class CharacterControllerTest : public PhysicsWorldFixture {
protected:
    // A standard controller (radius 0.5, height 2, centre 1 up: its feet at its object's origin).
    Walker& player(const Vec3& at, const Vec3& velocity = Vec3(0.0f)) {
        SceneObject& o = object("player", at);
        CharacterController& cc = o.add<CharacterController>();
        Walker& w = o.add<Walker>();
        w.controller = &cc;
        w.velocity = velocity;
        return w;
    }
    static Vec3 feet(const Walker& w) { return w.object().transform().position(); }
    // Where the capsule's feet rest on flat ground: the skin width above it.
    static float restingOn(float floor) { return floor + CharacterController().skinWidth; }
};

TEST_F(CharacterControllerTest, FallsOntoTheHeightFieldAndStaysGrounded) {
    ground([](float x, float z) { return 0.5f + 0.02f * x + 0.01f * z; });
    Walker& w = player(Vec3(2, 4, 3));
    steps(10);
    // Ten steps of gravity add up to 4 m/s and a drop of about 0.44 m, so from y = 4 it is still
    // far above the floor at 0.57.
    EXPECT_FALSE(w.controller->isGrounded());
    EXPECT_LT(w.controller->velocity().y, -2.0f);
    steps(90);
    EXPECT_TRUE(w.controller->isGrounded());
    const float floor = 0.5f + 0.02f * 2 + 0.01f * 3;
    EXPECT_NEAR(feet(w).y, restingOn(floor), 0.02f);
    // Gravity applied every step for a long time does not sink it.
    steps(500);
    EXPECT_TRUE(w.controller->isGrounded());
    EXPECT_NEAR(feet(w).y, restingOn(floor), 0.02f);
    EXPECT_NEAR(w.controller->velocity().y, 0.0f, 0.5f);
}

struct SlopeCase {
    float degrees;
    float slopeLimit;
    bool climbs;
};

// Each SlopeCase runs as a test of its own, with a fresh world.
class Slope : public CharacterControllerTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(Slope, IsWalkedUpWhenNotTooSteep) {
    const SlopeCase c = GetParam();
    const float rise = std::tan(glm::radians(c.degrees));
    // Flat up to x = 0, then rising along +x.
    ground([rise](float x, float) { return x > 0.0f ? rise * x : 0.0f; });
    Walker& w = player(Vec3(-3, 0.05f, 0), Vec3(4, 0, 0));
    w.controller->slopeLimit = c.slopeLimit;
    steps(150); // three seconds: twelve metres on the flat
    const Vec3 at = feet(w);
    if (c.climbs) {
        EXPECT_GT(at.x, 3.0f) << c.degrees << " degrees";
        // The round bottom touches the slope ahead of its centre, so the feet ride a little above
        // the surface. The bounds are the slope's heights half a metre behind and ahead: at 40
        // degrees, 0.42 m either way.
        EXPECT_GT(at.y, rise * (at.x - 0.5f)) << "on the slope, not in it";
        EXPECT_LT(at.y, rise * (at.x + 0.5f) + 0.1f);
        EXPECT_TRUE(w.controller->isGrounded());
    } else {
        // It may press against the foot of the slope but must not gain ground on it.
        EXPECT_LT(at.x, 1.0f) << c.degrees << " degrees";
        EXPECT_LT(at.y, 0.5f + CharacterController().stepOffset);
    }
}

// The last case is refused because of its own limit: 35 degrees is less than the 40 that pass
// under a limit of 45.
INSTANTIATE_TEST_SUITE_P(Slopes, Slope,
                         ::testing::Values(SlopeCase{10, 45, true}, SlopeCase{25, 45, true},
                                           SlopeCase{40, 45, true}, SlopeCase{60, 45, false},
                                           SlopeCase{35, 30, false}));

TEST_F(CharacterControllerTest, WalksDownASlopeOnTheGround) {
    const float fall = std::tan(glm::radians(20.0f));
    ground([fall](float x, float) { return 10.0f - fall * (x + 20.0f); });
    // At x = -15 the surface has dropped by five metres' worth of slope; the extra 0.01 starts the
    // capsule just above it.
    Walker& w = player(Vec3(-15, 10.0f - fall * 5.0f + 0.01f, 0));
    steps(20);
    ASSERT_TRUE(w.controller->isGrounded());
    w.velocity = Vec3(4, 0, 0);
    int airborne = 0;
    // Stepping one at a time catches even a single airborne step. A step goes 0.08 m forward while
    // the slope drops 0.029 m, but the grounded pull covers just 0.008 m, so gravity alone would
    // leave it in the air.
    for (int i = 0; i < 150; ++i) {
        steps(1);
        if (!w.controller->isGrounded()) ++airborne;
    }
    EXPECT_EQ(airborne, 0) << "the step down keeps it on the slope";
    const Vec3 at = feet(w);
    // Three seconds at 4 m/s from -15 lead to -3, so the slope takes nothing off the horizontal
    // speed.
    EXPECT_NEAR(at.x, -3.0f, 0.05f);
    EXPECT_NEAR(at.y, 10.0f - fall * (at.x + 20.0f), 0.05f);
}

TEST_F(CharacterControllerTest, IsStoppedByABoxWallAndSlidesAlongIt) {
    ground();
    box("wall", Vec3(5, 1.5f, 0), Vec3(1, 3, 20));
    Walker& w = player(Vec3(0, 0.05f, 0), Vec3(4, 0, 0));
    steps(100);
    // The wall is 1 m thick and centred on x = 5. Unhindered, the 100 steps would have covered 8
    // m.
    const float face = 4.5f;
    EXPECT_NEAR(feet(w).x, face - 0.5f, 0.03f) << "stopped a radius from the face";
    EXPECT_NEAR(w.controller->velocity().x, 0.0f, 0.05f);
    EXPECT_TRUE(w.controller->isGrounded());

    // Walking diagonally into it slides along it.
    w.velocity = Vec3(3, 0, 3);
    steps(50);
    // The part of the velocity into the wall is lost while the part along it is kept whole: one
    // second at 3 m/s gives z = 3.
    EXPECT_NEAR(feet(w).x, face - 0.5f, 0.03f);
    EXPECT_NEAR(feet(w).z, 3.0f, 0.1f);
    EXPECT_NEAR(w.controller->velocity().z, 3.0f, 0.05f);
}

TEST_F(CharacterControllerTest, IsStoppedByTreesAndRocks) {
    ground();
    SceneObject& tree = object("tree", Vec3(4, 2, 0));
    tree.add<CapsuleCollider>(0.4f, 4.0f);
    Walker& w = player(Vec3(0, 0.05f, 0), Vec3(4, 0, 0));
    steps(100);
    // Head on into a trunk it stops (or edges round it a little), never passes through.
    EXPECT_LT(feet(w).x, 4.0f - 0.8f);
    EXPECT_GT(feet(w).x, 2.5f);

    Walker& other = player(Vec3(0, 0.05f, 6), Vec3(0, 0, 4));
    box("rock", Vec3(0, 0.75f, 10), Vec3(2, 1.5f, 2));
    steps(100);
    // The rock's near face is at z = 9, and the capsule stops a radius before it.
    EXPECT_NEAR(feet(other).z, 9.0f - 0.5f, 0.03f);
}

struct StepCase {
    float height;
    bool climbs;
};

class Step : public CharacterControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Step, IsClimbedUpToTheStepOffset) {
    const StepCase c = GetParam();
    ground();
    box("step", Vec3(3, c.height / 2, 0), Vec3(2, c.height, 4));
    Walker& w = player(Vec3(0, 0.05f, 0), Vec3(3, 0, 0));
    // 60 steps at 3 m/s make 3.6 m, which ends on top of the box, as that spans x from 2 to 4. A
    // step that is too high stops it at 1.5 instead.
    steps(60);
    if (c.climbs) {
        EXPECT_GT(feet(w).x, 2.5f) << c.height;
        EXPECT_NEAR(feet(w).y, restingOn(c.height), 0.02f) << c.height;
    } else {
        EXPECT_NEAR(feet(w).x, 2.0f - 0.5f, 0.03f) << c.height;
        EXPECT_NEAR(feet(w).y, restingOn(0.0f), 0.02f) << c.height;
    }
}

// The heights 0.25 and 0.4 lie on either side of the default step offset, so a change to that
// default can turn these cases over.
INSTANTIATE_TEST_SUITE_P(Steps, Step,
                         ::testing::Values(StepCase{0.1f, true}, StepCase{0.25f, true}, StepCase{0.4f, false},
                                           StepCase{1.0f, false}));

TEST_F(CharacterControllerTest, ReportsTheVelocityItActuallyMoved) {
    SceneObject& o = object("free", Vec3(0, 10, 0));
    CharacterController& cc = o.add<CharacterController>();
    // Passes its motion on unchanged and without gravity, so the expected velocity is simply the
    // distance divided by the step time: 0.1 m in 0.02 s is 5 m/s.
    struct Mover : BehaviourOf<Mover> {
        CharacterController* cc = nullptr;
        Vec3 motion{0.0f};
        void fixedUpdate() override { cc->move(motion); }
    };
    Mover& m = o.add<Mover>();
    m.cc = &cc;
    m.motion = Vec3(0.1f, 0, 0.04f);
    steps(1);
    EXPECT_NEAR(cc.velocity().x, 0.1f / step, 1e-3f);
    EXPECT_NEAR(cc.velocity().z, 0.04f / step, 1e-3f);
    EXPECT_FALSE(cc.isGrounded()) << "nothing below";
    EXPECT_NEAR(o.transform().position().x, 0.1f, 1e-5f);

    // Disabled, it does not move.
    cc.setEnabled(false);
    // Called directly, without a step, so that the position can change through nothing but this
    // move.
    cc.move(Vec3(5, 0, 0));
    EXPECT_NEAR(o.transform().position().x, 0.1f, 1e-5f);
}

TEST_F(CharacterControllerTest, IgnoresItsOwnCollidersAndTriggers) {
    ground();
    Walker& w = player(Vec3(0, 0.05f, 0), Vec3(4, 0, 0));
    // A gun held in front of the body, and a trigger volume in the way.
    SceneObject& gun = object("gun", Vec3(0.8f, 1.5f, 0), &w.object());
    // Reaches from about 0.5 to 1.1 m ahead, right where the capsule is heading, and moves along
    // with it as a child of the player.
    gun.add<BoxCollider>(Vec3(0.6f, 0.2f, 0.2f));
    box("volume", Vec3(3, 1, 0), Vec3(2.0f)).isTrigger = true;
    steps(50);
    // One second at 4 m/s, covered in full. A solid volume, whose near side is at x = 2, would
    // have stopped it at 1.5.
    EXPECT_NEAR(feet(w).x, 4.0f, 0.01f);
}

TEST_F(CharacterControllerTest, GetsOutOfWhatItWasPlacedIn) {
    ground();
    box("crate", Vec3(0, 0.5f, 0), Vec3(1.0f));
    // Placed with its capsule half inside the crate's side.
    Walker& w = player(Vec3(-0.8f, 0.05f, 0));
    steps(10);
    // The Walker has no sideways velocity, so the controller itself must push the capsule out.
    // Clear of the crate's side at -0.5 means a centre at -1.0 or beyond, with 0.02 to spare.
    EXPECT_LT(feet(w).x, -0.5f - 0.5f + 0.02f);
    EXPECT_TRUE(w.controller->isGrounded());
}

TEST_F(CharacterControllerTest, DynamicBodiesCollideWithTheCapsule) {
    ground();
    Walker& w = player(Vec3(0, 0.05f, 0));
    SceneObject& ball = object("ball", Vec3(0, 4, 0));
    ball.add<SphereCollider>(0.3f);
    ball.add<RigidBody>();
    steps(100);
    // On the ground the ball's centre would rest at its radius, 0.3; on a head 2 m up it stays
    // above 2.
    EXPECT_GT(ball.transform().position().y, 2.0f) << "it lands on the head, not the ground";
    RayHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.object, &ball) << "rays do not see the capsule";
    ASSERT_TRUE(Physics::raycast(Vec3(0.6f, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.object->name, "Ground");
    (void)w;
}

} // namespace
} // namespace zeph::test
