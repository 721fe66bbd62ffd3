// The game's meshes made in code, by the mesh ids the scenes set: sizes from the renderers' mesh settings,
// animals built round their colliders and posed by their animator.
#include "content/GameMeshes.h"

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRegistry.h"
#include "platform/render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using namespace zeph;

namespace {

// Slack for sizes and places. samePositions is ten times stricter, since it has to notice small
// changes of pose.
constexpr float eps = 1e-3f;
const glm::vec4 brown{0.5f, 0.35f, 0.2f, 1.0f};

// Compares positions pairwise by index and ignores normals and colours. Two meshes of the same
// shape count as different if their vertices come in another order or number, which suits meshes
// built twice by the same code.
bool samePositions(const MeshData& a, const MeshData& b) {
    if (a.vertices.size() != b.vertices.size()) return false;
    for (std::size_t i = 0; i < a.vertices.size(); ++i)
        if (glm::distance(a.vertices[i].position, b.vertices[i].position) > 1e-4f) return false;
    return true;
}

// A failure is reported at these lines rather than at the caller's, so the component tells more
// than the line number.
void expectNear(const Vec3& a, const Vec3& b, float tolerance = eps) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// GoogleTest builds a new fixture for each test, so objects and registrations never carry over
// from one to the next.
class GameMeshesTest : public ::testing::Test {
protected:
    GameMeshesTest() { GameMeshes::registerAll(registry); }

    Engine engine;
    MeshRegistry registry;

    // Goes the way a scene's renderer would: from its mesh id to the registered recipe, which then
    // reads the rest from the renderer.
    MeshData build(const Renderer& r) const {
        const MeshRegistry::Recipe* recipe = registry.find(r.mesh);
        // ASSERT_NE cannot be used in a function that returns a value. The failure is recorded
        // here, and the empty mesh below avoids following a null pointer.
        EXPECT_NE(recipe, nullptr) << r.mesh;
        return recipe ? recipe->build(r) : MeshData{};
    }
    // Creates a new object on every call, so tests can use the same name repeatedly in a loop and
    // still get separate renderers.
    Renderer& look(const char* object, const char* mesh, const glm::vec4& colour = brown) {
        auto& r = engine.createObject(object).add<Renderer>(Material{"Standard", colour});
        r.mesh = mesh;
        return r;
    }

    // An animal as the scenes build one: an animated body with a model and its hit boxes beside it.
    struct Animal {
        // These pointers own nothing; they refer to objects created through the fixture's engine.
        SceneObject* body;
        Animator* animator;
        Renderer* renderer;
    };
    // With the default sizes the torso box is 0.5 x 0.6 x 1.28 centred at height 0.72, so it spans
    // 0.42 to 1.02 and leaves the legs below it. The head sits at height 1.14, 0.8 ahead, with a
    // radius of 0.266.
    Animal animal(const std::string& name, float length = 1.6f, float height = 1.2f, float width = 0.5f) {
        SceneObject& body = engine.createObject(name);
        // Each state has a trigger of its own name, which lets posed() use one string both to set
        // the trigger and to check the state.
        auto& animator = body.add<Animator>(AnimatorGraph::triggerPerState(
            {"Idle", "Walk", "Jump", "Run", "Dead", "Eat", "IdleLeftLeg", "Attack"}, "Idle"));
        // The renderer's object is a sibling of the hit boxes and a child of the animated body, so
        // the mesh code has to look beyond its own object to find the colliders and the animator.
        SceneObject& model = engine.createObject("Model", &body);
        auto& look = model.add<Renderer>(Material{"Standard", brown});
        look.mesh = name == "Eagle" ? "Bird" : "Animal";
        SceneObject& torso = engine.createObject("Body", &body);
        torso.transform().setLocalPosition({0.0f, height * 0.6f, 0.0f});
        torso.add<BoxCollider>(Vec3(width, height * 0.5f, length * 0.8f));
        SceneObject& head = engine.createObject("Head", &body);
        head.transform().setLocalPosition({0.0f, height * 0.95f, length * 0.5f});
        head.add<SphereCollider>(height * 0.18f + 0.05f);
        return {&body, &animator, &look};
    }

