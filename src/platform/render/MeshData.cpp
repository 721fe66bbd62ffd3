/*
 * Measures, splits and merges indexed triangle meshes, and builds simple solids from flat faces.
 * The builders append to the vertex and index lists, so indices already there stay valid and
 * several shapes can share one mesh. Boxes, prisms and spheres all go through addTriangle and
 * addQuad, then turn outward the normals of the vertices they just added, leaving the index order
 * alone. Splitting copies triangles into separate pieces, leaves the source unchanged and can hang
 * a skirt from each piece's open edges.
 */
#include "platform/render/MeshData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

namespace zeph {

namespace {
constexpr float pi = 3.14159265f;
} // namespace

MeshBounds MeshData::bounds() const {
    MeshBounds b;
    // Without this an empty mesh would return the inverted start values below instead of the
    // default bounds.
    if (vertices.empty()) return b;
    b.min = Vec3(std::numeric_limits<float>::max());
    b.max = Vec3(std::numeric_limits<float>::lowest());
    for (const auto& v : vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

// Sorts whole triangles into squares of side `cell` on the x-z plane by their centre. None is cut,
// so a piece may reach a little past its square. `cell` must be above zero.
std::vector<MeshData::GroundPiece> MeshData::splitByGround(float cell, float skirt) const {
    std::map<std::pair<long, long>, std::size_t> pieceOf;
    std::vector<MeshData> pieces;
    std::vector<std::unordered_map<std::uint32_t, std::uint32_t>> remap;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vec3 centre = (vertices[indices[t]].position + vertices[indices[t + 1]].position +
                             vertices[indices[t + 2]].position) /
                            3.0f;
        // Floor comes before rounding so that squares are equally wide on both sides of zero: with
        // cell 10, x = -3 gives floor(-0.3) = -1, the square from -10 to 0. Rounding alone would
        // give 0.
        const std::pair<long, long> square{std::lround(std::floor(centre.x / cell)),
                                           std::lround(std::floor(centre.z / cell))};
        auto [it, fresh] = pieceOf.try_emplace(square, pieces.size());
        if (fresh) {
            pieces.emplace_back();
            remap.emplace_back();
        }
        MeshData& piece = pieces[it->second];
        auto& to = remap[it->second];
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t from = indices[t + k];
            // Maps a source vertex to its place in this piece, adding it on first use. Triangles
            // in one piece go on sharing vertices, while a vertex used by several pieces is copied
            // into each.
            auto [at, added] = to.try_emplace(from, static_cast<std::uint32_t>(piece.vertices.size()));
            if (added) piece.vertices.push_back(vertices[from]);
            piece.indices.push_back(at->second);
        }
    }
    std::vector<GroundPiece> ordered;
    ordered.reserve(pieces.size());
    // The map is ordered by square, x first and then z, so the result does not depend on which
    // square was met first. Skirts wait until here because an edge is known to be open only once
    // its piece has all its triangles.
    for (const auto& [square, index] : pieceOf) {
        if (skirt > 0.0f) pieces[index].addSkirt(skirt);
        ordered.push_back({square.first, square.second, std::move(pieces[index])});
    }
    return ordered;
}

void MeshData::addSkirt(float depth) {
    // An edge is open when no other triangle has it; vertices are matched by where they are, since flat
    // shaded triangles each have their own.
    using Point = std::array<long, 3>;
    // Rounds to thousandths of a unit, so corners that differ by float noise usually match: 1.2341
    // and 1.2339 both become 1234.
    auto pointOf = [](const Vec3& p) {
        return Point{std::lround(p.x * 1000.0f), std::lround(p.y * 1000.0f), std::lround(p.z * 1000.0f)};
    };
    struct Edge {
        Vec3 a, b;
        glm::vec4 color;
        int uses = 0;
    };
    std::map<std::pair<Point, Point>, Edge> edges;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            const MeshVertex& a = vertices[indices[t + k]];
            const MeshVertex& b = vertices[indices[t + (k + 1) % 3]];
            Point pa = pointOf(a.position), pb = pointOf(b.position);
            // Neighbouring triangles may run along a shared edge in opposite directions; ordering
            // the ends gives both the same key. The corners stored in the edge keep the triangle's
            // own order.
            if (pb < pa) std::swap(pa, pb);
            Edge& e = edges[{pa, pb}];
            // The triangle's colour is its last vertex's (a faceted mesh keeps it there alone).
            e.a = a.position, e.b = b.position, e.color = vertices[indices[t + 2]].color;
            ++e.uses;
        }
    const Vec3 down(0.0f, depth, 0.0f);
    for (const auto& [key, e] : edges) {
        // An edge used once was written by one triangle alone, so its stored corners and colour
        // are that triangle's.
        if (e.uses != 1) continue;
        // Each open edge gets a wall of four new vertices: an edge at y = 5 with depth 2 reaches
        // down to 3. The normals point up, as on level ground, not sideways out of the wall.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const Vec3& p : {e.a, e.b, e.b - down, e.a - down})
            vertices.push_back({p, Vec3(0.0f, 1.0f, 0.0f), e.color});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void MeshData::append(const MeshData& other, const glm::mat4& transform) {
    // Taken before anything is added: with 10 vertices present, the other mesh's index 0 becomes
    // 10.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scale. Stretching x by 2
    // turns the slope (1, -1, 0) into (2, -1, 0) and its normal (1, 1, 0) into (0.5, 1, 0), which
    // still meet at a right angle. The transform must be invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    vertices.reserve(vertices.size() + other.vertices.size());
    for (MeshVertex v : other.vertices) {
        v.position = Vec3(transform * glm::vec4(v.position, 1.0f));
        const Vec3 n = normalMatrix * v.normal;
        v.normal = glm::length(n) > 1e-8f ? glm::normalize(n) : Vec3(0.0f, 1.0f, 0.0f);
        vertices.push_back(v);
    }
    indices.reserve(indices.size() + other.indices.size());
    for (auto i : other.indices)
        indices.push_back(base + i);
}

// Gives the triangle three vertices of its own with one shared normal, so it shades flat. A
// triangle without area has no direction to normalise and takes straight up.
void MeshData::addTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const glm::vec4& color) {
    Vec3 n = glm::cross(b - a, c - a);
    n = glm::length(n) > 1e-12f ? glm::normalize(n) : Vec3(0.0f, 1.0f, 0.0f);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const Vec3& p : {a, b, c})
        vertices.push_back({p, n, color});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

// Corners go round the outline and the quad is split along a to c. The normal comes from a, b and
// c alone, so d should lie in their plane.
void MeshData::addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const glm::vec4& color) {
    Vec3 n = glm::cross(b - a, c - a);
    n = glm::length(n) > 1e-12f ? glm::normalize(n) : Vec3(0.0f, 1.0f, 0.0f);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const Vec3& p : {a, b, c, d})
        vertices.push_back({p, n, color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshData::addBox(const Vec3& center, const Vec3& size, const glm::vec4& color) {
    const Vec3 h = size * 0.5f;
    auto p = [&](float x, float y, float z) { return center + Vec3(x * h.x, y * h.y, z * h.z); };
    // Left-handed world: faces listed counter-clockwise seen from outside in a right-handed sense; the
    // renderer draws both faces, so only the normals' direction matters.
    addQuad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), color);     // +x
    addQuad(p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1), color); // -x
    addQuad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), color);     // +y
    addQuad(p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), color); // -y
    addQuad(p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1), color);     // +z
    addQuad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), color); // -z
    // The quads above are wound for a right-handed view; flip the normals that came out inward.
    for (std::size_t i = vertices.size() - 24; i < vertices.size(); ++i) {
        auto& v = vertices[i];
        if (glm::dot(v.normal, v.position - center) < 0.0f) v.normal = -v.normal;
    }
}

