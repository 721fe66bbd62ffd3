/*
 * Checks what a ray reports: which collider it meets, the object credited with the hit, the point,
 * the distance and the normal. Most cases place a few unit boxes along z and work out the expected
 * distance from their near faces. A parameterised suite runs one ray against each shape setting,
 * and a larger scene compares a ray through everything with rays that see one layer at a time.
 * Layer and enabled changes are checked without a step between, whereas moved objects need a step
 * or an explicit sync before a ray finds them in the new place.
 */
#include "PhysicsWorldFixture.h"

#include "platform/core/Math.h"

namespace zeph::test {
namespace {

using RaycastTest = PhysicsWorldFixture;

// Compares each component on its own, so a failure names the axis that is off. A NaN component
// fails too, since no difference with it is within the tolerance.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(RaycastTest, HitsTheNearestColliderAndReportsWhereAndHow) {
    BoxCollider& near = box("near", Vec3(0, 0, 5));
    BoxCollider& far = box("far", Vec3(0, 0, 10));
    RayHit hit;
    // The direction need not be normalised.
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0.2f, 0), Vec3(0, 0, 3), hit));
    EXPECT_EQ(hit.collider, &near);
    EXPECT_EQ(hit.object, &near.object());
    // The distance is in world units, not in multiples of the direction passed in: the near face
    // is at 5 - 0.5 = 4.5, while counting in lengths of the direction (0, 0, 3) would give 1.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    expectNear(hit.point, Vec3(0, 0.2f, 4.5f));
    expectNear(hit.normal, Vec3(0, 0, -1));

    // From the other side the far box is the nearest.
    ASSERT_TRUE(Physics::raycast(Vec3(0.3f, 0, 20), Vec3(0, 0, -1), hit));
    EXPECT_EQ(hit.collider, &far);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    expectNear(hit.point, Vec3(0.3f, 0, 10.5f));
    expectNear(hit.normal, Vec3(0, 0, 1));
}

// One row of the shape suite. `make` runs after the object has been placed, so it may still turn
// or scale it before adding the collider. `origin` comes last and has a default, which lets most
// rows leave it out.
struct ShapeCase {
    const char* name;
    std::function<void(SceneObject&)> make; // on an object at (0, 0, 10)
    float distance;                         // of a ray along +z
    Vec3 normal;
    Vec3 origin{0.0f};
};

// Joins the physics fixture with the parameter interface, so that a TEST_P body has both the
// engine and GetParam(). Each row gets a fixture, and so a world, of its own.
class ShapeDistance : public RaycastTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeDistance, MatchesTheShapesSettings) {
    const ShapeCase& c = GetParam();
    c.make(object(c.name, Vec3(0, 0, 10)));
    RayHit hit;
    ASSERT_TRUE(Physics::raycast(c.origin, Vec3(0, 0, 1), hit)) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.name;
    expectNear(hit.normal, c.normal, 2e-3f);
}

// Half the diagonal of a unit square, about 0.707. It serves twice: as the distance from the
// centre of the turned box to its edge, and as the x and z parts of a unit normal at 45 degrees.
const float halfDiagonal = std::sqrt(0.5f);

