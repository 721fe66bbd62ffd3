#include "content/GameMeshes.h"

#include "content/HeadZone.h"

#include "platform/animation/Animator.h"
#include "platform/animation/StrideCycle.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRegistry.h"
#include "platform/render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zeph {

namespace {

constexpr float pi = 3.14159265f;

glm::vec4 shade(const glm::vec4& c, float f) {
    return {std::min(c.r * f, 1.0f), std::min(c.g * f, 1.0f), std::min(c.b * f, 1.0f), c.a};
}

// A small, repeatable generator so the same rock or puff looks the same every frame.
struct Jitter {
    std::uint32_t state;
    explicit Jitter(std::uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    float next() { // 0..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state & 0xffffffu) / static_cast<float>(0xffffffu);
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

// ---- animals: build and pose ----

// Where a collider's centre sits in the space of `model`, and its size there.
Vec3 inModel(const SceneObject& model, const Collider& c) {
    const Vec3 world = c.object().transform().transformPoint(c.center);
    return model.transform().inverseTransformPoint(world);
}

// The object that carries the animal's animator: the renderer's own or its parent's.
const SceneObject* animalRoot(const SceneObject& o) {
    if (o.get<Animator>()) return &o;
    if (o.parent() && o.parent()->get<Animator>()) return o.parent();
    return nullptr;
}

// The animal's build from its body colliders: the biggest box is the torso, a solid sphere the head.
bool animalShapeOf(const SceneObject& model, const SceneObject& root, AnimalShape& shape) {
    const BoxCollider* torso = nullptr;
    float best = 0.0f;
    for (auto* box : root.getAllInChildren<BoxCollider>(true)) {
        const Vec3 s = box->size * box->object().transform().lossyScale();
        const float volume = std::abs(s.x * s.y * s.z);
        if (volume > best) best = volume, torso = box;
    }
    if (!torso) return false;
    shape.torsoSize = glm::abs(torso->size * torso->object().transform().lossyScale());
    shape.torsoCenter = inModel(model, *torso);
    const SphereCollider* head = nullptr;
    for (auto* s : root.getAllInChildren<SphereCollider>(true))
        if (!s->isTrigger) {
            head = s;
            break;
        }
    if (head) {
        // Where the head is at rest: a zone that follows the pose would otherwise move what it follows.
        Vec3 world = head->object().transform().transformPoint(head->center);
        if (const HeadZone* zone = head->object().get<HeadZone>()) world -= zone->offsetFromRest();
        shape.headCenter = model.transform().inverseTransformPoint(world);
        shape.headRadius = head->radius;
    } else {
        shape.headRadius = shape.torsoSize.y * 0.35f;
        shape.headCenter =
            shape.torsoCenter + Vec3(0.0f, shape.torsoSize.y * 0.6f, shape.torsoSize.z * 0.55f);
    }
    return true;
}

} // namespace

bool GameMeshes::animalShape(const SceneObject& model, AnimalShape& shape) {
    const SceneObject* root = animalRoot(model);
    return root && animalShapeOf(model, *root, shape);
}

AnimalPose GameMeshes::animalPose(const SceneObject& model) {
    AnimalPose pose;
    const SceneObject* root = animalRoot(model);
    if (const Animator* a = root ? root->get<Animator>() : nullptr) {
        pose.state = a->currentState().empty() ? "Idle" : a->currentState();
        pose.time = a->stateTime();
        pose.speed = a->speed;
        // A shot bird's animator stops with its "Dead" still to take: it falls with its wings folded.
        if (!a->enabled() && a->isTriggerSet("Dead")) pose.state = "Dead", pose.time = 0.0f;
    }
    if (const StrideCycle* stride = root ? root->get<StrideCycle>() : nullptr) {
        pose.stridePhase = stride->phase();
        pose.groundSpeed = stride->speed();
    }
    return pose;
}

namespace {

// A recipe that reads only the renderer's colour.
MeshRegistry::Build coloured(MeshData (*make)(const glm::vec4&)) {
    return [make](const Renderer& r) { return make(r.material.color); };
}

glm::mat4 moved(const Vec3& by) {
    return glm::translate(glm::mat4(1.0f), by);
}

MeshData posedAnimal(const Renderer& r, AnimalSpecies species) {
    AnimalShape shape;
    if (!GameMeshes::animalShape(r.object(), shape)) return {};
    shape.species = species;
    shape.bird = species == AnimalSpecies::eagle;
    return GameMeshes::animal(shape, GameMeshes::animalPose(r.object()), r.material.color);
}

} // namespace

void GameMeshes::registerAll(MeshRegistry& registry) {
    MeshStyle scenery;
    scenery.mergeable = true;
    MeshStyle small = scenery;
    small.detail = true;
    MeshStyle unlit;
    unlit.unlit = true;
    MeshStyle flash = unlit;
    flash.seeThrough = true;

    MeshStyle ground;
    ground.faceted = true;
    registry.addStatic(
        "Terrain",
        [](const Renderer& r) {
            const auto* grid = static_cast<const HeightGrid*>(r.meshSource.get());
            return grid ? terrain(*grid, r.material.color) : MeshData{};
        },
        ground);
    // The minimap sees the ground from 120 m up, two or three pixels a metre: a quarter of the triangles do.
    registry.setCoarse("Terrain", [](const Renderer& r) {
        const auto* grid = static_cast<const HeightGrid*>(r.meshSource.get());
        return grid ? terrain(*grid, r.material.color, 2) : MeshData{};
    });
    registry.addStatic(
        "Tree",
        [](const Renderer& r) {
            MeshData m;
            const MeshData made =
                r.meshSize.z >= 1.5f
                    ? broadleaf(r.meshSize.y, r.meshSize.x, r.material.color)
                    : tree(r.meshSize.y, r.meshSize.x, r.material.color, r.meshSize.z >= 0.5f);
            m.append(made, moved(r.meshCenter));
            return m;
        },
        scenery);
    registry.addStatic(
        "GrassTuft", [](const Renderer& r) { return grassTuft(r.meshSize.y, r.material.color, 5u); }, small);
    registry.addStatic(
        "Shrub", [](const Renderer& r) { return shrub(r.meshSize, r.material.color, 13u); }, small);
    registry.addStatic(
        "Cactus",
        [](const Renderer& r) {
            const auto seed = static_cast<std::uint32_t>(r.meshSize.y * 1000.0f);
            return cactus(r.meshSize.y, r.meshSize.x, r.material.color, seed);
        },
        scenery);
    registry.addStatic(
        "DryBush", [](const Renderer& r) { return dryBush(r.meshSize, r.material.color, 17u); }, small);
    registry.addStatic(
        "Rock",
        [](const Renderer& r) {
            MeshData m;
            const Vec3& size = r.meshSize;
            const auto seed = static_cast<std::uint32_t>(size.x * 1000.0f + size.z * 37.0f);
            m.append(rock(size, r.material.color, seed),
                     moved(r.meshCenter - Vec3(0.0f, size.y * 0.5f, 0.0f)));
            return m;
        },
        scenery);
    registry.addStatic("Marker", coloured(marker));
    for (AnimalSpecies species :
         {AnimalSpecies::generic, AnimalSpecies::deer, AnimalSpecies::moose, AnimalSpecies::boar,
          AnimalSpecies::wolf, AnimalSpecies::bear, AnimalSpecies::eagle})
        registry.addPerFrame(AnimalMeshes::meshId(species),
                             [species](const Renderer& r) { return posedAnimal(r, species); });
    registry.addStatic("Barrel", coloured(barrel));
    registry.addStatic("Stock", coloured(stock));
    registry.addStatic("Magazine", coloured(magazine));
    registry.addStatic("Rifle", coloured(rifle));
    registry.addStatic("Hands", coloured(hands));
    registry.addStatic("MuzzleFlash", coloured(muzzleFlash), flash);
    registry.addStatic("CartridgeCase", [](const Renderer& r) {
        MeshData m;
        m.append(cartridgeCase(r.meshSize, r.material.color), moved(r.meshCenter));
        return m;
    });
    registry.addStatic("BulletHole", coloured(bulletHole));
    registry.addStatic(
        "BloodSpray", [](const Renderer& r) { return puffs(r.material.color, 10, 0.2f, 7u); }, unlit);
    registry.addStatic(
        "DustPuff", [](const Renderer& r) { return puffs(r.material.color, 12, 0.35f, 11u); }, unlit);
    registry.addStatic("Bullet", coloured(bullet));
    registry.addStatic("SniperRifle", [](const Renderer& r) {
        return sniperRifle(static_cast<int>(r.meshSize.x), r.material.color);
    });
    registry.addStatic("AssaultRifle", [](const Renderer& r) {
        return assaultRifle(static_cast<int>(r.meshSize.x), r.material.color);
    });
    registry.addStatic("GunStand", coloured(gunStand));
    registry.addStatic("MenuGround",
                       [](const Renderer& r) { return menuGround(r.meshSize.x, r.material.color); });
    struct Fall {
        const char* id;
        const char* variant;
        float speed;
    };
    for (const Fall& f :
         {Fall{"LeafFall", "Leaves", 0.8f}, Fall{"SnowFall", "Snow", 1.2f}, Fall{"DustFall", "Dust", 0.3f}}) {
        MeshStyle weatherStyle = unlit;
        weatherStyle.fallSpeed = f.speed;
        const std::string variant = f.variant;
        registry.addStatic(
            f.id, [variant](const Renderer& r) { return weather(variant, r.material.color); }, weatherStyle);
    }
}

// ---- scenery ----

MeshData GameMeshes::terrain(const HeightGrid& grid, const glm::vec4& color, int step) {
    MeshData m;
    if (grid.columns < 2 || grid.rows < 2 ||
        grid.heights.size() < static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows))
        return m;
    const auto [lo, hi] = std::minmax_element(grid.heights.begin(), grid.heights.end());
    const float low = *lo, range = std::max(*hi - *lo, 0.01f);
    auto at = [&](int c, int r) {
        return Vec3(static_cast<float>(c) * grid.spacing,
                    grid.heights[static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns) +
                                 static_cast<std::size_t>(c)],
                    static_cast<float>(r) * grid.spacing);
    };
    step = std::max(step, 1);
    // The grid lines drawn: every step-th, and the last, so the edges stay where they are.
    auto lines = [step](int count) {
        std::vector<int> at;
        for (int i = 0; i < count - 1; i += step)
            at.push_back(i);
        at.push_back(count - 1);
        return at;
    };
    const std::vector<int> columns = lines(grid.columns), rows = lines(grid.rows);
    // Faceted with shared corners: each sample is two vertices, the last corner of the two triangles of the
    // cell it starts, which carry those triangles' normals and tones (the mesh is drawn MeshStyle::faceted);
    // the triangles' other corners are the first vertices of their samples.
    const std::size_t across = columns.size();
    m.vertices.resize(across * rows.size() * 2);
    for (std::size_t ri = 0; ri < rows.size(); ++ri)
        for (std::size_t ci = 0; ci < across; ++ci)
            for (std::size_t copy = 0; copy < 2; ++copy)
                m.vertices[(ri * across + ci) * 2 + copy].position = at(columns[ci], rows[ri]);
    auto vertexOf = [&](std::size_t ci, std::size_t ri, std::size_t copy) {
        return static_cast<std::uint32_t>((ri * across + ci) * 2 + copy);
    };
    m.indices.reserve((across - 1) * (rows.size() - 1) * 6);
    for (std::size_t ri = 0; ri + 1 < rows.size(); ++ri)
        for (std::size_t ci = 0; ci + 1 < across; ++ci) {
            const int c = columns[ci], r = rows[ri], c1 = columns[ci + 1], r1 = rows[ri + 1];
            const Vec3 a = at(c, r), b = at(c1, r), d = at(c, r1), e = at(c1, r1);
            // Higher ground a little lighter. (The ground's texture gives it its grain: a checker of tones
            // over it drew a faint grid of lines across the land.)
            auto tone = [&](const Vec3& p) { return shade(color, 0.88f + 0.24f * ((p.y - low) / range)); };
            auto up = [](const Vec3& from, const Vec3& to1, const Vec3& to2) {
                Vec3 n = glm::cross(to1 - from, to2 - from);
                n = glm::length(n) > 1e-12f ? glm::normalize(n) : Vec3(0.0f, 1.0f, 0.0f);
                return n.y < 0.0f ? -n : n;
            };
            MeshVertex& first = m.vertices[vertexOf(ci, ri, 0)];
            first.normal = up(a, d, e);
            first.color = tone((a + d + e) / 3.0f);
            MeshVertex& second = m.vertices[vertexOf(ci, ri, 1)];
            second.normal = up(a, e, b);
            second.color = tone((a + e + b) / 3.0f);
            // (a, d, e) and (a, e, b), each turned to end on its own copy of a.
            m.indices.insert(m.indices.end(),
                             {vertexOf(ci, ri + 1, 0), vertexOf(ci + 1, ri + 1, 0), vertexOf(ci, ri, 0),
                              vertexOf(ci + 1, ri + 1, 0), vertexOf(ci + 1, ri, 0), vertexOf(ci, ri, 1)});
        }
    return m;
}

MeshData GameMeshes::tree(float height, float trunkRadius, const glm::vec4& color, bool snowy) {
    MeshData m;
    height = std::max(height, 0.5f);
    trunkRadius = std::max(trunkRadius, 0.05f);
    const glm::vec4 bark{0.36f, 0.24f, 0.13f, 1.0f};
    const glm::vec4 snow{0.93f, 0.95f, 0.98f, 1.0f};
    m.addPrism(Vec3(0.0f), {0.0f, height * 0.35f, 0.0f}, trunkRadius, trunkRadius * 0.8f, 6, bark);
    // Three tiers of boughs, each narrower, the last reaching the full height; a snowy one carries a cap of
    // snow on every tier.
    const float crown = height * 0.22f;
    const auto seed = static_cast<std::uint32_t>(height * 977.0f);
    Jitter j(seed);
    for (int i = 0; i < 3; ++i) {
        const float f = static_cast<float>(i);
        const float base = crown + f * (height - crown) * 0.27f;
        const float top = i == 2 ? height : base + (height - crown) * 0.5f;
        const float radius = height * (0.26f - 0.06f * f) * j.range(0.9f, 1.1f);
        const float turn = j.range(0.0f, 1.0f);
        MeshData tier;
        tier.addPrism({0.0f, base, 0.0f}, {0.0f, top, 0.0f}, radius, 0.0f, 7,
                      shade(color, 0.85f + 0.1f * f + j.range(-0.04f, 0.04f)));
        if (snowy) {
            const float from = base + (top - base) * 0.35f;
            tier.addPrism({0.0f, from + 0.04f, 0.0f}, {0.0f, top + 0.03f, 0.0f}, radius * 0.68f, 0.0f, 7,
                          snow);
        }
        m.append(tier, glm::rotate(glm::mat4(1.0f), turn * 2.0f * pi, Vec3(0.0f, 1.0f, 0.0f)));
    }
    return m;
}

MeshData GameMeshes::broadleaf(float height, float trunkRadius, const glm::vec4& color) {
    MeshData m;
    height = std::max(height, 0.5f);
    trunkRadius = std::max(trunkRadius, 0.05f);
    const glm::vec4 bark{0.4f, 0.3f, 0.2f, 1.0f};
    Jitter j(static_cast<std::uint32_t>(height * 613.0f));
    const float crownY = height * 0.62f;
    m.addPrism(Vec3(0.0f), {0.0f, crownY, 0.0f}, trunkRadius, trunkRadius * 0.6f, 6, bark);
    // Two boughs forking off the trunk, and a crown of three leafy clumps.
    for (float side : {-1.0f, 1.0f})
        m.addPrism({0.0f, height * 0.45f, 0.0f},
                   {side * height * 0.14f, height * 0.62f, side * height * 0.05f}, trunkRadius * 0.45f,
                   trunkRadius * 0.25f, 4, bark);
    const float spread = height * 0.2f;
    const Vec3 clumps[] = {{0.0f, crownY + spread * 0.9f, 0.0f},
                           {spread * 0.7f, crownY + spread * 0.3f, spread * 0.2f},
                           {-spread * 0.6f, crownY + spread * 0.35f, -spread * 0.35f}};
    for (int i = 0; i < 3; ++i) {
        // Faceted clumps: a cone up to the widest ring and another to the top, turned a little apart.
        const float r = spread * j.range(0.95f, 1.2f);
        const glm::vec4 leaf = shade(color, 0.9f + 0.1f * static_cast<float>(i));
        MeshData clump;
        clump.addPrism(clumps[i] - Vec3(0.0f, r * 0.8f, 0.0f), clumps[i], 0.0f, r, 7, shade(leaf, 0.9f));
        clump.addPrism(clumps[i], clumps[i] + Vec3(0.0f, r, 0.0f), r, 0.0f, 7, leaf);
        m.append(clump, glm::rotate(glm::mat4(1.0f), j.range(0.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f)));
    } // Crowns are wide, not tall: squash them to the height asked for.
    const MeshBounds b = m.bounds();
    const float scale = b.max.y > height ? height / b.max.y : 1.0f;
    for (auto& v : m.vertices)
        v.position.y *= scale;
    return m;
}

MeshData GameMeshes::grassTuft(float height, const glm::vec4& color, std::uint32_t seed) {
    MeshData m;
    Jitter j(seed);
    height = std::max(height, 0.05f);
    // Thin blades leaning out from a common root, of a few greens; lit as the ground is, from above.
    constexpr int blades = 6;
    for (int i = 0; i < blades; ++i) {
        const float a = 2.0f * pi * (static_cast<float>(i) + j.range(-0.3f, 0.3f)) / blades;
        const Vec3 out(std::cos(a), 0.0f, std::sin(a));
        const Vec3 side(-out.z, 0.0f, out.x);
        const float h = height * j.range(0.6f, 1.0f);
        const Vec3 root = out * (height * 0.06f);
        const Vec3 tip = out * (h * j.range(0.25f, 0.5f)) + Vec3(0.0f, h, 0.0f);
        m.addTriangle(root - side * (height * 0.05f), root + side * (height * 0.05f), tip,
                      shade(color, j.range(0.8f, 1.15f)));
    }
    for (auto& v : m.vertices)
        v.normal = math::up();
    return m;
}

// Scales a plant made at its own size to `size`: centred on x and z, standing on y = 0.
static void fitToSize(MeshData& m, const Vec3& size) {
    const MeshBounds b = m.bounds();
    const Vec3 extent = glm::max(b.size(), Vec3(1e-4f));
    for (auto& v : m.vertices) {
        const Vec3 t = (v.position - b.min) / extent;
        v.position = Vec3((t.x - 0.5f) * size.x, t.y * size.y, (t.z - 0.5f) * size.z);
    }
}

MeshData GameMeshes::shrub(const Vec3& size, const glm::vec4& color, std::uint32_t seed) {
    MeshData m;
    Jitter j(seed);
    // Three faceted leafy clumps crowded on the ground, fitted to the box.
    for (int i = 0; i < 3; ++i) {
        const Vec3 at(j.range(-0.25f, 0.25f), j.range(0.4f, 0.55f), j.range(-0.25f, 0.25f));
        const float r = j.range(0.3f, 0.42f);
        const glm::vec4 leaf = shade(color, j.range(0.8f, 1.15f));
        m.addPrism(at - Vec3(0.0f, r * 0.9f, 0.0f), at, 0.0f, r, 6, leaf);
        m.addPrism(at, at + Vec3(0.0f, r, 0.0f), r, 0.0f, 6, shade(leaf, 1.1f));
    }
    fitToSize(m, size);
    return m;
}

MeshData GameMeshes::cactus(float height, float radius, const glm::vec4& color, std::uint32_t seed) {
    MeshData m;
    Jitter j(seed);
    height = std::max(height, 0.5f);
    radius = std::max(radius, 0.05f);
    // A ribbed column with a rounded top and one or two arms that bend up.
    m.addPrism(Vec3(0.0f), {0.0f, height - radius, 0.0f}, radius, radius * 0.95f, 8, color);
    m.addPrism({0.0f, height - radius, 0.0f}, {0.0f, height, 0.0f}, radius * 0.95f, radius * 0.45f, 8,
               shade(color, 1.08f));
    const int arms = j.next() < 0.5f ? 1 : 2;
    for (int i = 0; i < arms; ++i) {
        const float side = i == 0 ? 1.0f : -1.0f;
        const float a = j.range(0.0f, pi);
        const Vec3 out(std::cos(a) * side, 0.0f, std::sin(a) * side);
        const float y = height * j.range(0.35f, 0.55f);
        const Vec3 elbow = Vec3(0.0f, y, 0.0f) + out * (radius * 2.2f);
        const Vec3 top = elbow + Vec3(0.0f, height * j.range(0.2f, 0.32f), 0.0f);
        m.addPrism(Vec3(0.0f, y, 0.0f), elbow, radius * 0.6f, radius * 0.6f, 6, shade(color, 0.95f));
        m.addPrism(elbow - Vec3(0.0f, radius * 0.3f, 0.0f), top, radius * 0.6f, radius * 0.5f, 6,
                   shade(color, 0.95f));
        m.addPrism(top, top + Vec3(0.0f, radius * 0.4f, 0.0f), radius * 0.5f, radius * 0.2f, 6,
                   shade(color, 1.05f));
    }
    return m;
}

MeshData GameMeshes::dryBush(const Vec3& size, const glm::vec4& color, std::uint32_t seed) {
    MeshData m;
    Jitter j(seed);
    // Bare twigs fanning up and out from the root, each with a fork.
    for (int i = 0; i < 6; ++i) {
        const float a = j.range(0.0f, 2.0f * pi);
        const Vec3 out(std::cos(a), 0.0f, std::sin(a));
        const Vec3 mid = out * j.range(0.15f, 0.3f) + Vec3(0.0f, j.range(0.4f, 0.6f), 0.0f);
        const Vec3 end = out * j.range(0.35f, 0.5f) + Vec3(0.0f, j.range(0.75f, 1.0f), 0.0f);
        const glm::vec4 twig = shade(color, j.range(0.75f, 1.1f));
        m.addPrism(Vec3(0.0f), end, 0.035f, 0.0f, 3, twig);
        m.addPrism(mid, mid + Vec3(out.z, 0.0f, -out.x) * 0.2f + Vec3(0.0f, 0.25f, 0.0f), 0.018f, 0.0f, 3,
                   twig);
    }
    fitToSize(m, size);
    return m;
}

MeshData GameMeshes::rock(const Vec3& size, const glm::vec4& color, std::uint32_t seed) {
    Jitter j(seed);
    constexpr int sides = 7;
    // Three rings (base, shoulder, top) and a peak, jittered, then fitted to the box exactly.
    std::vector<Vec3> pts;
    const float ringY[3] = {0.0f, 0.55f, 0.9f};
    const float ringR[3] = {1.0f, 0.92f, 0.55f};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < sides; ++i) {
            const float a = 2.0f * pi * (static_cast<float>(i) + j.range(-0.2f, 0.2f)) / sides;
            const float rad = ringR[r] * j.range(0.8f, 1.0f);
            pts.emplace_back(std::cos(a) * rad, ringY[r] + j.range(-0.05f, 0.05f) * (r > 0),
                             std::sin(a) * rad);
        }
    pts.emplace_back(j.range(-0.1f, 0.1f), 1.0f, j.range(-0.1f, 0.1f));
    Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const auto& p : pts)
        lo = glm::min(lo, p), hi = glm::max(hi, p);
    for (auto& p : pts) {
        const Vec3 t = (p - lo) / glm::max(hi - lo, Vec3(1e-6f));
        p = Vec3((t.x - 0.5f) * size.x, t.y * size.y, (t.z - 0.5f) * size.z);
    }
    MeshData m;
    auto at = [&](int ring, int i) { return pts[static_cast<std::size_t>(ring * sides + (i % sides))]; };
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < sides; ++i)
            m.addQuad(at(r, i), at(r, i + 1), at(r + 1, i + 1), at(r + 1, i),
                      shade(color, 0.85f + 0.15f * j.next()));
    const Vec3 peak = pts.back();
    for (int i = 0; i < sides; ++i)
        m.addTriangle(at(2, i), at(2, i + 1), peak, shade(color, 0.95f + 0.1f * j.next()));
    const Vec3 centre(0.0f, size.y * 0.5f, 0.0f);
    for (auto& v : m.vertices)
        if (glm::dot(v.normal, v.position - centre) < 0.0f) v.normal = -v.normal;
    return m;
}

