// The land of each theme and what grows on it: rolling hills, drifts and dunes that stay walkable, grass and
// shrubs that share their mesh and material and keep off the levels' points, cacti in the desert, snow on the
// pines, and tree crowns clear of the lines the hunter looks along.
#include "ShippedCatalog.h"

#include "content/GameMeshes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRegistry.h"
#include "platform/render/Renderer.h"
#include "scenes/ThemeTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

using namespace zeph;
using zeph::test::shippedCatalog;

namespace {

constexpr float pi = 3.14159265f;

// Crests met along the straightest line through the map's middle at `degrees`, counting a rise and fall of
// at least `least` metres as one.
int crestsAlong(const ThemeData& t, float degrees, float least) {
    const float a = degrees * pi / 180.0f;
    const float half = t.size * 0.5f;
    int crests = 0;
    float low = 1e9f, high = -1e9f;
    bool rising = true;
    for (float s = -half; s <= half; s += 0.5f) {
        const float h = groundHeight(t, s * std::cos(a), s * std::sin(a));
        if (rising) {
            high = std::max(high, h);
            if (high - h >= least) ++crests, rising = false, low = h;
        } else {
            low = std::min(low, h);
            if (h - low >= least) rising = true, high = h;
        }
    }
    return crests;
}

// The steepest slope in degrees over the map, sampled every half metre.
float steepest(const ThemeData& t) {
    const float half = t.size * 0.5f;
    float most = 0.0f;
    for (float x = -half; x < half; x += 2.0f)
        for (float z = -half; z < half; z += 2.0f) {
            const float dx = groundHeight(t, x + 0.5f, z) - groundHeight(t, x, z);
            const float dz = groundHeight(t, x, z + 0.5f) - groundHeight(t, x, z);
            most = std::max(most, std::atan(std::hypot(dx, dz) / 0.5f) * 180.0f / pi);
        }
    return most;
}

TEST(ThemeLand, DunesRiseAndFallOftenTheForestRollsAndEverySlopeStaysWalkable) {
    const GameCatalog& c = shippedCatalog();
    std::map<std::string, int> crests;
    for (const ThemeData& t : c.themes) {
        int most = 0;
        for (float d = 0.0f; d < 180.0f; d += 15.0f)
            most = std::max(most, crestsAlong(t, d, 0.5f));
        crests[t.name] = most;
        EXPECT_LT(steepest(t), 30.0f) << t.name << ": well within the 45 degrees the navigation mesh walks";
    }
    // A dune field every few dozen metres across 200 m; snow drifts in ranks; the forest's hills few.
    EXPECT_GE(crests["desert"], 4);
    EXPECT_GE(crests["snow"], 3);
    EXPECT_LE(crests["forest"], 3);
    EXPECT_GT(crests["desert"], crests["forest"]);
    EXPECT_GT(steepest(*c.theme("desert")), steepest(*c.theme("forest"))) << "a dune's lee is steep";
}

class ThemePlants : public ::testing::TestWithParam<std::string> {
protected:
    ThemePlants() {
        Log::setEcho(false);
        GameMeshes::registerAll(registry);
        const GameCatalog& c = shippedCatalog();
        theme = *c.theme(GetParam());
        levels = c.levelsOf(theme.name);
        rig = buildThemeTerrain(engine, theme, levels);
    }
    Engine engine;
    MeshRegistry registry;
    ThemeData theme;
    std::vector<const LevelData*> levels;
    TerrainRig rig;
};

TEST_P(ThemePlants, GrowOnTheGroundSharingAMeshAndMaterialPerKindAndKeepOffTheLevelsPoints) {
    ASSERT_NE(rig.plants, nullptr);
    const ClearZones zones = clearZonesOf(levels);
    std::map<std::string, std::set<const Material*>> materials;
    std::map<std::string, std::set<std::string>> meshes;
    std::map<std::string, int> count;
    for (SceneObject* p : rig.plants->children()) {
        const Renderer* r = p->get<Renderer>();
        ASSERT_NE(r, nullptr);
        ++count[r->mesh];
        materials[r->mesh].insert(r->sharedMaterial.get());
        meshes[r->mesh].insert(MeshRegistry::key(*r));
        EXPECT_EQ(p->get<Collider>(), nullptr) << "a tuft neither blocks nor stops a shot";
        EXPECT_EQ(p->get<NavMeshSource>(), nullptr);
        const Vec3 at = p->transform().position();
        EXPECT_NEAR(at.y, groundHeight(theme, at.x, at.z), 0.1f);
        for (const auto& point : zones.points)
            EXPECT_GE(std::hypot(at.x - point.x, at.z - point.z), point.radius)
                << r->mesh << " at " << at.x << ", " << at.z;
    }
    for (const auto& [mesh, shared] : materials) {
        EXPECT_EQ(shared.size(), 1u) << mesh << ": one material for all";
        EXPECT_NE(*shared.begin(), nullptr) << mesh;
        EXPECT_EQ(meshes[mesh].size(), 1u) << mesh << ": one mesh for all";
    }
    if (theme.name == "desert") {
        EXPECT_GT(count["DryBush"], 50);
    } else {
        EXPECT_GT(count["Shrub"], 20);
    }
    EXPECT_GT(count["GrassTuft"], theme.name == "forest" ? 500 : 100);
}

TEST_P(ThemePlants, TreesSuitTheThemeAndTheirCrownsStayOffTheSightLines) {
    const ClearZones zones = clearZonesOf(levels);
    std::map<std::string, int> kinds;
    for (SceneObject* t : rig.trees->children()) {
        const Renderer* r = t->get<Renderer>();
        ASSERT_NE(r, nullptr);
        kinds[r->mesh + (r->mesh == "Tree" ? std::to_string(static_cast<int>(r->meshSize.z)) : "")]++;
        // Whatever grows here blocks the way with its trunk.
        EXPECT_NE(t->get<CapsuleCollider>(), nullptr);
        // The widest the drawn crown reaches from the trunk, turned as the tree is.
        const MeshData m = registry.find(r->mesh)->build(*r);
        float reach = 0.0f;
        for (const auto& v : m.vertices)
            reach = std::max(reach, std::hypot(v.position.x, v.position.z));
        const Vec3 at = t->transform().position();
        for (const auto& s : zones.segments) {
            const float dx = s.bx - s.ax, dz = s.bz - s.az;
            const float len2 = dx * dx + dz * dz;
            const float u =
                len2 > 0.0f ? std::clamp(((at.x - s.ax) * dx + (at.z - s.az) * dz) / len2, 0.0f, 1.0f) : 0.0f;
            const float d = std::hypot(at.x - (s.ax + u * dx), at.z - (s.az + u * dz));
            EXPECT_GE(d, reach) << r->mesh << " at " << at.x << ", " << at.z << " reaches a sight line";
        }
    }
    if (theme.name == "desert") {
        EXPECT_EQ(kinds["Cactus"], theme.trees) << "cacti, not pines";
    } else if (theme.name == "snow") {
        EXPECT_EQ(kinds["Tree1"], theme.trees) << "every pine under snow";
    } else {
        EXPECT_GT(kinds["Tree0"], kinds["Tree2"]) << "mostly pines";
        EXPECT_GT(kinds["Tree2"], 10) << "and leafy trees among them";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ThemePlants, ::testing::Values("forest", "snow", "desert"),
                         [](const auto& info) { return info.param; });

} // namespace
