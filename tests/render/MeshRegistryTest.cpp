// Meshes by id: the registry's recipes and the keys static meshes are cached under, and the mesh data the
// recipes make.
#include "platform/render/MeshRegistry.h"

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <memory>

using namespace zeph;

namespace {

constexpr float eps = 1e-4f;
const glm::vec4 brown{0.5f, 0.35f, 0.2f, 1.0f};

void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class MeshRegistryTest : public ::testing::Test {
protected:
    // Makes a new object on every call, so two renderers of the same mesh id can be compared. The
    // engine owns them and the references last as long as it does.
    Renderer& renderer(const char* mesh) {
        auto& r = engine.createObject("Thing").add<Renderer>(Material{"Standard", brown});
        r.mesh = mesh;
        return r;
    }
    Engine engine;
    MeshRegistry registry;
};

TEST_F(MeshRegistryTest, ABoxAndASphereComeRegisteredAndTakeTheRenderersSettings) {
    Renderer& box = renderer("Box");
    box.meshSize = {1.0f, 2.0f, 3.0f};
    box.meshCenter = {0.0f, 1.0f, 0.0f};
    // The recipe reads size and centre from the renderer: y runs from 1 - 2/2 = 0 to 1 + 2/2 = 2.
    const MeshBounds b = registry.find("Box")->build(box).bounds();
    expectNear(b.min, {-0.5f, 0.0f, -1.5f});
    expectNear(b.max, {0.5f, 2.0f, 1.5f});

    Renderer& ball = renderer("Sphere");
    // For a sphere the size is the radius, not the diameter: vertices lie 0.5 from the centre.
    ball.meshSize = Vec3(0.5f);
    ball.meshCenter = {2.0f, 0.0f, 0.0f};
    const MeshData m = registry.find("Sphere")->build(ball);
    for (const auto& v : m.vertices) {
        ASSERT_NEAR(glm::distance(v.position, ball.meshCenter), 0.5f, eps);
        ASSERT_GT(glm::dot(v.normal, v.position - ball.meshCenter), 0.0f) << "normals face out";
        // The colour of the renderer's material is written into the vertices, which is why it has
        // to be part of a static mesh's key.
        ASSERT_EQ(v.color, brown);
    }
}

TEST_F(MeshRegistryTest, AnEmptyOrUnknownIdHasNoRecipeAndAnIdCanBeReplaced) {
    EXPECT_EQ(registry.find(""), nullptr);
    EXPECT_EQ(registry.find("Crate"), nullptr);
    EXPECT_EQ(registry.find("box"), nullptr) << "ids are exact";
    registry.addPerFrame("Crate", [](const Renderer&) { return MeshData{}; });
    ASSERT_NE(registry.find("Crate"), nullptr);
    EXPECT_TRUE(registry.find("Crate")->perFrame);
    MeshStyle flat;
    flat.unlit = true;
    // Registering the same id again replaces the whole recipe, so both the per-frame flag and the
    // style change.
    registry.addStatic(
        "Crate", [](const Renderer&) { return MeshData{}; }, flat);
    EXPECT_FALSE(registry.find("Crate")->perFrame);
    EXPECT_TRUE(registry.find("Crate")->style.unlit);
    registry.addStatic("Empty", nullptr);
    EXPECT_EQ(registry.find("Empty"), nullptr) << "a recipe that makes nothing is none";
}

TEST_F(MeshRegistryTest, StaticLooksShareAKeyAndEveryThingARecipeReadsChangesIt) {
    Renderer& a = renderer("Rock");
    a.meshSize = {2.0f, 1.0f, 2.0f};
    Renderer& b = renderer("Rock");
    b.meshSize = a.meshSize;
    EXPECT_EQ(MeshRegistry::key(a), MeshRegistry::key(b)) << "two renderers, one look";
    b.extraMaterials.push_back(Material{"Other", glm::vec4(0.0f)});
    EXPECT_EQ(MeshRegistry::key(a), MeshRegistry::key(b)) << "only slot 0's colour is baked in";

    const std::string base = MeshRegistry::key(a);
    // Builds a renderer that matches `a`, applies one change and compares keys. Since only one
    // thing differs each time, a field missing from the key shows up as its own failure; two looks
    // with one key would share a cached mesh.
    auto changed = [&](auto change) {
        Renderer& c = renderer("Rock");
        c.meshSize = a.meshSize;
        change(c);
        return MeshRegistry::key(c) != base;
    };
    EXPECT_TRUE(changed([](Renderer& c) { c.mesh = "Tree"; }));
    EXPECT_TRUE(changed([](Renderer& c) { c.meshSize.x = 2.5f; }));
    EXPECT_TRUE(changed([](Renderer& c) { c.meshCenter.y = 0.1f; }));
    EXPECT_TRUE(changed([](Renderer& c) { c.material.color.r = 0.1f; }));
    EXPECT_TRUE(changed([](Renderer& c) { c.material.color.a = 0.5f; }));
    // The source counts too, though size, centre and colour are the same as those of `a`.
    EXPECT_TRUE(changed([](Renderer& c) { c.meshSource = std::make_shared<int>(1); }));
}

TEST(MeshDataTest, AppendingMovesVerticesAndTurnsNormals) {
    MeshData box;
    box.addBox(Vec3(0.0f), Vec3(1.0f), brown);
    for (const auto& v : box.vertices)
        EXPECT_GT(glm::dot(v.normal, v.position), 0.0f) << "box normals face out";
    MeshData moved;
    // The rightmost matrix applies first: the box turns about its own centre and then moves to x =
    // 10, spanning 9.5 to 10.5. In the other order the turn would swing it onto the z axis.
    moved.append(box, glm::translate(glm::mat4(1.0f), Vec3(10.0f, 0.0f, 0.0f)) *
                          glm::mat4_cast(math::angleAxis(90.0f, math::up())));
    expectNear(moved.bounds().min, {9.5f, -0.5f, -0.5f});
    for (const auto& v : moved.vertices)
        EXPECT_GT(glm::dot(v.normal, v.position - Vec3(10.0f, 0.0f, 0.0f)), 0.0f);
    EXPECT_EQ(moved.indices.size(), box.indices.size());
}

TEST(MeshDataTest, ASphereAppendedToAMeshLeavesTheOtherNormalsAsTheyWere) {
    MeshData m;
    m.addQuad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, brown);
    // Taken as a copy, because adding the sphere can reallocate the vertices and leave a reference
    // dangling.
    const Vec3 before = m.vertices[0].normal;
    m.addSphere(1.0f, {0.0f, 5.0f, 0.0f}, brown);
    EXPECT_EQ(m.vertices[0].normal, before);
    EXPECT_EQ(m.indices.size() % 3, 0u);
}