MeshData GameMeshes::marker(const glm::vec4& color) {
    MeshData m;
    m.addPrism(Vec3(0.0f), {0.0f, 1.6f, 0.0f}, 0.06f, 0.05f, 5, shade(color, 0.8f));
    m.addPrism({0.0f, 1.6f, 0.0f}, {0.0f, 1.9f, 0.0f}, 0.25f, 0.0f, 4, color);
    m.addPrism({0.0f, 1.6f, 0.0f}, {0.0f, 1.3f, 0.0f}, 0.25f, 0.0f, 4, color);
    m.addPrism(Vec3(0.0f), {0.0f, 0.05f, 0.0f}, 0.6f, 0.6f, 12, color);
    return m;
}

MeshData GameMeshes::sphere(float radius, const Vec3& center, const glm::vec4& color) {
    MeshData m;
    m.addSphere(radius, center, color);
    return m;
}

// ---- animals ----

MeshData GameMeshes::animal(const AnimalShape& shape, const AnimalPose& pose, const glm::vec4& color) {
    return AnimalMeshes::build(shape, pose, color);
}

// ---- the weapon and effects ----

// The hunting rifle the hunter holds, in the gun's space (z along the barrel, the grip near 0); each part is
// its own mesh about its own origin, as the scene places it.
MeshData GameMeshes::barrel(const glm::vec4& c) {
    MeshData m;
    const glm::vec4 blued = shade(c, 0.8f), bright = shade(c, 1.6f);
    // Barrel, stepping down to the crown, with a muzzle brake.
    m.addPrism({0.0f, 0.0f, -0.2f}, {0.0f, 0.0f, 0.12f}, 0.015f, 0.013f, 8, c);
    m.addPrism({0.0f, 0.0f, 0.12f}, {0.0f, 0.0f, 0.42f}, 0.013f, 0.011f, 8, c);
    m.addPrism({0.0f, 0.0f, 0.42f}, {0.0f, 0.0f, 0.47f}, 0.016f, 0.016f, 8, blued);
    // Receiver, with the bolt handle on the right and the ejection port.
    m.addPrism({0.0f, 0.0f, -0.45f}, {0.0f, 0.0f, -0.18f}, 0.027f, 0.027f, 8, c);
    m.addBox({0.0f, -0.012f, -0.3f}, {0.05f, 0.03f, 0.27f}, c);
    m.addBox({0.015f, 0.014f, -0.28f}, {0.02f, 0.012f, 0.07f}, blued);
    m.addPrism({0.02f, 0.0f, -0.38f}, {0.07f, -0.02f, -0.39f}, 0.006f, 0.006f, 6, bright);
    m.addSphere(0.012f, {0.075f, -0.022f, -0.39f}, blued);
    // Scope: rings on the receiver, a tube with its turrets, the bells at both ends and the lenses.
    const float y = 0.07f;
    for (float z : {-0.36f, -0.2f})
        m.addBox({0.0f, 0.045f, z}, {0.034f, 0.04f, 0.02f}, blued);
    m.addPrism({0.0f, y, -0.43f}, {0.0f, y, -0.13f}, 0.018f, 0.018f, 10, blued);
    m.addPrism({0.0f, y, -0.13f}, {0.0f, y, -0.05f}, 0.018f, 0.027f, 10, blued);
    m.addPrism({0.0f, y, -0.05f}, {0.0f, y, 0.0f}, 0.027f, 0.027f, 10, blued);
    m.addPrism({0.0f, y, -0.5f}, {0.0f, y, -0.43f}, 0.023f, 0.018f, 10, blued);
    m.addPrism({0.0f, y, 0.0f}, {0.0f, y, 0.002f}, 0.024f, 0.024f, 10, {0.2f, 0.35f, 0.45f, c.a});
    m.addPrism({0.0f, y + 0.015f, -0.28f}, {0.0f, y + 0.036f, -0.28f}, 0.011f, 0.011f, 8, c);
    m.addPrism({0.015f, y, -0.28f}, {0.036f, y, -0.28f}, 0.011f, 0.011f, 8, c);
    return m;
}

