/*
 * Drives rigid bodies through the engine's fixed steps and checks where they end up and how fast
 * they move. The cases cover falling and landing, forces and torques, kinematic motion, switching
 * settings while running, and copies made from a template. Expected values follow from a step of
 * 0.02 seconds, in which speed is updated first and position then moves by the new speed. Setters
 * and plain public fields are both used to change a body, and a step follows before the result is
 * read.
 */
#include "PhysicsWorldFixture.h"

namespace zeph::test {
namespace {

using RigidBodyTest = PhysicsWorldFixture;

// Slopes gently along x and rolls along z. At (2, 3) it is 1 + 0.1 + 0.078, about 1.178, so a unit
// crate at rest there has its centre near 1.678.
float groundHeight(float x, float z) {
    return 1.0f + 0.05f * x + 0.1f * std::sin(0.3f * z);
}

TEST_F(RigidBodyTest, ADynamicBodyFallsAndLandsOnTheHeightField) {
    ground(groundHeight);
    SceneObject& crate = object("crate", Vec3(2, 6, 3));
    crate.add<BoxCollider>(Vec3(1.0f));
    RigidBody& body = crate.add<RigidBody>();
    // Ten steps are 0.2 seconds of free fall: a speed of about 1.96 and a drop of about 0.22,
    // still well above the ground.
    steps(10);
    EXPECT_LT(crate.transform().position().y, 5.9f);
    EXPECT_LT(body.velocity().y, -1.5f);

    steps(200);
    const float floor = groundHeight(2, 3);
    EXPECT_NEAR(crate.transform().position().y, floor + 0.5f, 0.08f) << "resting on the ground";
    EXPECT_NEAR(crate.transform().position().x, 2.0f, 0.3f);
    EXPECT_LT(glm::length(body.velocity()), 0.05f);
}

TEST_F(RigidBodyTest, ABodyAddedToAnObjectWithCollidersFalls) {
    ground();
    // The eagle: a bird with colliders of its own gains a body when it dies.
    SceneObject& eagle = object("Eagle", Vec3(0, 8, 0));
    eagle.add<BoxCollider>(Vec3(1.0f, 0.4f, 1.0f));
    SceneObject& wing = object("wing", Vec3(1.5f, 8, 0), &eagle);
    wing.add<BoxCollider>(Vec3(2.0f, 0.1f, 0.6f));
    steps(20);
    ASSERT_FLOAT_EQ(eagle.transform().position().y, 8.0f) << "colliders alone stay where they are";

    // The body takes over the colliders already on the object and on its child, which were static
    // until now.
    eagle.add<RigidBody>().mass = 2.0f;
    steps(5);
    EXPECT_LT(eagle.transform().position().y, 8.0f);
    // Both parts must fall as one rigid piece; a wing left behind as a static collider would lose
    // its offset.
    EXPECT_NEAR(wing.transform().position().x - eagle.transform().position().x, 1.5f, 1e-3f);
    steps(250);
    // It lies on the ground on its lowest part, whichever way it came down.
    const float y = eagle.transform().position().y;
    EXPECT_GT(y, 0.04f);
    EXPECT_LT(y, 1.6f);
    RayHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.object, &eagle) << "its colliders now report the body's object";
}

TEST_F(RigidBodyTest, RelativeForcesAndTorquesUseTheBodysOwnAxes) {
    SceneObject& o = object("probe", Vec3(0, 10, 0));
    o.transform().setEulerAngles(Vec3(0, 90, 0)); // own forward is world +x
    o.add<SphereCollider>(0.5f);
    RigidBody& body = o.add<RigidBody>();
    body.mass = 2.0f;
    body.useGravity = false;
    steps(1);

    body.addRelativeForce(Vec3(0, 0, 100));
    steps(1);
    Vec3 v = body.velocity();
    // 100 / 2 * 0.02 = 1, so the mass divides the force and a single step's worth is applied.
    EXPECT_NEAR(v.x, 100.0f / 2.0f * step, 1e-3f);
    EXPECT_NEAR(v.z, 0.0f, 1e-4f);
    // Forces last one step.
    steps(1);
    EXPECT_NEAR(body.velocity().x, v.x, 1e-4f);

    // Gravity is off and there is nothing to stop the body, so the speed is cleared by hand to let
    // the next push be read alone.
    body.setVelocity(Vec3(0));
    body.addForce(Vec3(0, 0, 100));
    steps(1);
    EXPECT_NEAR(body.velocity().z, 1.0f, 1e-3f);
    EXPECT_NEAR(body.velocity().x, 0.0f, 1e-4f);

    body.setVelocity(Vec3(0));
    body.addRelativeTorque(Vec3(0, 0, 1)); // about own forward: world +x
    steps(1);
    Vec3 w = body.angularVelocity();
    // Only the axis and the sign are checked, because the size of the spin depends on the sphere's
    // inertia.
    EXPECT_GT(w.x, 1e-3f);
    EXPECT_NEAR(w.z, 0.0f, 1e-5f);
    body.setAngularVelocity(Vec3(0));
    body.addTorque(Vec3(0, 0, 1));
    steps(1);
    EXPECT_GT(body.angularVelocity().z, 1e-3f);
    EXPECT_NEAR(body.angularVelocity().x, 0.0f, 1e-5f);
}

TEST_F(RigidBodyTest, AKinematicBodyFollowsItsObjectAndPushes) {
    ground();
    // Half a metre thick and centred at 0.25, the platform has its top at 0.5, so a unit crate
    // centred at 1.0 starts out just touching it.
    SceneObject& platform = object("platform", Vec3(0, 0.25f, 0));
    platform.add<BoxCollider>(Vec3(4.0f, 0.5f, 4.0f));
    RigidBody& lift = platform.add<RigidBody>();
    lift.isKinematic = true;
    SceneObject& crate = object("crate", Vec3(0, 1.0f, 0));
    crate.add<BoxCollider>(Vec3(1.0f));
    crate.add<RigidBody>();
    steps(30);
    EXPECT_FLOAT_EQ(platform.transform().position().y, 0.25f) << "no gravity on a kinematic body";
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.05f);

