/*
 * Checks when colliders join the physics world, how they follow their objects and when they leave.
 * The cases build objects through the shared fixture, then look at the world from outside: by its
 * counts, by the log and by rays. Some changes are checked at once, such as activating a parent or
 * disabling a body, while scale, centre and scene changes are given a step or more first. Rays are
 * aimed so that the wrong shape, scale or owner would give a different answer.
 */
#include "PhysicsWorldFixture.h"

namespace zeph::test {
namespace {

using ColliderTest = PhysicsWorldFixture;

TEST(HeightGridTest, HeightAtIsBilinearAndClampedToTheGrid) {
    HeightGrid g;
    g.columns = 3;
    g.rows = 2;
    g.spacing = 2.0f;
    g.heights = {0, 1, 2,   // row 0 (z = 0)
                 4, 5, 10}; // row 1 (z = 2)
    // At (3, 1) the point is halfway between columns 1 and 2 and between the rows: row 0 gives
    // 1.5, row 1 gives 7.5, their mean is 4.5. Splitting the cell into two triangles would give
    // 3.5 or 5.5 there. Points off the grid take the nearest edge value, so (9, 0) reads 2.
    struct Case {
        float x, z, height;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{2, 0, 1}, Case{4, 2, 10}, Case{1, 0, 0.5f}, Case{2, 1, 3},
                          Case{3, 1, 4.5f}, Case{-5, -5, 0}, Case{9, 9, 10}, Case{9, 0, 2}})
        EXPECT_FLOAT_EQ(g.heightAt(c.x, c.z), c.height) << c.x << ", " << c.z;

    HeightGrid broken = g;
    broken.heights.pop_back();
    EXPECT_EQ(broken.heightAt(1, 1), 0.0f) << "too few heights read as flat, never out of bounds";
}

TEST_F(ColliderTest, BadMeshesAndGridsStayOutOfTheWorld) {
    auto outOfRange = std::make_shared<TriangleMesh>();
    outOfRange->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    outOfRange->indices = {0, 1, 7};
    auto ragged = std::make_shared<TriangleMesh>(*outOfRange);
    // All four indices are valid here, so only their count can get this mesh refused.
    ragged->indices = {0, 1, 2, 0};
    object("rock", Vec3(0)).add<MeshCollider>(outOfRange);
    object("ragged", Vec3(0)).add<MeshCollider>(ragged);
    object("empty", Vec3(0)).add<MeshCollider>();

    auto shortGrid = grid(4, 1.0f, [](float, float) { return 0.0f; });
    // Four cells a side need 5 x 5 = 25 heights; ten are left.
    shortGrid->heights.resize(10);
    object("terrain", Vec3(0)).add<HeightFieldCollider>(shortGrid);
    auto nanGrid = grid(4, 1.0f, [](float x, float) { return x > 2 ? std::nanf("") : 0.0f; });
    object("nan terrain", Vec3(0)).add<HeightFieldCollider>(nanGrid);

    EXPECT_EQ(world().colliderCount(), 0u);
    EXPECT_TRUE(Log::contains("beyond its 3 vertices"));
    EXPECT_TRUE(Log::contains("not a multiple of 3"));
    // One message for each of the three meshes and two grids.
    EXPECT_EQ(Log::count("it is left out of the world"), 5);
    steps(2);
    // The ray falls inside the ragged mesh's one whole triangle and on the finite corner of both
    // grids, so a collider accepted in part would be hit.
    RayHit hit;
    EXPECT_FALSE(Physics::raycast(Vec3(0.2f, 5, 0.2f), Vec3(0, -1, 0), hit));
}

TEST_F(ColliderTest, CopiesShareTheirMeshAndAreHitApart) {
    auto m = std::make_shared<TriangleMesh>();
    m->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    m->indices = {0, 2, 1, 0, 3, 2};
    SceneObject& rock = object("rock", Vec3(0, 1, 0));
    rock.add<MeshCollider>(m);
    SceneObject& big = engine.copyOf(rock, Vec3(10, 2, 0), Quat(1, 0, 0, 0));
    // The copy now spans x from 7 to 13 and z from -3 to 3. Unscaled it would end at x = 11, and
    // the ray at (12.5, 2.5) would miss.
    big.transform().setLocalScale(Vec3(3, 1, 3));
    steps(1);
    EXPECT_EQ(big.get<MeshCollider>()->mesh, m);
    EXPECT_NEAR(surfaceAt(0.5f, 0.5f), 1.0f, 1e-4f);
    EXPECT_NEAR(surfaceAt(12.5f, 2.5f), 2.0f, 1e-4f) << "the copy is scaled";
    engine.destroy(rock);
    // The mesh has two users, so removing one collider must leave the other's surface in place.
    steps(1);
    EXPECT_TRUE(std::isnan(surfaceAt(0.5f, 0.5f)));
    EXPECT_NEAR(surfaceAt(12.5f, 2.5f), 2.0f, 1e-4f);
}

TEST_F(ColliderTest, ScaleAndCentreChangesAreFollowed) {
    BoxCollider& b = box("crate", Vec3(0, 0, 10));
    RayHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    b.object().transform().setLocalScale(Vec3(3.0f));
    steps(1);
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
    b.center = Vec3(0, 0, -1); // scaled with the object
    steps(1);
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit));
    // The offset of -1 is tripled by the scale, which puts the centre at 10 - 3 = 7 and the near
    // face at 7 - 1.5 = 5.5.
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
}