MeshData GameMeshes::stock(const glm::vec4& c) {
    MeshData m;
    const glm::vec4 dark = shade(c, 0.75f);
    // Butt with its raised comb and black pad, the wrist down to the pistol grip, and the long fore-end.
    m.addBox({0.0f, -0.045f, -0.3f}, {0.042f, 0.1f, 0.22f}, c);
    m.addBox({0.0f, 0.01f, -0.28f}, {0.036f, 0.03f, 0.18f}, shade(c, 1.08f));
    m.addBox({0.0f, -0.05f, -0.42f}, {0.045f, 0.12f, 0.02f}, {0.08f, 0.08f, 0.08f, c.a});
    m.addBox({0.0f, -0.03f, -0.12f}, {0.036f, 0.06f, 0.16f}, c);
    m.addPrism({0.0f, -0.045f, 0.0f}, {0.0f, -0.115f, -0.035f}, 0.02f, 0.022f, 6, dark);
    m.addBox({0.0f, -0.02f, 0.22f}, {0.044f, 0.045f, 0.36f}, c);
    m.addBox({0.0f, -0.038f, 0.22f}, {0.046f, 0.012f, 0.3f}, dark); // chequered grip of the fore-end
    // Trigger guard and trigger.
    m.addBox({0.0f, -0.062f, 0.02f}, {0.01f, 0.006f, 0.06f}, {0.1f, 0.1f, 0.1f, c.a});
    m.addBox({0.0f, -0.05f, 0.025f}, {0.005f, 0.02f, 0.004f}, {0.1f, 0.1f, 0.1f, c.a});
    return m;
}

