#pragma once
// A mesh made in code: vertices with their normals and colours baked in, and triangles as index triples. Pure
// data, no GPU: a renderer uploads what it gets. Meshes are in the local space of the object that shows them
// (metres, y up, z forward).
#include "platform/core/Math.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace zeph {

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
    // The triangles grouped by the square of the ground (x, z), `cell` metres a side, that each one's centre
    // lies in, so that a large mesh can be culled piece by piece; pieces come in order of their squares.
    // With a `skirt`, each piece's open edges hang a wall that many metres down, lit as ground, so that
    // pieces of a finer and a coarser form of one surface side by side leave no gap between them.
    struct GroundPiece;
    std::vector<GroundPiece> splitByGround(float cell, float skirt = 0.0f) const;
    // Hangs a wall `depth` metres down from every open edge (one that only one triangle has).
    void addSkirt(float depth);
    // Adds another mesh moved by `transform` (normals follow its rotation).
    void append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f));
    // Flat-shaded primitives, appended.
    void addTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const glm::vec4& color);
    void addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const glm::vec4& color);
    void addBox(const Vec3& center, const Vec3& size, const glm::vec4& color);
    // A prism of `sides` faces around an axis from `from` to `to`, radii at each end (0 makes a cone).
    void addPrism(const Vec3& from, const Vec3& to, float radiusFrom, float radiusTo, int sides,
                  const glm::vec4& color);
    // A low-poly ball (8 slices, 5 stacks) with its normals pointing out.
    void addSphere(float radius, const Vec3& center, const glm::vec4& color);
};

struct MeshData::GroundPiece {
    long x = 0, z = 0; // the square: its corner at (x * cell, z * cell)
    MeshData mesh;
};

} // namespace zeph