TEST_F(ColliderTest, JoinsTheWorldWhenItsObjectBecomesActive) {
    SceneObject& parent = object("herd", Vec3(0));
    // The parent is switched off before the child gets its collider, so the collider starts out
    // inactive without being disabled itself.
    parent.setActive(false);
    SceneObject& deer = object("deer", Vec3(0, 0, 5), &parent);
    BoxCollider& b = deer.add<BoxCollider>();
    EXPECT_EQ(world().colliderCount(), 0u);
    EXPECT_EQ(b.attachedRigidBody(), nullptr);
    EXPECT_EQ(&b.hitObject(), &deer);
    parent.setActive(true);
    EXPECT_EQ(world().colliderCount(), 1u);
    RayHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, &b);
}

TEST_F(ColliderTest, NestedBodiesKeepTheirOwnColliders) {
    SceneObject& cart = object("cart", Vec3(0, 0, 5));
    cart.add<RigidBody>().isKinematic = true;
    SphereCollider& frame = cart.add<SphereCollider>(0.5f);
    SceneObject& wheel = object("wheel", Vec3(0, 0, 8), &cart);
    SphereCollider& tyre = wheel.add<SphereCollider>(0.5f);
    EXPECT_EQ(tyre.attachedRigidBody(), cart.get<RigidBody>());
    RigidBody& own = wheel.add<RigidBody>();
    own.isKinematic = true;
    EXPECT_EQ(tyre.attachedRigidBody(), &own);
    EXPECT_EQ(frame.attachedRigidBody(), cart.get<RigidBody>());
    RayHit hit;
    // Starting at z = 7 puts the ray past the frame, which ends at 5.5, so the tyre is what it
    // meets.
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 7), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.object, &wheel);
    own.setEnabled(false);
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 7), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.object, &cart) << "back to the cart's body";
}

TEST_F(ColliderTest, EverythingLeavesTheWorldWithTheScene) {
    engine.setBuildList({{"a",
                          [](Engine& e) {
                              SceneObject& o = e.createObject("deer");
                              o.add<BoxCollider>();
                              o.add<RigidBody>();
                              o.add<CharacterController>();
                              SceneObject& leg = e.createObject("leg", &o);
                              leg.add<SphereCollider>(0.2f).isTrigger = true;
                              leg.add<TriggerProbe>();
                          }},
                         {"b", [](Engine&) {}}});
    engine.loadScene(0);
    steps(3);
    // The box and the trigger sphere make two; the character controller is not part of this count.
    EXPECT_EQ(world().colliderCount(), 2u);
    EXPECT_EQ(world().bodyCount(), 1u);
    engine.loadScene(1);
    steps(3);
    EXPECT_EQ(world().colliderCount(), 0u);
    EXPECT_EQ(world().bodyCount(), 0u);
    EXPECT_EQ(world().triggerOverlapCount(), 0u);
}

} // namespace
} // namespace zeph::test