    // Raise the platform by hand; it carries the crate up.
    for (int i = 0; i < 50; ++i) {
        // Each move is followed by one step, so 0.02 per 0.02 seconds reads as a speed of 1. A
        // single jump of a metre would not carry the crate in the same way.
        platform.transform().translate(Vec3(0, 0.02f, 0), Space::world);
        steps(1);
    }
    EXPECT_NEAR(platform.transform().position().y, 1.25f, 1e-4f);
    EXPECT_NEAR(lift.velocity().y, 1.0f, 0.01f);
    EXPECT_NEAR(crate.transform().position().y, 2.0f, 0.1f);
    RayHit hit;
    // x = 1.8 is clear of the crate, which reaches 0.5, but still over the platform, which reaches
    // 2. The raised top is at 1.25 + 0.25 = 1.5.
    ASSERT_TRUE(Physics::raycast(Vec3(1.8f, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.object, &platform);
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
}

TEST_F(RigidBodyTest, KinematicAndGravityCanChangeAtRunTime) {
    SceneObject& o = object("stone", Vec3(0, 10, 0));
    o.add<SphereCollider>(0.5f);
    RigidBody& body = o.add<RigidBody>();
    body.setKinematic(true);
    steps(20);
    EXPECT_FLOAT_EQ(o.transform().position().y, 10.0f);

    body.setKinematic(false);
    steps(20);
    const float fallen = o.transform().position().y;
    // The formula gives a drop of 0.785 in 0.4 seconds. Adding up 20 steps that each speed up
    // before moving gives 0.824, and the tolerance leaves room for that difference.
    EXPECT_NEAR(fallen, 10.0f - 0.5f * 9.81f * 0.4f * 0.4f, 0.05f);

    body.setUseGravity(false);
    // Switching gravity off does not stop a body that is already falling, so its speed has to be
    // cleared as well.
    body.setVelocity(Vec3(0));
    steps(20);
    EXPECT_NEAR(o.transform().position().y, fallen, 1e-3f);

    // The public fields are followed too.
    body.useGravity = true;
    steps(20);
    EXPECT_LT(o.transform().position().y, fallen - 0.5f);
    body.isKinematic = true;
    // Writing a plain field notifies nobody, so one step runs before the height is taken as the
    // one to hold.
    steps(1);
    const float held = o.transform().position().y;
    steps(20);
    EXPECT_FLOAT_EQ(o.transform().position().y, held);
}

TEST_F(RigidBodyTest, MovingADynamicBodysObjectPutsTheBodyThere) {
    SceneObject& o = object("ball", Vec3(0, 10, 0));
    o.add<SphereCollider>(0.5f);
    RigidBody& body = o.add<RigidBody>();
    steps(10);
    const float speed = body.velocity().y;
    o.transform().setPosition(Vec3(5, 20, 0));
    steps(1);
    EXPECT_NEAR(o.transform().position().x, 5.0f, 1e-4f);
    // The body goes on from the new place with its old speed: after ten steps that is about -1.96,
    // one more makes it -2.16, and the step moves it 0.043 down from 20.
    EXPECT_NEAR(o.transform().position().y, 20.0f + (speed - 9.81f * step) * step, 2e-3f);
    EXPECT_LT(body.velocity().y, speed) << "keeps falling as before";
}

TEST_F(RigidBodyTest, DisablingTheBodyLeavesItsCollidersStatic) {
    SceneObject& o = object("log", Vec3(0, 5, 0));
    BoxCollider& b = o.add<BoxCollider>(Vec3(2, 0.5f, 0.5f));
    RigidBody& body = o.add<RigidBody>();
    steps(5);
    body.setEnabled(false);
    // Taken after the body is disabled; the object must then stay at this very position, with no
    // rounding allowed.
    const Vec3 at = o.transform().position();
    steps(30);
    EXPECT_EQ(o.transform().position(), at);
    RayHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, &b);
    EXPECT_EQ(world().bodyCount(), 0u);

    // Back on, it falls on from where it was, at the speed it had.
    body.setEnabled(true);
    EXPECT_LT(body.velocity().y, -0.5f);
    steps(5);
    // At the kept speed five steps drop it about 0.157. Starting again from rest they would drop
    // it only about 0.059, which this limit rejects.
    EXPECT_LT(o.transform().position().y, at.y - 0.1f);
}

TEST_F(RigidBodyTest, CopiesOfATemplateMakeTheirOwnBodies) {
    SceneObject& proto = object("proto", Vec3(0, 50, 0));
    // Switched off before it gets its components, so the template never enters the world. The
    // copies have to be activated one by one, and the counts of 2 below leave the template out.
    proto.setActive(false);
    proto.add<BoxCollider>(Vec3(2.0f));
    RigidBody& protoBody = proto.add<RigidBody>();
    protoBody.mass = 3.0f;
    protoBody.drag = 0.5f;

    SceneObject& a = engine.copyOf(proto, Vec3(-5, 10, 0), Quat(1, 0, 0, 0));
    SceneObject& b = engine.copyOf(proto, Vec3(5, 20, 0), Quat(1, 0, 0, 0));
    a.setActive(true);
    b.setActive(true);
    EXPECT_EQ(a.get<RigidBody>()->mass, 3.0f);
    EXPECT_EQ(a.get<BoxCollider>()->size, Vec3(2.0f));
    EXPECT_EQ(world().bodyCount(), 2u);
    EXPECT_EQ(world().colliderCount(), 2u);

    steps(10);
    EXPECT_LT(a.transform().position().y, 10.0f);
    EXPECT_LT(b.transform().position().y, 20.0f);
    // The drops are compared instead of the heights, as the copies start at 10 and 20. Equal mass
    // and drag must give equal falls.
    EXPECT_NEAR(a.transform().position().y - 10.0f, b.transform().position().y - 20.0f, 1e-4f)
        << "the same fall, each its own";
    engine.destroy(a);
    steps(1);
    EXPECT_EQ(world().bodyCount(), 1u);
    // Destroying one copy must not touch the body of the other.
    EXPECT_LT(b.get<RigidBody>()->velocity().y, 0.0f);
    EXPECT_FLOAT_EQ(proto.transform().position().y, 50.0f);
}

TEST_F(RigidBodyTest, GravityCanBeTurnedAnyWay) {
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
    SceneObject& o = object("apple", Vec3(0, 10, 0));
    o.add<SphereCollider>(0.1f);
    RigidBody& body = o.add<RigidBody>();
    Physics::setGravity(Vec3(0, 0, -2));
    EXPECT_EQ(Physics::gravity(), Vec3(0, 0, -2));
    steps(50);
    EXPECT_NEAR(body.velocity().z, -2.0f, 1e-3f);
    // The height has not changed, so the new gravity replaced the old pull instead of being added
    // to it. In z, 50 steps of 0.02 at 2 make a speed of 2.
    EXPECT_NEAR(o.transform().position().y, 10.0f, 1e-4f);
    // A body added later falls the new way too.
    SceneObject& late = object("pear", Vec3(5, 10, 0));
    late.add<SphereCollider>(0.1f);
    RigidBody& lateBody = late.add<RigidBody>();
    steps(50);
    EXPECT_NEAR(lateBody.velocity().z, -2.0f, 1e-3f);
}

TEST_F(RigidBodyTest, DragSlowsTheBody) {
    // Returns a pointer to a body that its scene object keeps. The drag also sets the start in x,
    // 0 or 20 here, which keeps the two pucks from meeting.
    auto launch = [&](float drag) {
        SceneObject& o = object("puck", Vec3(drag * 10, 10, 0));
        o.add<SphereCollider>(0.2f);
        RigidBody& body = o.add<RigidBody>();
        body.useGravity = false;
        body.drag = drag;
        body.setVelocity(Vec3(0, 0, 10));
        return &body;
    };
    RigidBody* free = launch(0.0f);
    RigidBody* slowed = launch(2.0f);
    steps(50);
    EXPECT_NEAR(free->velocity().z, 10.0f, 1e-3f);
    // One second at drag 2: 10 / (1 + 2 * 0.02)^50.
    EXPECT_NEAR(slowed->velocity().z, 10.0f / std::pow(1.04f, 50.0f), 0.05f);
}

} // namespace
} // namespace zeph::test