MeshData GameMeshes::magazine(const glm::vec4& c) {
    MeshData m;
    // The floor plate of the box magazine under the receiver.
    m.addBox({0.0f, 0.0f, 0.0f}, {0.03f, 0.03f, 0.07f}, c);
    m.addBox({0.0f, -0.017f, 0.0f}, {0.034f, 0.006f, 0.075f}, shade(c, 1.3f));
    return m;
}

MeshData GameMeshes::rifle(const glm::vec4& color) {
    MeshData m;
    auto at = [](const Vec3& p) { return glm::translate(glm::mat4(1.0f), p); };
    m.append(barrel(color), at({0.0f, 0.0f, 0.35f}));
    m.append(stock(glm::vec4(0.35f, 0.22f, 0.1f, color.a)), at({0.0f, 0.0f, -0.1f}));
    m.append(magazine(shade(color, 1.2f)), at({0.0f, -0.08f, 0.05f}));
    return m;
}

MeshData GameMeshes::hands(const glm::vec4& color) {
    MeshData m;
    const glm::vec4 glove = shade(color, 0.95f), knuckle = shade(color, 0.85f);
    const glm::vec4 sleeve{0.3f, 0.32f, 0.2f, color.a}, cuff{0.22f, 0.24f, 0.15f, color.a};
    // The right hand round the pistol grip: palm, fingers curled under, the thumb over the wrist and the
    // index finger along the trigger guard; the forearm runs back past the cheek.
    const Vec3 grip{0.0f, 0.02f, -0.065f};
    m.addBox(grip + Vec3(0.028f, 0.0f, -0.005f), {0.03f, 0.075f, 0.08f}, glove);
    for (int i = 0; i < 3; ++i) {
        const float y = -0.018f - 0.02f * static_cast<float>(i);
        m.addPrism(grip + Vec3(0.03f, y, 0.02f), grip + Vec3(-0.028f, y, 0.04f), 0.009f, 0.008f, 5, knuckle);
    }
    m.addPrism(grip + Vec3(0.025f, 0.035f, -0.02f), grip + Vec3(-0.022f, 0.04f, 0.02f), 0.01f, 0.008f, 5,
               glove);
    m.addPrism(grip + Vec3(0.026f, 0.03f, 0.02f), grip + Vec3(0.006f, 0.042f, 0.075f), 0.009f, 0.007f, 5,
               knuckle);
    m.addPrism(grip + Vec3(0.035f, 0.0f, -0.04f), {0.11f, -0.12f, -0.3f}, 0.03f, 0.036f, 6, glove);
    m.addPrism({0.1f, -0.11f, -0.26f}, {0.2f, -0.27f, -0.62f}, 0.045f, 0.055f, 7, sleeve);
    m.addPrism({0.095f, -0.105f, -0.25f}, {0.11f, -0.13f, -0.29f}, 0.048f, 0.048f, 7, cuff);
    // The left hand under the fore-end: palm beneath, fingers wrapped up its far side, thumb on this one.
    const Vec3 fore{0.0f, 0.06f, 0.27f};
    m.addBox(fore + Vec3(0.0f, -0.02f, 0.0f), {0.06f, 0.022f, 0.08f}, glove);
    for (int i = 0; i < 4; ++i) {
        const float z = fore.z - 0.03f + 0.02f * static_cast<float>(i);
        m.addPrism({0.028f, fore.y - 0.03f, z}, {0.03f, fore.y + 0.012f, z + 0.004f}, 0.008f, 0.007f, 5,
                   knuckle);
    }
    m.addPrism({-0.028f, fore.y - 0.03f, fore.z - 0.02f}, {-0.027f, fore.y + 0.01f, fore.z + 0.03f}, 0.01f,
               0.008f, 5, glove);
    m.addPrism(fore + Vec3(-0.01f, -0.045f, -0.03f), {-0.12f, -0.15f, 0.12f}, 0.028f, 0.034f, 6, glove);
    m.addPrism({-0.11f, -0.14f, 0.14f}, {-0.28f, -0.3f, -0.25f}, 0.042f, 0.055f, 7, sleeve);
    m.addPrism({-0.105f, -0.135f, 0.15f}, {-0.12f, -0.15f, 0.11f}, 0.045f, 0.045f, 7, cuff);
    return m;
}