// Distances are 10 minus how far the shape reaches towards the ray. The box off centre gives 10 -
// 2 - 0.5 = 7.5. Capsules take radius, height, centre and axis (0 is x, 1 is y, 2 is z), and the
// height includes the caps: height 4 along z reaches 2, giving 8, where caps added on top would
// give 7.5. With radius 1 and height 1 there is no room for a straight part, so the radius decides
// and the result is 9.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeDistance,
    ::testing::Values(
        ShapeCase{
            "box of full size 2", [](SceneObject& o) { o.add<BoxCollider>(Vec3(2.0f)); }, 9.0f, {0, 0, -1}},
        ShapeCase{"box off centre",
                  [](SceneObject& o) { o.add<BoxCollider>(Vec3(1.0f), Vec3(0, 0, -2)); },
                  7.5f,
                  {0, 0, -1}},
        ShapeCase{"box on a scaled object",
                  [](SceneObject& o) {
                      // Only the depth is stretched: half of 4 is 2, so the face stands at z = 8.
                      o.transform().setLocalScale(Vec3(1, 1, 4));
                      o.add<BoxCollider>(Vec3(1.0f));
                  },
                  8.0f,
                  {0, 0, -1}},
        ShapeCase{"box turned 45 degrees",
                  [](SceneObject& o) {
                      // The nearest edge is at 10 - 0.707. The ray runs 0.2 to the side and the
                      // face slopes at 45 degrees, so it travels 0.2 further, about 9.493 in all.
                      // Aiming beside the edge also leaves only one face to supply the normal.
                      o.transform().setEulerAngles(Vec3(0, 45, 0));
                      o.add<BoxCollider>(Vec3(1.0f));
                  },
                  10.0f - halfDiagonal + 0.2f,
                  {halfDiagonal, 0, -halfDiagonal},
                  {0.2f, 0, 0}},
        ShapeCase{"sphere", [](SceneObject& o) { o.add<SphereCollider>(1.5f); }, 8.5f, {0, 0, -1}},
        ShapeCase{"sphere scaled by the largest axis",
                  [](SceneObject& o) {
                      // The ray runs along z, where the scale is 1, yet the radius becomes 0.5 * 3
                      // = 1.5: a sphere stays a sphere and takes the largest scale of the three
                      // axes.
                      o.transform().setLocalScale(Vec3(1, 3, 1));
                      o.add<SphereCollider>(0.5f);
                  },
                  8.5f,
                  {0, 0, -1}},
        ShapeCase{"capsule along z, height with the caps",
                  [](SceneObject& o) { o.add<CapsuleCollider>(0.5f, 4.0f, Vec3(0.0f), 2); },
                  8.0f,
                  {0, 0, -1}},
        ShapeCase{"capsule along y shows its radius",
                  [](SceneObject& o) { o.add<CapsuleCollider>(0.5f, 4.0f, Vec3(0.0f), 1); },
                  9.5f,
                  {0, 0, -1}},
        ShapeCase{"capsule along x shows its radius",
                  [](SceneObject& o) { o.add<CapsuleCollider>(0.25f, 4.0f, Vec3(0.0f), 0); },
                  9.75f,
                  {0, 0, -1}},
        ShapeCase{"capsule shorter than its caps is a ball",
                  [](SceneObject& o) { o.add<CapsuleCollider>(1.0f, 1.0f, Vec3(0.0f), 2); },
                  9.0f,
                  {0, 0, -1}},
        ShapeCase{"mesh wall",
                  [](SceneObject& o) {
                      auto m = std::make_shared<TriangleMesh>();
                      m->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
                      // The two triangles share the diagonal from corner 0 to corner 2, and the
                      // ray at x = y = 0 goes right through it, so a gap along a shared edge would
                      // show as a miss. The cross product of the edges points to +z, but the
                      // normal expected is -z, facing the ray.
                      m->indices = {0, 1, 2, 0, 2, 3};
                      o.add<MeshCollider>(m);
                  },
                  10.0f,
                  {0, 0, -1}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them to
        // be unique, so two rows must not differ by punctuation alone. "box off centre" becomes
        // "box_off_centre".
        std::string s = info.param.name;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST_F(RaycastTest, StopsAtTheMaximumDistance) {
    box("wall", Vec3(0, 0, 10));
    RayHit hit;
    // The face is at 9.5, so the two limits fall just short of it and just beyond it.
    EXPECT_FALSE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit, 9.4f));
    EXPECT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit, 9.6f));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

    // Without a maximum the ray reaches far objects too.
    box("far away", Vec3(0, 0, 900));
    EXPECT_FALSE(Physics::raycast(Vec3(0, 5, 0), Vec3(0, 0, 1), hit, 500.0f));
    // Starting at z = 20 leaves the wall behind. The far box's face is at 899.5, which makes the
    // distance 879.5.
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0.2f, 20), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 879.5f, 0.05f);
}

TEST_F(RaycastTest, PassesThroughTriggersAndColliderItStartsIn) {
    box("trigger", Vec3(0, 0, 3)).isTrigger = true;
    // This box reaches from -1 to 1 on each axis, so the ray begins at its middle and must not
    // report the way out.
    box("inside", Vec3(0, 0, 0), Vec3(2.0f));
    BoxCollider& wall = box("wall", Vec3(0, 0, 6));
    RayHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, &wall);
}

TEST_F(RaycastTest, SkipsLayersOutsideTheMask) {
    BoxCollider& ignored = box("ignored", Vec3(0, 0, 3));
    ignored.object().layer = layers::ignoreRaycast;
    BoxCollider& animal = box("animal", Vec3(0, 0, 6));
    animal.object().layer = 10;
    BoxCollider& wall = box("wall", Vec3(0, 0, 9));
    RayHit hit;

    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, &animal) << "layer 2 is skipped by default";
    // An explicit mask replaces the default one, so a layer that is normally skipped can still be
    // asked for.
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit, 100.0f, 1 << layers::ignoreRaycast));
    EXPECT_EQ(hit.collider, &ignored);
    // Clearing bit 10 removes the animal, and the default mask already leaves out the first box,
    // so the wall is next.
    ASSERT_TRUE(
        Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit, 100.0f, layers::defaultRaycastMask & ~(1 << 10)));
    EXPECT_EQ(hit.collider, &wall);

    // The layer is read when the ray is cast.
    animal.object().layer = layers::ignoreRaycast;
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, &wall);
}