void MeshData::addPrism(const Vec3& from, const Vec3& to, float radiusFrom, float radiusTo, int sides,
                        const glm::vec4& color) {
    sides = std::max(sides, 3);
    Vec3 axis = to - from;
    const float length = glm::length(axis);
    if (length < 1e-6f) return;
    axis /= length;
    // The helper must not be nearly parallel to the axis, or the cross product below would shrink
    // towards zero; a steep axis therefore uses right instead of up.
    const Vec3 helper = std::abs(axis.y) < 0.9f ? math::up() : math::right();
    const Vec3 u = glm::normalize(glm::cross(axis, helper));
    const Vec3 v = glm::cross(axis, u);
    auto ring = [&](const Vec3& c, float r, int i) {
        // i = sides gives a full turn, back at the first corner up to rounding, so the last face
        // closes the ring.
        const float a = 2.0f * pi * static_cast<float>(i) / static_cast<float>(sides);
        return c + (u * std::cos(a) + v * std::sin(a)) * r;
    };
    const std::size_t first = vertices.size();
    for (int i = 0; i < sides; ++i) {
        const Vec3 a0 = ring(from, radiusFrom, i), a1 = ring(from, radiusFrom, i + 1);
        const Vec3 b0 = ring(to, radiusTo, i), b1 = ring(to, radiusTo, i + 1);
        // With no radius at `to` both upper corners would coincide, so the side is a triangle
        // ending in the point.
        if (radiusTo <= 0.0f)
            addTriangle(a0, a1, to, color);
        else
            addQuad(a0, a1, b1, b0, color);
        if (radiusFrom > 0.0f) addTriangle(from, a1, a0, color);
        if (radiusTo > 0.0f) addTriangle(to, b0, b1, color);
    }
    // The midpoint of the axis lies inside the solid, so it can tell outward from inward for sides
    // and caps alike.
    const Vec3 mid = (from + to) * 0.5f;
    for (std::size_t i = first; i < vertices.size(); ++i) {
        auto& vert = vertices[i];
        if (glm::dot(vert.normal, vert.position - mid) < 0.0f) vert.normal = -vert.normal;
    }
}

void MeshData::addSphere(float radius, const Vec3& center, const glm::vec4& color) {
    const std::size_t first = vertices.size();
    constexpr int slices = 8, stacks = 5;
    // k runs from the top pole at 0 to the bottom pole at 5 in steps of 36 degrees, i around the y
    // axis in steps of 45. Ring 1 lies at about 0.81 of the radius in height and is 0.59 of it
    // wide.
    auto p = [&](int i, int k) {
        const float th = pi * static_cast<float>(k) / stacks;
        const float ph = 2.0f * pi * static_cast<float>(i) / slices;
        return center + Vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)) * radius;
    };
    for (int k = 0; k < stacks; ++k)
        for (int i = 0; i < slices; ++i) {
            // At a pole all slices meet in one point, so the first and last stacks use triangles
            // where a quad would have a side of no length.
            if (k == 0)
                addTriangle(p(i, 0), p(i + 1, 1), p(i, 1), color);
            else if (k == stacks - 1)
                addTriangle(p(i, k), p(i + 1, k), p(i, k + 1), color);
            else
                addQuad(p(i, k), p(i + 1, k), p(i + 1, k + 1), p(i, k + 1), color);
        }
    // Starts at `first` because vertices added earlier belong to shapes with other centres.
    for (std::size_t i = first; i < vertices.size(); ++i) {
        auto& v = vertices[i];
        if (glm::dot(v.normal, v.position - center) < 0.0f) v.normal = -v.normal;
    }
}

} // namespace zeph