MeshData GameMeshes::muzzleFlash(const glm::vec4& color) {
    MeshData m;
    const glm::vec4 core{1.0f, 0.95f, 0.7f, color.a};
    for (int i = 0; i < 3; ++i) {
        const float a = pi * static_cast<float>(i) / 3.0f;
        const Vec3 side = Vec3(std::cos(a), std::sin(a), 0.0f) * 0.05f;
        m.addQuad(-side, side, side + Vec3(0.0f, 0.0f, 0.16f), -side + Vec3(0.0f, 0.0f, 0.16f), color);
    }
    for (int i = 0; i < 6; ++i) {
        const float a = 2.0f * pi * static_cast<float>(i) / 6.0f;
        const Vec3 tip = Vec3(std::cos(a), std::sin(a), 0.0f) * 0.08f;
        const Vec3 side = Vec3(-std::sin(a), std::cos(a), 0.0f) * 0.015f;
        m.addTriangle(side, -side, tip, core);
    }
    return m;
}

MeshData GameMeshes::cartridgeCase(const Vec3& size, const glm::vec4& color) {
    MeshData m;
    const float radius = std::min(size.x, size.y) * 0.5f;
    m.addPrism({0.0f, 0.0f, -size.z * 0.5f}, {0.0f, 0.0f, size.z * 0.5f}, radius, radius * 0.8f, 6, color);
    return m;
}