    // The order matters: the trigger only takes effect as frames run, and the mesh shows the pose
    // of the moment it is built. The same animal can be posed again afterwards.
    MeshData posed(Animal& a, const std::string& state, int frames = 6) {
        a.animator->setTrigger(state);
        engine.runFrames(frames);
        EXPECT_EQ(a.animator->currentState(), state);
        return build(*a.renderer);
    }
};

TEST_F(GameMeshesTest, TerrainCoversTheHeightGridWithTwoFlatTrianglesPerCell) {
    HeightGrid grid;
    grid.columns = 4;
    grid.rows = 3;
    grid.spacing = 2.0f;
    // Stored row by row, columns along x and rows along z. The lowest sample, -1, and the highest,
    // 4, both lie in the middle row, and the bounds below must show them.
    grid.heights = {0, 1, 2, 3, 0.5f, -1, 4, 0, 0, 0, 0, 0};
    const MeshData m = GameMeshes::terrain(grid, brown);
    // 3 x 2 cells with two triangles of three indices each make 36.
    EXPECT_EQ(m.indices.size(), std::size_t(3 * 2 * 6));
    EXPECT_EQ(m.vertices.size(), std::size_t(4 * 3 * 2)) << "two vertices a sample, shared by its cells";
    const MeshBounds b = m.bounds();
    expectNear(b.min, {0.0f, -1.0f, 0.0f});
    // Three gaps of 2 between four columns give a width of 6, and two gaps between three rows a
    // depth of 4.
    expectNear(b.max, {6.0f, 4.0f, 4.0f});
    // Each triangle's face is on its last vertex, its own: its true normal, facing up for the sun.
    std::set<std::uint32_t> lasts;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const MeshVertex& p0 = m.vertices[m.indices[t]];
        const MeshVertex& p1 = m.vertices[m.indices[t + 1]];
        const MeshVertex& last = m.vertices[m.indices[t + 2]];
        Vec3 n = glm::normalize(glm::cross(p1.position - p0.position, last.position - p0.position));
        // The order of the corners is not what is tested, so the computed normal is turned upwards
        // before it is compared.
        if (n.y < 0.0f) n = -n;
        expectNear(last.normal, n);
        EXPECT_GT(last.normal.y, 0.0f) << "terrain faces must face up for the sun";
        // insert reports false for an index already seen. If two triangles shared this vertex, one
        // of them would be shaded with the other's normal.
        EXPECT_TRUE(lasts.insert(m.indices[t + 2]).second) << "no two triangles share their last vertex";
    }
}

TEST_F(GameMeshesTest, TheCoarseTerrainTakesEveryOtherLineButKeepsItsEdgesAndCorners) {
    // 6 x 5 samples: columns 0, 2, 4, 5 and rows 0, 2, 4 are kept, so 3 x 2 cells.
    HeightGrid grid;
    grid.columns = 6;
    grid.rows = 5;
    grid.spacing = 2.0f;
    // With 6 columns and a cycle of 7, neighbouring samples differ along both rows and columns, so
    // a corner taken from the wrong place shows up as a wrong height.
    for (int i = 0; i < grid.columns * grid.rows; ++i)
        grid.heights.push_back(static_cast<float>(i % 7));
    const MeshData fine = GameMeshes::terrain(grid, brown);
    const MeshData coarse = GameMeshes::terrain(grid, brown, 2);
    // Six cells, two triangles each, three indices a triangle. The last column of cells is only
    // one sample wide, because column 5 is kept to hold the edge.
    EXPECT_EQ(coarse.indices.size(), std::size_t(3 * 2 * 2 * 3));
    // The mesh's own y is passed as the expected one, so only x and z are really compared.
    expectNear(coarse.bounds().min, {0.0f, coarse.bounds().min.y, 0.0f});
    expectNear(coarse.bounds().max, {10.0f, coarse.bounds().max.y, 8.0f});
    // Every corner of the coarse ground is a sample of the fine one, at its height.
    auto sample = [&](const Vec3& p) {
        // Turns a position back into grid indices, rounding away float error. The vertex at x 10,
        // z 4 is column 5 of row 2, sample 17, whose height is 17 % 7 = 3.
        const int c = static_cast<int>(std::lround(p.x / grid.spacing)),
                  r = static_cast<int>(std::lround(p.z / grid.spacing));
        return grid.heights[static_cast<std::size_t>(r * grid.columns + c)];
    };
    for (const MeshVertex& v : coarse.vertices)
        EXPECT_FLOAT_EQ(v.position.y, sample(v.position)) << v.position.x << "," << v.position.z;
    // A step of 1 must give the same triangles as leaving the step out.
    EXPECT_EQ(GameMeshes::terrain(grid, brown, 1).indices, fine.indices);
}