TEST(MeshDataTest, SplittingByGroundPutsEachTriangleInTheSquareOfItsCentreAndSkirtsTheOpenEdges) {
    // 4 x 4 quads of 20 m: with 40 m squares, four pieces of 2 x 2 quads (8 triangles) each.
    MeshData field;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const Vec3 a(c * 20.0f, 1.0f, r * 20.0f), b(a.x + 20.0f, 1.0f, a.z), d(a.x, 1.0f, a.z + 20.0f),
                e(a.x + 20.0f, 1.0f, a.z + 20.0f);
            // In the order a, d, e the edges' cross product points up (+y), and the same holds for
            // a, e, b.
            field.addTriangle(a, d, e, glm::vec4(1.0f));
            field.addTriangle(a, e, b, glm::vec4(1.0f));
        }
    // The square is the triangle's centre divided by 40, rounded down. The quad from x = 20 to 40
    // has centres at 26.7 and 33.3, so both triangles go to square 0 even though some corners lie
    // on the border.
    const auto pieces = field.splitByGround(40.0f);
    ASSERT_EQ(pieces.size(), 4u);
    // Sorted by x first and then by z.
    const std::pair<long, long> squares[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        const MeshData::GroundPiece& p = pieces[i];
        EXPECT_EQ(std::pair(p.x, p.z), squares[i]) << "in order of their squares";
        EXPECT_EQ(p.mesh.indices.size(), 8u * 3u);
        const MeshBounds b = p.mesh.bounds();
        // The bounds match the squares exactly only because the quads' edges fall on multiples of
        // 40; triangles are assigned whole, not cut.
        EXPECT_FLOAT_EQ(b.min.x, p.x * 40.0f);
        EXPECT_FLOAT_EQ(b.max.x, p.x * 40.0f + 40.0f);
        EXPECT_FLOAT_EQ(b.min.z, p.z * 40.0f);
        EXPECT_FLOAT_EQ(b.max.z, p.z * 40.0f + 40.0f);
    }
    // With a skirt, each piece's eight open edges hang a wall of two triangles 1.5 m down; inner edges none.
    const auto skirted = field.splitByGround(40.0f, 1.5f);
    ASSERT_EQ(skirted.size(), 4u);
    for (const MeshData::GroundPiece& p : skirted) {
        // A piece of 2 x 2 quads has 8 outer edges, those towards neighbouring pieces included.
        // That makes 8 + 16 = 24 triangles, or 72 indices.
        EXPECT_EQ(p.mesh.indices.size(), (8u + 8u * 2u) * 3u);
        // The ground is at height 1, and 1 - 1.5 = -0.5.
        EXPECT_FLOAT_EQ(p.mesh.bounds().min.y, -0.5f);
        EXPECT_FLOAT_EQ(p.mesh.bounds().max.y, 1.0f);
    }
    EXPECT_TRUE(MeshData{}.splitByGround(40.0f).empty());
}

} // namespace