MeshData GameMeshes::bulletHole(const glm::vec4& color) {
    MeshData m;
    // A dark disc on the struck surface (the mark's up axis is the surface normal), a lighter rim round it.
    const glm::vec4 rim = shade(color, 2.5f);
    constexpr int sides = 8;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * pi * static_cast<float>(i) / sides,
                    a1 = 2.0f * pi * static_cast<float>(i + 1) / sides;
        const Vec3 p0(std::cos(a0), 0.0f, std::sin(a0)), p1(std::cos(a1), 0.0f, std::sin(a1));
        const Vec3 lift(0.0f, 0.01f, 0.0f);
        m.addTriangle(lift + Vec3(0.0f, 0.001f, 0.0f), lift + p1 * 0.025f + Vec3(0.0f, 0.001f, 0.0f),
                      lift + p0 * 0.025f + Vec3(0.0f, 0.001f, 0.0f), color);
        m.addQuad(lift + p0 * 0.025f, lift + p1 * 0.025f, lift + p1 * 0.045f, lift + p0 * 0.045f, rim);
    }
    for (auto& v : m.vertices)
        v.normal = math::up();
    return m;
}

MeshData GameMeshes::puffs(const glm::vec4& color, int count, float spread, std::uint32_t seed) {
    MeshData m;
    Jitter j(seed);
    for (int i = 0; i < count; ++i) {
        const Vec3 at(j.range(-spread, spread), j.range(0.0f, spread * 1.5f), j.range(-spread, spread));
        const float r = spread * j.range(0.12f, 0.3f);
        MeshData puff;
        puff.addPrism(at - Vec3(0.0f, r, 0.0f), at, r, r, 4, shade(color, j.range(0.85f, 1.15f)));
        puff.addPrism(at, at + Vec3(0.0f, r, 0.0f), r, 0.0f, 4, shade(color, j.range(0.85f, 1.15f)));
        m.append(puff);
    }
    return m;
}