TEST_F(GameMeshesTest, TheTerrainIsMadeFromTheHeightGridItsRendererCarries) {
    auto grid = std::make_shared<HeightGrid>();
    grid->columns = grid->rows = 3;
    grid->spacing = 1.0f;
    grid->heights.assign(9, 2.0f);
    Renderer& r = look("Ground", "Terrain");
    // Built once before the grid is attached: a renderer without a source gives an empty mesh
    // instead of failing.
    EXPECT_TRUE(build(r).empty()) << "no grid, no ground";
    r.meshSource = grid;
    // All nine heights are 2, so the ground is flat and its lowest and highest points are the
    // same.
    const MeshBounds b = build(r).bounds();
    expectNear(b.min, {0.0f, 2.0f, 0.0f});
    expectNear(b.max, {2.0f, 2.0f, 2.0f});
}

TEST_F(GameMeshesTest, TerrainFromAGridThatDoesNotHoldItsSamplesIsEmpty) {
    HeightGrid grid;
    grid.columns = 5;
    grid.rows = 5;
    grid.heights.assign(10, 1.0f); // 25 promised
    EXPECT_TRUE(GameMeshes::terrain(grid, brown).empty());
    // Here the number of samples is right, 1 x 5, but a single column has no neighbour to form a
    // cell with.
    grid.columns = 1;
    grid.heights.assign(5, 1.0f);
    EXPECT_TRUE(GameMeshes::terrain(grid, brown).empty());
}

TEST_F(GameMeshesTest, ATreeStandsOnItsBaseAsTallAsItsHeightWithATrunkOfItsRadius) {
    Renderer& r = look("Tree", "Tree", {0.2f, 0.5f, 0.2f, 1.0f});
    r.meshSize = {0.4f, 7.0f, 0.4f};
    // Moves the tree off the origin, so a trunk that ignored its base point would be caught. For a
    // tree this is the point it stands on, not the middle of its height.
    r.meshCenter = {1.0f, 0.0f, 0.0f};
    const MeshData m = build(r);
    const MeshBounds b = m.bounds();
    EXPECT_NEAR(b.min.y, 0.0f, eps);
    EXPECT_NEAR(b.max.y, 7.0f, eps);
    float trunk = 0.0f;
    // Only vertices below 0.5 are measured, to keep the much wider boughs out of the trunk's
    // radius. The 1.0 taken from x is the shifted base point.
    for (const auto& v : m.vertices)
        if (v.position.y < 0.5f) trunk = std::max(trunk, std::hypot(v.position.x - 1.0f, v.position.z));
    EXPECT_NEAR(trunk, 0.4f, eps) << "round its base point";
}

TEST_F(GameMeshesTest, ARockAndACaseFillTheirBoxExactly) {
    const Vec3 sizes[] = {{1.5f, 1.0f, 1.5f}, {3.0f, 2.0f, 1.6f}, {2.2f, 1.3f, 2.9f}};
    for (const Vec3& size : sizes) {
        Renderer& r = look("Rock", "Rock");
        r.meshSize = size;
        // For a rock this is the middle of its box, so it is raised by half the height to put the
        // underside at 0.
        r.meshCenter = {0.0f, size.y * 0.5f, 0.0f};
        const MeshBounds b = build(r).bounds();
        // Both ends are checked on each axis: the rock has to reach its box on every side, not
        // merely stay inside it.
        expectNear(b.min, {-size.x * 0.5f, 0.0f, -size.z * 0.5f});
        expectNear(b.max, {size.x * 0.5f, size.y, size.z * 0.5f});
    }
    Renderer& c = look("CartridgeCase", "CartridgeCase");
    c.meshSize = {0.012f, 0.012f, 0.05f};
    const MeshBounds cb = build(c).bounds();
    // The case lies along z, so its length of 0.05 is found there and its thickness in x.
    EXPECT_NEAR(cb.size().z, 0.05f, 1e-4f);
    EXPECT_LE(cb.size().x, 0.012f + 1e-4f);
}

