// The meshes made in code: sizes taken from the scene's colliders, and animals posed by their animator.
#include "platform/desktop/MeshLibrary.h"

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace zeph;

namespace {

// Absolute, in world units: a millimetre when a unit is a metre.
constexpr float eps = 1e-3f;
const glm::vec4 brown{0.5f, 0.35f, 0.2f, 1.0f};

// Compares vertex by vertex in build order, positions only, so two meshes that differ just in
// normal or colour count as the same. A different vertex count makes them differ at once.
bool samePositions(const MeshData& a, const MeshData& b) {
    if (a.vertices.size() != b.vertices.size()) return false;
    for (std::size_t i = 0; i < a.vertices.size(); ++i)
        if (glm::distance(a.vertices[i].position, b.vertices[i].position) > 1e-4f) return false;
    return true;
}

void expectNear(const Vec3& a, const Vec3& b, float tolerance = eps) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class MeshLibraryTest : public ::testing::Test {
protected:
    Engine engine;

    // An animal as the scenes build one: an animated body with a model and its hit boxes beside it.
    struct Animal {
        SceneObject* body;
        Animator* animator;
        Renderer* renderer;
    };
    // With the default sizes the torso box is 0.5 x 0.6 x 1.28 centred at y 0.72, and the head
    // sphere has radius 0.266 (1.2 * 0.18 + 0.05) at y 1.14, z 0.8. The animal faces +z.
    Animal animal(const std::string& name, float length = 1.6f, float height = 1.2f, float width = 0.5f) {
        SceneObject& body = engine.createObject(name);
        auto& animator = body.add<Animator>(AnimatorGraph::triggerPerState(
            {"Idle", "Walk", "Jump", "Run", "Dead", "Eat", "IdleLeftLeg", "Attack"}, "Idle"));
        // The renderer sits on a child, while the animator is on the parent and the hit boxes are
        // on siblings, so describe() has to look beyond the renderer's own object.
        SceneObject& model = engine.createObject("Model", &body);
        auto& look = model.add<Renderer>(Material{"Standard", brown});
        SceneObject& torso = engine.createObject("Body", &body);
        torso.transform().setLocalPosition({0.0f, height * 0.6f, 0.0f});
        torso.add<BoxCollider>(Vec3(width, height * 0.5f, length * 0.8f));
        SceneObject& head = engine.createObject("Head", &body);
        head.transform().setLocalPosition({0.0f, height * 0.95f, length * 0.5f});
        head.add<SphereCollider>(height * 0.18f + 0.05f);
        return {&body, &animator, &look};
    }

    // Drives the animator through the engine instead of naming a state to MeshLibrary directly.
    // The trigger only takes effect as frames run, and the state is checked before building so
    // that a missed transition does not pass for a pose. The renderer is described anew on each
    // call.
    MeshData posed(Animal& a, const std::string& state, int frames = 6) {
        a.animator->setTrigger(state);
        engine.runFrames(frames);
        EXPECT_EQ(a.animator->currentState(), state);
        return MeshLibrary::build(MeshLibrary::describe(*a.renderer));
    }
};

TEST_F(MeshLibraryTest, TerrainCoversTheHeightGridWithTwoFlatTrianglesPerCell) {
    HeightGrid grid;
    grid.columns = 4;
    grid.rows = 3;
    grid.spacing = 2.0f;
    // Twelve samples, 4 x 3, with one below zero and a single highest one, so that the height
    // bounds below come from known values.
    grid.heights = {0, 1, 2, 3, 0.5f, -1, 4, 0, 0, 0, 0, 0};
    const MeshData m = MeshLibrary::terrain(grid, brown);
    // Four columns and three rows of samples leave 3 x 2 cells, each two triangles of three
    // vertices: 36. No vertex is shared, which lets each triangle keep its own flat normal.
    EXPECT_EQ(m.vertices.size(), std::size_t(3 * 2 * 6));
    EXPECT_EQ(m.indices.size(), m.vertices.size());
    const MeshBounds b = m.bounds();
    expectNear(b.min, {0.0f, -1.0f, 0.0f});
    // Three cells of 2 along x reach 6 and two along z reach 4; the y bounds are the lowest and
    // highest samples, -1 and 4.
    expectNear(b.max, {6.0f, 4.0f, 4.0f});
    for (const auto& v : m.vertices)
        EXPECT_GE(v.normal.y, 0.0f) << "terrain faces must face up for the sun";
}

TEST_F(MeshLibraryTest, TerrainFromAGridThatDoesNotHoldItsSamplesIsEmpty) {
    HeightGrid grid;
    grid.columns = 5;
    grid.rows = 5;
    grid.heights.assign(10, 1.0f); // 25 promised
    EXPECT_TRUE(MeshLibrary::terrain(grid, brown).empty());
    // Here the five samples do match 1 x 5, but a single column has no cell between samples to
    // draw.
    grid.columns = 1;
    grid.heights.assign(5, 1.0f);
    EXPECT_TRUE(MeshLibrary::terrain(grid, brown).empty());
}

TEST_F(MeshLibraryTest, ATreeStandsOnItsBaseAsTallAsItsCapsuleWithATrunkOfItsRadius) {
    SceneObject& t = engine.createObject("Tree");
    // A capsule 7 tall centred at 3.5 spans y 0 to 7, which is the extent the mesh must have.
    t.add<CapsuleCollider>(0.4f, 7.0f, Vec3(0.0f, 3.5f, 0.0f));
    auto& r = t.add<Renderer>(Material{"Standard", {0.2f, 0.5f, 0.2f, 1.0f}});
    r.mesh = "Tree";
    const MeshRecipe recipe = MeshLibrary::describe(r);
    ASSERT_EQ(recipe.kind, MeshRecipe::Kind::tree);
    const MeshData m = MeshLibrary::build(recipe);
    const MeshBounds b = m.bounds();
    EXPECT_NEAR(b.min.y, 0.0f, eps);
    EXPECT_NEAR(b.max.y, 7.0f, eps);
    // The trunk's radius is read as the widest distance from the vertical axis among vertices near
    // the ground, below any part of the crown that spreads wider.
    float trunk = 0.0f;
    for (const auto& v : m.vertices)
        if (v.position.y < 0.5f) trunk = std::max(trunk, std::hypot(v.position.x, v.position.z));
    EXPECT_NEAR(trunk, 0.4f, eps);
}

TEST_F(MeshLibraryTest, ARockFillsItsBoxColliderExactly) {
    const Vec3 sizes[] = {{1.5f, 1.0f, 1.5f}, {3.0f, 2.0f, 1.6f}, {2.2f, 1.3f, 2.9f}};
    for (const Vec3& size : sizes) {
        SceneObject& o = engine.createObject("Rock");
        // The centre is raised by half the height so the box stands on the object's origin. The
        // second size must give a mesh from (-1.5, 0, -0.8) to (1.5, 2, 0.8).
        o.add<BoxCollider>(size, Vec3(0.0f, size.y * 0.5f, 0.0f));
        auto& r = o.add<Renderer>(Material{"Standard", {0.5f, 0.5f, 0.5f, 1.0f}});
        r.mesh = "Rock";
        const MeshBounds b = MeshLibrary::build(MeshLibrary::describe(r)).bounds();
        expectNear(b.min, {-size.x * 0.5f, 0.0f, -size.z * 0.5f});
        expectNear(b.max, {size.x * 0.5f, size.y, size.z * 0.5f});
    }
}

TEST_F(MeshLibraryTest, RenderersWithoutAMeshNameShowWhatTheirObjectIs) {
    using Kind = MeshRecipe::Kind;
    struct Case {
        const char* object;
        const char* mesh;
        Kind kind;
    };
    // With an empty mesh name the object's name decides the kind. "Anything" with "Marker" shows
    // that a mesh name alone is enough, and "Nothing", with neither a known name nor a collider,
    // gives none.
    const Case cases[] = {
        {"Barrel", "", Kind::barrel},         {"Stock", "", Kind::stock},
        {"Magazine", "", Kind::magazine},     {"Hands", "", Kind::hands},
        {"Muzzle", "", Kind::muzzleFlash},    {"RigRifle", "", Kind::rifle},
        {"BulletHole", "", Kind::bulletHole}, {"BloodSpray", "", Kind::blood},
        {"ImpactDust", "", Kind::dust},       {"LegDust", "", Kind::dust},
        {"BulletModel", "", Kind::bullet},    {"StartPoint", "", Kind::marker},
        {"Anything", "Marker", Kind::marker}, {"Leaves", "Leaves", Kind::weather},
        {"Snow", "Snow", Kind::weather},      {"Nothing", "", Kind::none},
    };
    for (const Case& c : cases) {
        SceneObject& o = engine.createObject(c.object);
        auto& r = o.add<Renderer>();
        r.mesh = c.mesh;
        const MeshRecipe recipe = MeshLibrary::describe(r);
        EXPECT_EQ(recipe.kind, c.kind) << c.object << " / " << c.mesh;
        if (c.kind != Kind::none) {
            EXPECT_FALSE(MeshLibrary::build(recipe).empty()) << c.object;
        }
    }
}

TEST_F(MeshLibraryTest, ACaseAndAPlainBoxTakeTheirColliderSizes) {
    SceneObject& c = engine.createObject("CartridgeCase");
    c.add<BoxCollider>(Vec3(0.012f, 0.012f, 0.05f));
    const MeshBounds cb = MeshLibrary::build(MeshLibrary::describe(c.add<Renderer>())).bounds();
    // Only the length has to match the collider; across, the case must merely stay within its box.
    EXPECT_NEAR(cb.size().z, 0.05f, 1e-4f);
    EXPECT_LE(cb.size().x, 0.012f + 1e-4f);

    SceneObject& crate = engine.createObject("Crate");
    crate.add<BoxCollider>(Vec3(1.0f, 2.0f, 3.0f), Vec3(0.0f, 1.0f, 0.0f));
    const MeshBounds b = MeshLibrary::build(MeshLibrary::describe(crate.add<Renderer>())).bounds();
    expectNear(b.min, {-0.5f, 0.0f, -1.5f});
    expectNear(b.max, {0.5f, 2.0f, 1.5f});

    SceneObject& zone = engine.createObject("Zone");
    zone.add<BoxCollider>(Vec3(5.0f)).isTrigger = true; // an invisible volume, nothing to draw
    EXPECT_EQ(MeshLibrary::describe(zone.add<Renderer>()).kind, MeshRecipe::Kind::none);
}

TEST_F(MeshLibraryTest, AnAnimalIsBuiltAroundItsBodyBoxAndStandsOnTheGround) {
    Animal a = animal("Deer", 1.6f, 1.2f, 0.5f);
    const MeshRecipe recipe = MeshLibrary::describe(*a.renderer);
    ASSERT_EQ(recipe.kind, MeshRecipe::Kind::animal);
    EXPECT_FALSE(recipe.isStatic());
    // From the collider: 1.2 * 0.5 high and 1.6 * 0.8 long, with its centre at 1.2 * 0.6.
    expectNear(recipe.animal.torsoSize, {0.5f, 0.6f, 1.28f});
    expectNear(recipe.animal.torsoCenter, {0.0f, 0.72f, 0.0f});
    const MeshBounds b = MeshLibrary::build(recipe).bounds();
    EXPECT_NEAR(b.min.y, 0.0f, 0.02f) << "feet on the ground";
    // Half the torso length behind the centre; a tail may reach further, so this is a bound and
    // not an exact value.
    EXPECT_LE(b.min.z, -0.64f + eps);
    EXPECT_GE(b.max.z, 0.8f) << "head and snout ahead of the body";
    EXPECT_GE(b.max.y, 1.2f * 0.95f);
    EXPECT_NEAR(b.max.x, 0.25f, 0.05f);
}

TEST_F(MeshLibraryTest, AnAnimalMeshWithOnlyAHitBoxGetsItsHeadAheadOfTheBox) {
    // The rescue victim: the animator and the "Animal" mesh on one object, one box below it, no head sphere.
    SceneObject& body = engine.createObject("VictimBody");
    body.add<Animator>(AnimatorGraph::triggerPerState({"Idle", "Dead"}, "Idle"));
    auto& look = body.add<Renderer>(Material{"Standard", brown});
    look.mesh = "Animal";
    SceneObject& hit = engine.createObject("VictimHit", &body);
    hit.transform().setLocalPosition({0.0f, 0.72f, 0.0f});
    // Half of the 1.44 length is 0.72, the same number as the height of the box's centre. Below,
    // 0.72 is the front face when compared with z and the centre's height when compared with y.
    hit.add<BoxCollider>(Vec3(0.5f, 0.72f, 1.44f));
    const MeshRecipe recipe = MeshLibrary::describe(look);
    ASSERT_EQ(recipe.kind, MeshRecipe::Kind::animal);
    EXPECT_GT(recipe.animal.headCenter.z, 0.72f);
    EXPECT_GT(recipe.animal.headCenter.y, 0.72f);
    const MeshBounds b = MeshLibrary::build(recipe).bounds();
    EXPECT_NEAR(b.min.y, 0.0f, 0.02f);
    EXPECT_GT(b.max.z, 0.72f + recipe.animal.headRadius);
}

TEST_F(MeshLibraryTest, AnAnimalTakesADifferentPoseInEveryState) {
    Animal a = animal("Deer");
    const MeshData idle = posed(a, "Idle");
    // One animal goes through the states in turn, so Jump is entered from Dead: the test relies on
    // a graph that lets each of these triggers lead on from the state before.
    for (const char* state : {"Walk", "Run", "Eat", "Attack", "Dead", "Jump", "IdleLeftLeg"}) {
        const MeshData m = posed(a, state, 10);
        EXPECT_FALSE(samePositions(idle, m)) << state;
    }
}

TEST_F(MeshLibraryTest, LegsMoveWithTimeWhileWalkingAndFasterWhenRunning) {
    const AnimalShape shape;
    // Builds straight from a shape and a pose, with no animator, so the time within the state is
    // exact.
    auto at = [&](const char* state, float t) { return MeshLibrary::animal(shape, {state, t, 1.0f}, brown); };
    EXPECT_FALSE(samePositions(at("Walk", 0.1f), at("Walk", 0.3f)));
    // The walk makes 1.6 strides a second, so one lasts 0.625 s and the pose there equals the pose
    // at 0.
    EXPECT_TRUE(samePositions(at("Walk", 0.0f), at("Walk", 1.0f / 1.6f))) << "one stride loops";
    // The farthest a foot reaches ahead shows the stride: longer on the run.
    auto reach = [&](const char* state) {
        float best = 0.0f;
        // One second in steps of 0.01 covers more than a whole walking stride. Vertices under 0.05
        // are taken as feet, which keeps the head out of the measure.
        for (float t = 0.0f; t < 1.0f; t += 0.01f)
            for (const auto& v : at(state, t).vertices)
                if (v.position.y < 0.05f) best = std::max(best, v.position.z);
        return best;
    };
    EXPECT_GT(reach("Run"), reach("Walk"));
}

TEST_F(MeshLibraryTest, ADeadAnimalLiesOnItsSideAndAnEatingOneLowersItsHead) {
    const AnimalShape shape;
    const MeshBounds standing = MeshLibrary::animal(shape, {"Idle", 0.0f, 1.0f}, brown).bounds();
    const MeshBounds dead = MeshLibrary::animal(shape, {"Dead", 0.0f, 1.0f}, brown).bounds();
    EXPECT_NEAR(dead.min.y, 0.0f, eps);
    // Lying on its side swaps the animal's height for its width, so it must get both lower and
    // much wider.
    EXPECT_LT(dead.size().y, standing.size().y * 0.7f);
    EXPECT_GT(dead.size().x, standing.size().x * 2.0f);
    const MeshBounds eating = MeshLibrary::animal(shape, {"Eat", 0.0f, 1.0f}, brown).bounds();
    EXPECT_LT(eating.max.y, standing.max.y - 0.1f);
}

TEST_F(MeshLibraryTest, TheEagleBeatsItsWingsInFlightAndFoldsThemAsItFalls) {
    // Built like the deer, with the same states; the name and the sizes are all that differ, and
    // describe() still has to mark it as a bird.
    Animal a = animal("Eagle", 0.8f, 0.5f, 0.4f);
    const MeshRecipe recipe = MeshLibrary::describe(*a.renderer);
    ASSERT_TRUE(recipe.animal.bird);
    AnimalShape shape = recipe.animal;
    auto at = [&](const char* state, float t) { return MeshLibrary::animal(shape, {state, t, 1.0f}, brown); };
    const MeshBounds flying = at("Idle", 0.0f).bounds();
    // The torso is 0.4 wide, so the span must pass 1.6.
    EXPECT_GT(flying.size().x, shape.torsoSize.x * 4.0f) << "wings spread wide";
    EXPECT_FALSE(samePositions(at("Idle", 0.0f), at("Idle", 0.1f)));
    const MeshBounds falling = at("Dead", 0.0f).bounds();
    EXPECT_LT(falling.size().x, flying.size().x * 0.7f);
    EXPECT_TRUE(samePositions(at("Dead", 0.0f), at("Dead", 0.4f))) << "no beating while it falls";
}

TEST_F(MeshLibraryTest, StaticLooksShareAKeyAndDifferentOnesDoNot) {
    MeshRecipe a;
    a.kind = MeshRecipe::Kind::rock;
    a.size = {2.0f, 1.0f, 2.0f};
    // Each check starts again from a copy of a and changes one field, so a differing key can only
    // come from that field.
    MeshRecipe b = a;
    EXPECT_EQ(a.key(), b.key());
    b.size.x = 2.5f;
    EXPECT_NE(a.key(), b.key());
    b = a;
    b.color.r = 0.1f;
    EXPECT_NE(a.key(), b.key());
    b = a;
    b.kind = MeshRecipe::Kind::box;
    EXPECT_NE(a.key(), b.key());
}

TEST_F(MeshLibraryTest, AppendingMovesVerticesAndTurnsNormals) {
    MeshData box;
    box.addBox(Vec3(0.0f), Vec3(1.0f), brown);
    for (const auto& v : box.vertices)
        EXPECT_GT(glm::dot(v.normal, v.position), 0.0f) << "box normals face out";
    MeshData moved;
    // The matrix turns the box first and then moves it; the other way round, the offset of 10
    // would swing off the x axis.
    moved.append(box, glm::translate(glm::mat4(1.0f), Vec3(10.0f, 0.0f, 0.0f)) *
                          glm::mat4_cast(math::angleAxis(90.0f, math::up())));
    // A cube turned by a quarter fills the same space, so these bounds prove the move alone.
    expectNear(moved.bounds().min, {9.5f, -0.5f, -0.5f});
    // This proves the turn: if positions turned but normals did not, the corner from (0.5, 0.5,
    // -0.5) would land at x -0.5 while its normal still pointed to +x, giving a negative product.
    for (const auto& v : moved.vertices)
        EXPECT_GT(glm::dot(v.normal, v.position - Vec3(10.0f, 0.0f, 0.0f)), 0.0f);
}

} // namespace