MeshData GameMeshes::weather(const std::string& variant, const glm::vec4& color) {
    MeshData m;
    glm::vec4 tint{1.0f};
    float flake = 0.05f;
    int count = 220;
    std::uint32_t seed = 3u;
    // A few small leaves drifting down, not a storm of them.
    if (variant == "Leaves") tint = {0.75f, 0.45f, 0.15f, 1.0f}, flake = 0.035f, count = 36, seed = 5u;
    if (variant == "Dust") tint = {0.8f, 0.7f, 0.5f, 0.6f}, flake = 0.04f, seed = 9u;
    tint *= color;
    Jitter j(seed);
    // The volume sits round the eyes (about 3 m below and 6 m behind its own origin), and the renderer lets
    // the flakes sink through it; a column round the eyes stays clear, as flakes on the lens would fill the
    // screen.
    const Vec3 eye(0.0f, -3.0f, -6.0f);
    for (int i = 0; i < count; ++i) {
        const Vec3 at(j.range(-12.0f, 12.0f), j.range(-4.0f, 6.0f), j.range(-5.0f, 12.0f));
        if (std::hypot(at.x - eye.x, at.z - eye.z) < 2.5f) continue; // they fall past the eyes
        const Vec3 u =
            glm::normalize(Vec3(j.range(-1.0f, 1.0f), j.range(-1.0f, 1.0f), j.range(-1.0f, 1.0f))) * flake;
        const Vec3 v = glm::normalize(glm::cross(u, Vec3(0.3f, 1.0f, 0.2f))) * flake;
        m.addQuad(at - u - v, at + u - v, at + u + v, at - u + v, shade(tint, j.range(0.8f, 1.2f)));
        // Flakes are drawn unlit; their normals carry the flake's centre for the renderer's fall.
        for (std::size_t k = m.vertices.size() - 4; k < m.vertices.size(); ++k)
            m.vertices[k].normal = at;
    }
    return m;
}

MeshData GameMeshes::bullet(const glm::vec4& color) {
    MeshData m;
    const glm::vec4 brass = shade(color, 0.9f);
    const glm::vec4 copper{0.72f, 0.42f, 0.25f, color.a};
    m.addPrism({0.0f, 0.0f, -0.03f}, {0.0f, 0.0f, 0.02f}, 0.008f, 0.008f, 8, brass);
    m.addPrism({0.0f, 0.0f, 0.02f}, {0.0f, 0.0f, 0.05f}, 0.0075f, 0.0f, 8, copper);
    return m;
}

} // namespace zeph

