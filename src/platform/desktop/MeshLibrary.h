#pragma once
// The game's meshes, made in code: terrain from a height grid, low-poly trees, rocks and markers, animals
// posed from their animation state, the rifle and hands, and the small effects (muzzle flash, cases, bullet
// holes, blood, dust, weather, the final bullet). Pure data, no GL: the renderer uploads what it gets.
//
// What a renderer shows is worked out from the scene alone: its mesh name when it has one, else what its
// object is (its name, its colliders and those of the animal it belongs to). Meshes are in the local space
// of the renderer's object (metres, y up, z forward), with their colours baked into the vertices.
#include "platform/core/Math.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zeph {

class Renderer;
struct HeightGrid;

struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};
};

struct MeshBounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    Vec3 size() const { return max - min; }
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices; // three per triangle

    bool empty() const { return indices.empty(); }
    MeshBounds bounds() const;
    // Adds another mesh moved by `transform` (normals follow its rotation).
    void append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f));
    // Flat-shaded primitives, appended.
    void addTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const glm::vec4& color);
    void addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const glm::vec4& color);
    void addBox(const Vec3& center, const Vec3& size, const glm::vec4& color);
    // A prism of `sides` faces around an axis from `from` to `to`, radii at each end (0 makes a cone).
    void addPrism(const Vec3& from, const Vec3& to, float radiusFrom, float radiusTo, int sides,
                  const glm::vec4& color);
};

// An animal's build, from its body colliders: the torso box and the head, in the model's space.
struct AnimalShape {
    Vec3 torsoCenter{0.0f, 0.6f, 0.0f};
    Vec3 torsoSize{0.5f, 0.5f, 1.0f};
    Vec3 headCenter{0.0f, 0.95f, 0.6f};
    float headRadius = 0.2f;
    bool bird = false; // two legs and wings (the eagle)
};

// How the animal stands: the animator's state name, seconds in it and playback speed.
struct AnimalPose {
    std::string state = "Idle";
    float time = 0.0f;
    float speed = 1.0f;
};

// What a renderer draws, with the settings its mesh is made from.
struct MeshRecipe {
    enum class Kind {
        none,
        terrain,
        tree,
        rock,
        marker,
        box,
        sphere,
        animal,
        barrel,
        stock,
        magazine,
        hands,
        rifle,
        muzzleFlash,
        cartridgeCase,
        bulletHole,
        blood,
        dust,
        weather,
        bullet
    };
    Kind kind = Kind::none;
    glm::vec4 color{1.0f};
    Vec3 size{1.0f};   // box, rock, case: full extents; tree: (radius, height, radius)
    Vec3 center{0.0f}; // of the box, rock or tree base
    std::shared_ptr<const HeightGrid> grid;
    AnimalShape animal;
    AnimalPose pose;
    std::string variant; // weather: "Leaves", "Snow" or "Dust"

    // Meshes that never change between frames (everything but animals); the renderer caches them by key.
    bool isStatic() const { return kind != Kind::animal; }
    // Unlit effects: flashes and particles ignore the sun.
    bool unlit() const;
    std::string key() const;
};

class MeshLibrary {
public:
    // What the renderer's object shows.
    static MeshRecipe describe(const Renderer& renderer);
    static MeshData build(const MeshRecipe& recipe);

    static MeshData terrain(const HeightGrid& grid, const glm::vec4& color);
    static MeshData tree(float height, float trunkRadius, const glm::vec4& color);
    static MeshData rock(const Vec3& size, const glm::vec4& color, std::uint32_t seed);
    static MeshData marker(const glm::vec4& color);
    static MeshData animal(const AnimalShape& shape, const AnimalPose& pose, const glm::vec4& color);
    static MeshData rifle(const glm::vec4& color);
    static MeshData hands(const glm::vec4& color);
    static MeshData muzzleFlash(const glm::vec4& color);
    static MeshData cartridgeCase(const Vec3& size, const glm::vec4& color);
    static MeshData bulletHole(const glm::vec4& color);
    static MeshData puffs(const glm::vec4& color, int count, float spread, std::uint32_t seed);
    // Flakes in a box round the eyes; each vertex's normal holds its flake's centre (they are drawn unlit).
    static MeshData weather(const std::string& variant, const glm::vec4& color);
    static MeshData bullet(const glm::vec4& color);
    static MeshData sphere(float radius, const Vec3& center, const glm::vec4& color);
};

} // namespace zeph