TEST_F(GameMeshesTest, PlantsAndTreesStandOnTheirBaseWithinTheSizeTheyAreGiven) {
    struct Case {
        const char* mesh;
        Vec3 size;
        Vec3 extent; // the most each may take up: width, height, depth
    };
    // What size.z means depends on the mesh: for a shrub or bush it is the depth, for a tree it
    // picks the kind, 0, 1 or 2. Tufts and cacti are given zeros and still must have a shape. The
    // snowy pine may rise a little above its 8, for the snow on top.
    const Case cases[] = {
        {"Shrub", {1.5f, 1.0f, 1.2f}, {1.5f, 1.0f, 1.2f}},
        {"DryBush", {1.2f, 0.8f, 1.2f}, {1.2f, 0.8f, 1.2f}},
        {"GrassTuft", {0.0f, 0.45f, 0.0f}, {0.5f, 0.45f, 0.5f}},
        {"Cactus", {0.28f, 4.0f, 0.0f}, {2.0f, 4.0f, 2.0f}},
        {"Tree", {0.4f, 8.0f, 0.0f}, {5.0f, 8.0f, 5.0f}}, // a pine
        {"Tree", {0.4f, 8.0f, 1.0f}, {5.0f, 8.1f, 5.0f}}, // under snow
        {"Tree", {0.4f, 8.0f, 2.0f}, {7.0f, 8.0f, 7.0f}}, // a leafy one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mesh) + " kind " + std::to_string(c.size.z));
        Renderer& r = look("Plant", c.mesh, {0.3f, 0.5f, 0.2f, 1.0f});
        r.meshSize = c.size;
        const MeshBounds b = build(r).bounds();
        EXPECT_NEAR(b.min.y, 0.0f, 0.02f);
        EXPECT_LE(b.max.y, c.extent.y + eps);
        // Keeps a plant from passing by being far too small: a tree given a height of 8 must rise
        // above 4.8.
        EXPECT_GT(b.max.y, c.extent.y * 0.6f);
        EXPECT_LE(b.size().x, c.extent.x + eps);
        EXPECT_LE(b.size().z, c.extent.z + eps);
    }
    // Snow on the boughs of the snowy pine only.
    auto whiteVertices = [&](float kind) {
        Renderer& r = look("Pine", "Tree", {0.2f, 0.35f, 0.25f, 1.0f});
        r.meshSize = {0.4f, 8.0f, kind};
        // The pine's own colour is far below 0.9 in every channel, so vertices this bright can
        // only be snow.
        int n = 0;
        for (const auto& v : build(r).vertices)
            if (v.color.r > 0.9f && v.color.g > 0.9f && v.color.b > 0.9f) ++n;
        return n;
    };
    EXPECT_EQ(whiteVertices(0.0f), 0);
    EXPECT_GT(whiteVertices(1.0f), 0);
}

TEST_F(GameMeshesTest, EveryMeshTheScenesNameIsRegisteredWithHowItIsDrawn) {
    struct Case {
        const char* mesh;
        // The last flag stands for a fall speed above zero; the speed itself is not listed.
        bool unlit, seeThrough, mergeable, perFrame, falls;
    };
    const Case cases[] = {
        {"Terrain", false, false, false, false, false},
        {"Tree", false, false, true, false, false},
        {"Rock", false, false, true, false, false},
        {"Marker", false, false, false, false, false},
        {"Animal", false, false, false, true, false},
        {"Bird", false, false, false, true, false},
        {"Deer", false, false, false, true, false},
        {"Moose", false, false, false, true, false},
        {"Boar", false, false, false, true, false},
        {"Wolf", false, false, false, true, false},
        {"Bear", false, false, false, true, false},
        {"GrassTuft", false, false, true, false, false},
        {"Shrub", false, false, true, false, false},
        {"Cactus", false, false, true, false, false},
        {"DryBush", false, false, true, false, false},
        {"Barrel", false, false, false, false, false},
        {"Stock", false, false, false, false, false},
        {"Magazine", false, false, false, false, false},
        {"Rifle", false, false, false, false, false},
        {"Hands", false, false, false, false, false},
        {"MuzzleFlash", true, true, false, false, false},
        {"BulletHole", false, false, false, false, false},
        {"DustPuff", true, false, false, false, false},
        {"BloodSpray", true, false, false, false, false},
        {"Bullet", false, false, false, false, false},
        {"CartridgeCase", false, false, false, false, false},
        {"LeafFall", true, false, false, false, true},
        {"SnowFall", true, false, false, false, true},
        {"DustFall", true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh);
        const MeshRegistry::Recipe* recipe = registry.find(c.mesh);
        // Stops at a missing recipe, because the lines below read through the pointer.
        ASSERT_NE(recipe, nullptr);
        EXPECT_EQ(recipe->style.unlit, c.unlit);
        EXPECT_EQ(recipe->style.seeThrough, c.seeThrough);
        EXPECT_EQ(recipe->style.mergeable, c.mergeable);
        EXPECT_EQ(recipe->perFrame, c.perFrame);
        EXPECT_EQ(recipe->style.fallSpeed > 0.0f, c.falls);
        // The meshes built per frame need an animal's body, and the terrain needs a height grid.
        // This bare object has neither, so for those only the registration is checked.
        if (!c.perFrame && std::string(c.mesh) != "Terrain") {
            Renderer& r = look("Thing", c.mesh);
            r.meshSize = {0.5f, 2.0f, 0.5f};
            EXPECT_FALSE(build(r).empty());
        }
    }
    EXPECT_GT(registry.find("SnowFall")->style.fallSpeed, registry.find("DustFall")->style.fallSpeed);
}