namespace zeph {

// ---- the gun shop's display ----

namespace {

// Stock and furniture colours the display models take in turn.
const glm::vec4 furniture[] = {
    {0.45f, 0.27f, 0.12f, 1.0f}, // walnut
    {0.3f, 0.33f, 0.2f, 1.0f},   // olive
    {0.62f, 0.5f, 0.33f, 1.0f},  // tan
    {0.12f, 0.12f, 0.13f, 1.0f}, // black synthetic
    {0.36f, 0.2f, 0.1f, 1.0f},   // dark walnut
};

glm::vec4 furnitureOf(int model) {
    const int n = static_cast<int>(std::size(furniture));
    return furniture[((model % n) + n) % n];
}

glm::mat4 tilted(const Vec3& at, float degreesAboutX) {
    return glm::rotate(glm::translate(glm::mat4(1.0f), at), glm::radians(degreesAboutX),
                       Vec3(1.0f, 0.0f, 0.0f));
}

// A box about `center`, tilted about x and moved to `at`.
void tiltedBox(MeshData& m, const Vec3& center, const Vec3& size, const glm::vec4& colour, const Vec3& at,
               float degreesAboutX) {
    MeshData box;
    box.addBox(center, size, colour);
    m.append(box, tilted(at, degreesAboutX));
}

} // namespace

MeshData GameMeshes::sniperRifle(int model, const glm::vec4& color) {
    MeshData m;
    const glm::vec4 metal = color;
    const glm::vec4 dark = shade(color, 0.6f);
    const glm::vec4 wood = furnitureOf(model);
    const bool heavy = model >= 6;
    const float barrelEnd = 0.5f + 0.04f * static_cast<float>(model % 4) + (heavy ? 0.1f : 0.0f);
    // Stock: butt, wrist and fore-end.
    m.addBox({0.0f, -0.05f, -0.42f}, {0.05f, 0.13f, 0.26f}, wood);
    m.addBox({0.0f, -0.1f, -0.57f}, {0.052f, 0.16f, 0.03f}, shade(wood, 0.5f)); // butt pad
    m.addBox({0.0f, -0.03f, -0.2f}, {0.045f, 0.07f, 0.2f}, wood);
    m.addBox({0.0f, -0.025f, 0.12f}, {0.05f, 0.05f, 0.44f}, wood);
    m.addBox({0.0f, -0.085f, -0.13f}, {0.035f, 0.08f, 0.04f}, wood); // grip
    // Receiver, trigger guard and bolt.
    m.addBox({0.0f, 0.02f, -0.02f}, {0.04f, 0.045f, 0.26f}, metal);
    m.addBox({0.0f, -0.065f, -0.03f}, {0.012f, 0.04f, 0.08f}, dark);
    m.addPrism({0.02f, 0.025f, -0.1f}, {0.075f, 0.005f, -0.1f}, 0.007f, 0.007f, 6, metal);
    m.addSphere(0.014f, {0.08f, 0.0f, -0.1f}, metal);
    // Barrel, with a muzzle brake on the heavy ones.
    m.addPrism({0.0f, 0.02f, 0.1f}, {0.0f, 0.02f, barrelEnd}, heavy ? 0.017f : 0.014f, 0.011f, 8, dark);
    if (heavy) m.addBox({0.0f, 0.02f, barrelEnd + 0.03f}, {0.05f, 0.03f, 0.06f}, metal);
    // Scope: tube, bells, turrets and rings.
    const float scopeY = 0.085f;
    const float bell = 0.03f + 0.005f * static_cast<float>(model % 3);
    m.addPrism({0.0f, scopeY, -0.16f}, {0.0f, scopeY, 0.14f}, 0.019f, 0.019f, 10, dark);
    m.addPrism({0.0f, scopeY, 0.14f}, {0.0f, scopeY, 0.22f}, 0.019f, bell, 10, dark);
    m.addPrism({0.0f, scopeY, -0.22f}, {0.0f, scopeY, -0.16f}, 0.026f, 0.019f, 10, dark);
    m.addPrism({0.0f, scopeY + 0.015f, 0.0f}, {0.0f, scopeY + 0.04f, 0.0f}, 0.012f, 0.012f, 8, metal);
    m.addPrism({0.015f, scopeY, 0.0f}, {0.04f, scopeY, 0.0f}, 0.011f, 0.011f, 8, metal);
    for (float z : {-0.09f, 0.08f})
        m.addBox({0.0f, 0.055f, z}, {0.03f, 0.03f, 0.02f}, metal);
    // Bipod on the heavy ones, legs spread forward.
    if (heavy) {
        m.addBox({0.0f, -0.06f, 0.3f}, {0.04f, 0.03f, 0.04f}, metal);
        m.addPrism({-0.015f, -0.07f, 0.3f}, {-0.08f, -0.3f, 0.38f}, 0.008f, 0.008f, 6, dark);
        m.addPrism({0.015f, -0.07f, 0.3f}, {0.08f, -0.3f, 0.38f}, 0.008f, 0.008f, 6, dark);
    }
    return m;
}

MeshData GameMeshes::assaultRifle(int model, const glm::vec4& color) {
    MeshData m;
    const glm::vec4 metal = color;
    const glm::vec4 dark = shade(color, 0.55f);
    const glm::vec4 kit = furnitureOf(model + 1);
    // Receiver with its top rail, the red-dot sight on it.
    m.addBox({0.0f, 0.0f, 0.0f}, {0.05f, 0.09f, 0.36f}, metal);
    m.addBox({0.0f, 0.055f, 0.02f}, {0.03f, 0.02f, 0.34f}, dark);
    m.addBox({0.0f, 0.09f, 0.0f}, {0.035f, 0.05f, 0.07f}, dark);
    m.addBox({0.0f, 0.09f, 0.037f}, {0.022f, 0.022f, 0.004f}, {0.9f, 0.15f, 0.1f, 1.0f});
    // Handguard, barrel, front sight and flash hider.
    const float barrelEnd = 0.58f + 0.04f * static_cast<float>(model % 3);
    m.addBox({0.0f, 0.005f, 0.31f}, {0.06f, 0.065f, 0.26f}, kit);
    m.addPrism({0.0f, 0.01f, 0.44f}, {0.0f, 0.01f, barrelEnd}, 0.011f, 0.011f, 8, dark);
    m.addBox({0.0f, 0.05f, 0.47f}, {0.012f, 0.06f, 0.012f}, dark);
    m.addPrism({0.0f, 0.01f, barrelEnd}, {0.0f, 0.01f, barrelEnd + 0.05f}, 0.015f, 0.015f, 6, dark);
    // Curved magazine: two boxes, the lower one leaning forward.
    tiltedBox(m, {0.0f, -0.06f, 0.0f}, {0.032f, 0.12f, 0.07f}, dark, {0.0f, -0.05f, 0.09f}, -12.0f);
    tiltedBox(m, {0.0f, -0.05f, 0.0f}, {0.032f, 0.1f, 0.07f}, dark, {0.0f, -0.16f, 0.115f}, -28.0f);
    // Pistol grip, leaning back, and the trigger guard.
    tiltedBox(m, {0.0f, -0.06f, 0.0f}, {0.035f, 0.12f, 0.045f}, kit, {0.0f, -0.04f, -0.1f}, 18.0f);
    m.addBox({0.0f, -0.06f, -0.03f}, {0.012f, 0.03f, 0.07f}, dark);
    // Stock: a tube to the butt.
    m.addPrism({0.0f, 0.0f, -0.18f}, {0.0f, 0.0f, -0.42f}, 0.018f, 0.018f, 8, dark);
    m.addBox({0.0f, -0.02f, -0.45f}, {0.045f, 0.12f, 0.1f}, kit);
    return m;
}

MeshData GameMeshes::gunStand(const glm::vec4& color) {
    MeshData m;
    m.addPrism({0.0f, 0.0f, 0.0f}, {0.0f, 0.18f, 0.0f}, 0.55f, 0.5f, 16, shade(color, 0.7f));
    m.addPrism({0.0f, 0.18f, 0.0f}, {0.0f, 0.25f, 0.0f}, 0.5f, 0.46f, 16, color);
    for (float z : {-0.2f, 0.15f}) {
        m.addPrism({0.0f, 0.25f, z}, {0.0f, 0.5f, z}, 0.015f, 0.015f, 6, shade(color, 0.5f));
        m.addBox({0.0f, 0.5f, z}, {0.07f, 0.02f, 0.03f}, shade(color, 0.5f));
    }
    return m;
}

MeshData GameMeshes::menuGround(float diameter, const glm::vec4& color) {
    MeshData m;
    const float r = diameter * 0.5f;
    constexpr int sides = 24;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * pi * static_cast<float>(i) / sides;
        const float a1 = 2.0f * pi * static_cast<float>(i + 1) / sides;
        m.addTriangle({0.0f, 0.0f, 0.0f}, {std::sin(a1) * r, 0.0f, std::cos(a1) * r},
                      {std::sin(a0) * r, 0.0f, std::cos(a0) * r}, color);
    }
    for (auto& v : m.vertices)
        v.normal = math::up();
    return m;
}

} // namespace zeph