TEST_F(RaycastTest, DisabledCollidersAreNotHitUntilEnabledAgain) {
    BoxCollider& front = box("front", Vec3(0, 0, 3));
    BoxCollider& back = box("back", Vec3(0, 0, 6));
    RayHit hit;
    front.setEnabled(false);
    // No step runs between the switch and the ray: enabling and disabling take effect at once.
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, &back);
    front.setEnabled(true);
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, &front);

    // Deactivating the object takes its colliders out as well.
    front.object().setActive(false);
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, &back);
    front.object().setActive(true);
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, &front);
    // Going out and coming back twice must not leave a second entry for the same collider.
    EXPECT_EQ(world().colliderCount(), 2u);
}

TEST_F(RaycastTest, ReportsTheBodysObjectForAChildColliderOfABody) {
    SceneObject& deer = object("deer", Vec3(0, 0, 5));
    RigidBody& body = deer.add<RigidBody>();
    body.isKinematic = true;
    SceneObject& head = object("head", Vec3(0, 1, 5), &deer);
    head.tag = "Head";
    SphereCollider& skull = head.add<SphereCollider>(0.3f);
    BoxCollider& trunk = deer.add<BoxCollider>(Vec3(1.0f));
    RayHit hit;

    // At y = 1 the ray passes over the trunk, which ends at 0.5, and meets the skull at 5 - 0.3 =
    // 4.7. At y = 0 it passes under the skull, which starts at 0.7.
    ASSERT_TRUE(Physics::raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, &skull);
    EXPECT_EQ(hit.collider->object().tag, "Head");
    EXPECT_EQ(hit.object, &deer);
    EXPECT_NEAR(hit.distance, 4.7f, 1e-3f);
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, &trunk);
    EXPECT_EQ(hit.object, &deer);

    // Without the body each collider reports its own object.
    body.setEnabled(false);
    ASSERT_TRUE(Physics::raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, &skull);
    EXPECT_EQ(hit.object, &head);
}

TEST_F(RaycastTest, MeetsTheHeightFieldWhereItsGridSays) {
    SceneObject& terrain = object("terrain", Vec3(10, 1, 20));
    // A sloping plane has the same height whether a cell is read bilinearly or as two triangles,
    // so the ray and heightAt() can be compared directly. Its normal is (-0.25, 1, -0.5) before
    // normalising.
    auto g = grid(8, 2.0f, [](float x, float z) { return 0.25f * x + 0.5f * z; });
    terrain.add<HeightFieldCollider>(g);
    RayHit hit;
    // The grid starts at the object's origin, `spacing` apart in x and z.
    ASSERT_TRUE(Physics::raycast(Vec3(10 + 4, 50, 20 + 6), Vec3(0, -1, 0), hit));
    // Local (4, 6) at spacing 2 is column 2, row 3. With 9 columns that is index 29, of height 1 +
    // 3 = 4, so the hit is at y = 5 with the object's own height.
    EXPECT_NEAR(hit.point.y, 1 + g->heights[3 * g->columns + 2], 1e-3f);
    EXPECT_NEAR(hit.point.y, 1 + g->heightAt(4, 6), 1e-3f);
    expectNear(hit.normal, glm::normalize(Vec3(-0.25f, 1, -0.5f)));
    // Outside the grid there is nothing.
    EXPECT_FALSE(Physics::raycast(Vec3(9, 50, 25), Vec3(0, -1, 0), hit));
    // The grid covers world x from 10 to 26. Unlike heightAt(), which clamps to the edge, the
    // collider ends there.
    EXPECT_FALSE(Physics::raycast(Vec3(27, 50, 25), Vec3(0, -1, 0), hit));
}