TEST_F(GameMeshesTest, WhatAnObjectIsCalledNoLongerPicksItsMesh) {
    // A renderer shows its mesh id, whatever its object's name or colliders say.
    SceneObject& o = engine.createObject("Barrel");
    o.add<BoxCollider>(Vec3(1.0f));
    auto& r = o.add<Renderer>(Material{"Standard", brown});
    EXPECT_EQ(registry.find(r.mesh), nullptr) << "no id, nothing to draw";
    r.mesh = "Marker";
    // meshSize is left at its default, so this is the height the marker has without a size of its
    // own.
    EXPECT_NEAR(build(r).bounds().max.y, 1.9f, eps) << "the marker's post, not a barrel";
}

TEST_F(GameMeshesTest, AnAnimalIsBuiltAroundItsBodyBoxAndStandsOnTheGround) {
    Animal a = animal("Deer", 1.6f, 1.2f, 0.5f);
    AnimalShape shape;
    // Must succeed before the figures are read. The shape is worked out from the colliders round
    // the renderer's object.
    ASSERT_TRUE(GameMeshes::animalShape(a.renderer->object(), shape));
    // From the sizes passed in: height 1.2 * 0.5 = 0.6 and length 1.6 * 0.8 = 1.28, with the
    // centre at 1.2 * 0.6 = 0.72.
    expectNear(shape.torsoSize, {0.5f, 0.6f, 1.28f});
    expectNear(shape.torsoCenter, {0.0f, 0.72f, 0.0f});
    const MeshBounds b = build(*a.renderer).bounds();
    EXPECT_NEAR(b.min.y, 0.0f, 0.02f) << "feet on the ground";
    // Half the torso's length of 1.28 is 0.64, so the body reaches back at least to the rear of
    // its hit box.
    EXPECT_LE(b.min.z, -0.64f + eps);
    // 0.8 is the centre of the head's collider, half the length of 1.6, so the mesh has to reach
    // past the middle of the head.
    EXPECT_GE(b.max.z, 0.8f) << "head and snout ahead of the body";
    EXPECT_GE(b.max.y, 1.2f * 0.95f);
    // Half the torso's width of 0.5: the legs and flanks follow the hit box instead of standing
    // out from it.
    EXPECT_NEAR(b.max.x, 0.25f, 0.05f);
}

TEST_F(GameMeshesTest, AnAnimalMeshWithOnlyAHitBoxGetsItsHeadAheadOfTheBox) {
    // The rescue victim: the animator and the "Animal" mesh on one object, one box below it, no head sphere.
    SceneObject& body = engine.createObject("VictimBody");
    // Unlike in animal(), the animator sits on the renderer's own object and the box on its child,
    // so both layouts have to work.
    body.add<Animator>(AnimatorGraph::triggerPerState({"Idle", "Dead"}, "Idle"));
    auto& look = body.add<Renderer>(Material{"Standard", brown});
    look.mesh = "Animal";
    SceneObject& hit = engine.createObject("VictimHit", &body);
    hit.transform().setLocalPosition({0.0f, 0.72f, 0.0f});
    hit.add<BoxCollider>(Vec3(0.5f, 0.72f, 1.44f));
    AnimalShape shape;
    ASSERT_TRUE(GameMeshes::animalShape(body, shape));
    // The box is 1.44 long and centred at z 0, so its front face is at 0.72. The head has to be
    // placed in front of that and above the box's centre, which is also at 0.72.
    EXPECT_GT(shape.headCenter.z, 0.72f);
    EXPECT_GT(shape.headCenter.y, 0.72f);
    const MeshBounds b = build(look).bounds();
    EXPECT_NEAR(b.min.y, 0.0f, 0.02f);
    EXPECT_GT(b.max.z, 0.72f + shape.headRadius);
}

TEST_F(GameMeshesTest, AnAnimalTakesADifferentPoseInEveryState) {
    Animal a = animal("Deer");
    const MeshData idle = posed(a, "Idle");
    for (const char* state : {"Walk", "Run", "Eat", "Attack", "Dead", "Jump", "IdleLeftLeg"}) {
        // Ten frames give each pose time to move away from its start. The states follow one
        // another on the same animal, so Dead must also be left again when Jump is triggered.
        const MeshData m = posed(a, state, 10);
        EXPECT_FALSE(samePositions(idle, m)) << state;
    }
}

TEST_F(GameMeshesTest, LegsMoveWithTimeWhileWalkingAndFasterWhenRunning) {
    const AnimalShape shape;
    // Calls the mesh function directly with a chosen time, so no engine frames are involved and
    // each pose can be repeated exactly.
    auto at = [&](const char* state, float t) { return GameMeshes::animal(shape, {state, t, 1.0f}, brown); };
    EXPECT_FALSE(samePositions(at("Walk", 0.1f), at("Walk", 0.3f)));
    // The walk makes 1.6 strides a second, so one stride lasts 0.625 s and the pose then returns
    // to its start.
    EXPECT_TRUE(samePositions(at("Walk", 0.0f), at("Walk", 1.0f / 1.6f))) << "one stride loops";
    // The farthest a foot reaches ahead shows the stride: longer on the run.
    auto reach = [&](const char* state) {
        float best = 0.0f;
        // One second in steps of 0.01 covers more than a whole walking stride, so the farthest
        // reach is not missed.
        for (float t = 0.0f; t < 1.0f; t += 0.01f)
            for (const auto& v : at(state, t).vertices)
                if (v.position.y < 0.05f) best = std::max(best, v.position.z);
        return best;
    };
    EXPECT_GT(reach("Run"), reach("Walk"));
}

TEST_F(GameMeshesTest, AFallenDeadAnimalLiesOnItsSideAndAnEatingOneLowersItsHead) {
    const AnimalShape shape;
    // The reference for the other two poses; all use the same default shape, so only the pose can
    // change the bounds.
    const MeshBounds standing = GameMeshes::animal(shape, {"Idle", 0.0f, 1.0f}, brown).bounds();
    // The fall takes time, so the pose is taken two seconds in. Measured at 0, it would not show
    // the animal lying down.
    const MeshBounds dead = GameMeshes::animal(shape, {"Dead", 2.0f, 1.0f}, brown).bounds(); // once fallen
    EXPECT_NEAR(dead.min.y, 0.0f, 0.02f);
    EXPECT_LT(dead.size().y, standing.size().y * 0.7f);
    EXPECT_GT(dead.size().x, standing.size().x * 1.5f) << "on its side, legs out to one side";
    const MeshBounds eating = GameMeshes::animal(shape, {"Eat", 0.0f, 1.0f}, brown).bounds();
    // While standing the highest point belongs to the raised head, so the bounds drop when it goes
    // down, already at the very start of eating.
    EXPECT_LT(eating.max.y, standing.max.y - 0.1f);
}

TEST_F(GameMeshesTest, TheEagleBeatsItsWingsInFlightAndFoldsThemAsItFalls) {
    Animal a = animal("Eagle", 0.8f, 0.5f, 0.4f);
    AnimalShape shape;
    ASSERT_TRUE(GameMeshes::animalShape(a.renderer->object(), shape));
    // Set by hand for the direct calls below. The renderer's \"Bird\" mesh gives the animal wings
    // without this.
    shape.bird = true;
    EXPECT_GT(build(*a.renderer).bounds().size().x, shape.torsoSize.x * 4.0f)
        << "the \"Bird\" mesh has wings";
    auto at = [&](const char* state, float t) { return GameMeshes::animal(shape, {state, t, 1.0f}, brown); };
    const MeshBounds flying = at("Idle", 0.0f).bounds();
    // The torso is 0.4 wide, so the spread has to be more than 1.6.
    EXPECT_GT(flying.size().x, shape.torsoSize.x * 4.0f) << "wings spread wide";
    EXPECT_FALSE(samePositions(at("Idle", 0.0f), at("Idle", 0.1f)));
    const MeshBounds falling = at("Dead", 0.0f).bounds();
    EXPECT_LT(falling.size().x, flying.size().x * 0.7f);
    // The bird holds one falling pose from the start, unlike the four-legged animals, which need
    // time to tip over.
    EXPECT_TRUE(samePositions(at("Dead", 0.0f), at("Dead", 0.4f))) << "no beating while it falls";
}

} // namespace