TEST_F(RaycastTest, SeesMovedCollidersAfterTheNextStep) {
    BoxCollider& b = box("mover", Vec3(0, 0, 5));
    steps(1);
    b.object().transform().setPosition(Vec3(3, 0, 5));
    steps(1);
    RayHit hit;
    EXPECT_FALSE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
    ASSERT_TRUE(Physics::raycast(Vec3(3, 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, &b);

    // A child collider follows its parent; a sync makes the move visible at once.
    SceneObject& child = object("child", Vec3(3, 0, 9), &b.object());
    child.add<SphereCollider>(0.5f);
    b.object().transform().setPosition(Vec3(-3, 0, 5));
    Physics::syncTransforms();
    ASSERT_TRUE(Physics::raycast(Vec3(-3, 0, 7), Vec3(0, 0, 1), hit));
    EXPECT_EQ(&hit.collider->object(), &child);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
}

// A herd on rolling ground: boxes, spheres and capsules that overlap one another, two of them parts of
// one body. Whatever order the world tests them in, a ray reports the collider it meets first, where it
// meets it alone: each collider has a layer of its own, so a ray masked to that layer sees only it.
TEST_F(RaycastTest, AcrossAHerdHitsTheNearestOfManyOverlappingColliders) {
    ground([](float x, float z) { return 0.6f * std::sin(0.3f * x) + 0.4f * std::cos(0.2f * z); });
    // Animals take layers 8 to 27 and the two rig parts 28 and 29, which still fits the bits of an
    // int mask. A larger herd would have to keep below that limit.
    constexpr int firstLayer = 8;
    std::vector<Collider*> herd;
    for (int i = 0; i < 20; ++i) {
        const Vec3 at(0.7f * static_cast<float>(i % 5) - 1.4f, 0.8f + 0.15f * static_cast<float>(i % 3),
                      3.0f + 0.6f * static_cast<float>(i));
        SceneObject& o = object("animal" + std::to_string(i), at);
        o.layer = firstLayer + i;
        if (i % 3 == 0)
            herd.push_back(&o.add<BoxCollider>(Vec3(1.2f, 0.9f, 1.6f)));
        else if (i % 3 == 1)
            herd.push_back(&o.add<SphereCollider>(0.6f));
        else
            herd.push_back(&o.add<CapsuleCollider>(0.4f, 1.6f, Vec3(0.0f), 2));
    }
    SceneObject& rig = object("rig", Vec3(0.3f, 1.0f, 8.0f));
    // Kinematic, so the step below does not let the rig fall while its parts still belong to one
    // body.
    rig.add<RigidBody>().isKinematic = true;
    for (int i = 0; i < 2; ++i) {
        SceneObject& part =
            object("part" + std::to_string(i), Vec3(0.3f, 1.0f + 0.4f * i, 8.2f + 0.5f * i), &rig);
        part.layer = firstLayer + 20 + i;
        // The parts are added after the 20 animals, so entry i of `herd` is always on layer
        // firstLayer + i. The masked rays below rely on this match.
        herd.push_back(&part.add<BoxCollider>(Vec3(0.8f, 0.5f, 0.9f)));
    }
    steps(1);

    const Vec3 eye(0.0f, 1.6f, -15.0f);
    int herdHits = 0;
    for (int yaw = -5; yaw <= 5; ++yaw)
        for (int pitch = -6; pitch <= 1; ++pitch) {
            const Vec3 dir = math::fromEuler({static_cast<float>(-pitch), static_cast<float>(yaw), 0.0f}) *
                             math::forward();
            RayHit alone, nearest;
            float best = INFINITY;
            Collider* expected = nullptr;
            // The ground is tried first and sets the distance to beat. If it is missed, `best`
            // stays infinite and the first collider met takes over.
            if (Physics::raycast(eye, dir, alone, 1000.0f, 1 << layers::defaultLayer)) {
                best = alone.distance;
                expected = alone.collider;
            }
            for (std::size_t i = 0; i < herd.size(); ++i)
                if (Physics::raycast(eye, dir, alone, 1000.0f, 1 << (firstLayer + static_cast<int>(i))) &&
                    alone.distance < best) {
                    best = alone.distance;
                    expected = alone.collider;
                }
            SCOPED_TRACE("yaw " + std::to_string(yaw) + ", pitch " + std::to_string(pitch));
            const bool hit = Physics::raycast(eye, dir, nearest, 1000.0f, ~0);
            // Stops the test on a disagreement, because the lines below read `nearest` and
            // `expected` as a matching pair.
            ASSERT_EQ(hit, expected != nullptr);
            if (!hit) continue;
            EXPECT_EQ(nearest.collider, expected);
            EXPECT_FLOAT_EQ(nearest.distance, best);
            herdHits += expected != nullptr && expected->object().layer >= firstLayer;
        }
    // Without this the comparison could pass with rays that meet nothing but ground.
    EXPECT_GT(herdHits, 20) << "the fan of rays should cross the herd";
}

TEST_F(RaycastTest, ADegenerateRayHitsNothing) {
    box("wall", Vec3(0, 0, 5));
    RayHit hit;
    // A value no real hit can have, so any write to `hit` during the three misses would show. They
    // are a zero direction, a zero maximum distance and a NaN origin.
    hit.distance = -1.0f;
    EXPECT_FALSE(Physics::raycast(Vec3(0), Vec3(0), hit));
    EXPECT_FALSE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit, 0.0f));
    EXPECT_FALSE(Physics::raycast(Vec3(std::nanf(""), 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.distance, -1.0f) << "a miss leaves the hit alone";
}

} // namespace
} // namespace zeph::test
