/*
 * Turns collider settings into Bullet shapes and enters or removes the colliders from the physics
 * world as they are enabled, disabled or destroyed. Each shape is built for a given scale, whose
 * sign is ignored; meshes and height fields with unusable data are logged and give a null shape.
 * Large data is not copied: Bullet reads triangles and heights in place, so the shapes built on
 * them share ownership of their source. Height grids can also be sampled directly, without a
 * shape.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsHandles.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace zeph {

ColliderHandle::~ColliderHandle() = default;

namespace {

float maxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

// Shapes smaller than a millimetre make Bullet's margins meaningless; keep them at that size.
constexpr float minimumExtent = 0.001f;

std::string where(const Collider& c) {
    return c.className() + " on " + c.object().name;
}

// One Bullet tree per triangle mesh, shared by every collider that uses the mesh.
struct SharedMesh {
    // The order of the members matters: they are destroyed last to first, so the tree goes before
    // the triangle table it reads, and the table before the mesh whose arrays it points into.
    std::shared_ptr<const TriangleMesh> mesh;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> tree;
};

// Holds a share of the tree, because the Bullet base class keeps only a plain pointer to it. The
// base is built before data_, so the tree pointer is read before `data` is moved from.
class ScaledMesh : public btScaledBvhTriangleMeshShape {
public:
    ScaledMesh(std::shared_ptr<SharedMesh> data, const btVector3& scale)
        : btScaledBvhTriangleMeshShape(data->tree.get(), scale), data_(std::move(data)) {}

private:
    std::shared_ptr<SharedMesh> data_;
};

std::shared_ptr<SharedMesh> sharedMesh(const std::shared_ptr<const TriangleMesh>& mesh) {
    // Keyed by address; an entry holds its mesh, so the address is not reused while the entry lives.
    static std::unordered_map<const TriangleMesh*, std::weak_ptr<SharedMesh>> cache;
    // The cache holds weak pointers, so a tree lives only as long as some shape uses it; a dead
    // entry falls through and is built again. The map has no lock, so calls must not overlap.
    if (auto it = cache.find(mesh.get()); it != cache.end())
        if (auto data = it->second.lock()) return data;
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });

    auto data = std::make_shared<SharedMesh>();
    data->mesh = mesh;
    // Describes the mesh's own arrays by pointer and stride, with three unsigned indices per
    // triangle. Changing the arrays' size while a tree uses them would leave these pointers
    // dangling.
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(unsigned);
    part.m_numVertices = static_cast<int>(mesh->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    data->triangles = std::make_unique<btTriangleIndexVertexArray>();
    data->triangles->addIndexedMesh(part, PHY_INTEGER);
    // The flag asks for a quantized tree, which takes less memory.
    data->tree = std::make_unique<btBvhTriangleMeshShape>(data->triangles.get(), true);
    cache[mesh.get()] = data;
    return data;
}

class GridShape : public btHeightfieldTerrainShape {
public:
    // Built with a cell size of 1 and with y (axis 1) as up; makeShape() brings in the real
    // spacing through the local scaling. The base class reads `grid` before it is moved into the
    // member.
    GridShape(std::shared_ptr<const HeightGrid> grid, float lo, float hi)
        : btHeightfieldTerrainShape(grid->columns, grid->rows, grid->heights.data(), 1.0f, lo, hi, 1,
                                    PHY_FLOAT, false),
          grid_(std::move(grid)) {
        // Height ranges per block of cells, so that a ray skips the blocks it passes above or below
        // instead of testing every cell under its whole length.
        buildAccelerator();
    }

private:
    std::shared_ptr<const HeightGrid> grid_; // Bullet reads the heights in place
};

// Two columns and two rows are the least that make one cell. Writing the spacing test as a negated
// comparison also rejects NaN, and the sizes are widened before multiplying so that a large grid
// does not overflow int.
bool validGrid(const HeightGrid& g) {
    if (g.columns < 2 || g.rows < 2 || !(g.spacing > 0.0f) || !std::isfinite(g.spacing)) return false;
    if (g.heights.size() != static_cast<std::size_t>(g.columns) * static_cast<std::size_t>(g.rows))
        return false;
    return std::all_of(g.heights.begin(), g.heights.end(), [](float h) { return std::isfinite(h); });
}

} // namespace

// ---- Collider ----

Collider::Collider() = default;

// The handle is left empty, so the copy is not in a world until it is enabled itself.
Collider::Collider(const Collider& other)
    : Behaviour(other), center(other.center), isTrigger(other.isTrigger) {}

// Covers a collider that is still in a world when it is destroyed; without this the world would
// keep a reference to a dead object.
Collider::~Collider() {
    if (handle_ && handle_->world) handle_->world->removeCollider(*this);
}

void Collider::onEnable() {
    object().engine().system<PhysicsWorld>().addCollider(*this);
}

void Collider::onDisable() {
    if (handle_ && handle_->world) handle_->world->removeCollider(*this);
}

void Collider::onDestroy() {
    if (handle_ && handle_->world) handle_->world->removeCollider(*this);
}

// In a world, the answer is the owner recorded in the handle, even when that is none. Otherwise it
// is the nearest active and enabled body on this object or its ancestors.
RigidBody* Collider::attachedRigidBody() const {
    if (handle_ && handle_->world) return handle_->owner ? handle_->owner->body : nullptr;
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (auto* body = o->get<RigidBody>(); body && body->isActiveAndEnabled()) return body;
    return nullptr;
}

// Colliders on the children of a body report the body's object, so a compound object is hit as one
// thing.
SceneObject& Collider::hitObject() const {
    RigidBody* body = attachedRigidBody();
    return body ? body->object() : object();
}

// ---- shapes ----

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3& scale) const {
    // Bullet takes half extents: size 1 at scale 2 gives 1. A box 0.1 thick has a half extent of
    // 0.05, and so a margin of 0.01 instead of the usual 0.04.
    Vec3 half = glm::max(glm::abs(size * scale) * 0.5f, Vec3(minimumExtent));
    auto box = std::make_unique<btBoxShape>(toBullet(half));
    // The margin lies inside a box's extents; keep it well below the smallest one.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return box;
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3& scale) const {
    // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, -3)
    // gives 1.5.
    float s = std::max(maxAbs(scale.x, scale.y), std::fabs(scale.z));
    return std::make_unique<btSphereShape>(std::max(std::fabs(radius) * s, minimumExtent));
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const Vec3& scale) const {
    int axis = direction;
    if (axis < 0 || axis > 2) {
        Log::warning("capsule direction " + std::to_string(direction) + " of " + where(*this) +
                     " is not 0, 1 or 2; using 1 (y)");
        axis = 1;
    }
    const Vec3 a = glm::abs(scale);
    // The radius follows the larger of the two axes across the capsule, while the height follows
    // the axis along it.
    float across = axis == 0 ? std::max(a.y, a.z) : axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
    float r = std::max(std::fabs(radius) * across, minimumExtent);
    float h = std::fabs(height) * a[axis];
    // `height` includes the caps: 2 with radius 0.5 leaves a cylinder of 1, and anything up to 1
    // gives a sphere.
    float cylinder = std::max(0.0f, h - 2.0f * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const Vec3& scale) const {
    if (!mesh || mesh->indices.size() < 3) {
        Log::warning("mesh collider " + where(*this) + " has no triangles; it is left out of the world");
        return nullptr;
    }
    if (mesh->indices.size() % 3 != 0) {
        Log::error("mesh collider " + where(*this) + " has " + std::to_string(mesh->indices.size()) +
                   " indices, not a multiple of 3; it is left out of the world");
        return nullptr;
    }
    const std::size_t n = mesh->vertices.size();
    // Bullet does not check indices, so one out of range would make it read past the vertex array.
    if (std::any_of(mesh->indices.begin(), mesh->indices.end(), [n](unsigned i) { return i >= n; })) {
        Log::error("mesh collider " + where(*this) + " has an index beyond its " + std::to_string(n) +
                   " vertices; it is left out of the world");
        return nullptr;
    }
    // The scale sits on the wrapper and not in the tree, so colliders of different sizes can share
    // one tree.
    return std::make_unique<ScaledMesh>(sharedMesh(mesh), toBullet(glm::abs(scale)));
}

std::unique_ptr<btCollisionShape> HeightFieldCollider::makeShape(const Vec3& scale) const {
    if (!grid || !validGrid(*grid)) {
        Log::error("height field " + where(*this) +
                   " needs at least 2 x 2 finite heights (columns x rows of them) and a positive spacing;"
                   " it is left out of the world");
        return nullptr;
    }
    // Validation has ruled out an empty grid, so both iterators can be dereferenced.
    auto [lo, hi] = std::minmax_element(grid->heights.begin(), grid->heights.end());
    auto shape = std::make_unique<GridShape>(grid, *lo, *hi);
    const Vec3 a = glm::abs(scale);
    // Spacing stretches only the horizontal axes: spacing 2 at scale (3, 1, 3) gives 6, 1 and 6.
    shape->setLocalScaling(btVector3(grid->spacing * a.x, a.y, grid->spacing * a.z));
    return shape;
}

// Must use the same height range and scale as makeShape(), or the surface would shift. Five
// columns at spacing 2 and scale 1 move it by 4 in x, and heights from 0 to 4 move it by 2 in y.
Vec3 HeightFieldCollider::shapeOffset(const Vec3& scale) const {
    // Bullet centres a height field on its bounds; ours starts at the object's origin.
    if (!grid || !validGrid(*grid)) return Vec3(0.0f);
    auto [lo, hi] = std::minmax_element(grid->heights.begin(), grid->heights.end());
    const Vec3 a = glm::abs(scale);
    return {0.5f * static_cast<float>(grid->columns - 1) * grid->spacing * a.x, 0.5f * (*lo + *hi) * a.y,
            0.5f * static_cast<float>(grid->rows - 1) * grid->spacing * a.z};
}

// Blends the four heights around a point given in the grid's own unscaled space, first along x and
// then along z. It accepts a single row or column, which a collider does not.
float HeightGrid::heightAt(float x, float z) const {
    if (columns < 1 || rows < 1 || !(spacing > 0.0f) ||
        heights.size() < static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
        return 0.0f;
    auto cell = [this](float v, int count, int& i0, int& i1, float& t) {
        // Points outside the grid take the height at its edge. At spacing 2, x = 3 gives 1.5,
        // halfway between columns 1 and 2.
        float f = std::clamp(v / spacing, 0.0f, static_cast<float>(count - 1));
        if (!std::isfinite(f)) f = 0.0f;
        i0 = static_cast<int>(std::floor(f));
        // On the last column or row both indices are the same, which keeps the lookup inside the
        // array.
        i1 = std::min(i0 + 1, count - 1);
        t = f - static_cast<float>(i0);
    };
    int c0, c1, r0, r1;
    float tx, tz;
    cell(x, columns, c0, c1, tx);
    cell(z, rows, r0, r1, tz);
    // Heights are stored row by row, with x running along a row.
    auto at = [this](int c, int r) { return heights[static_cast<std::size_t>(r) * columns + c]; };
    float near = at(c0, r0) + (at(c1, r0) - at(c0, r0)) * tx;
    float far = at(c0, r1) + (at(c1, r1) - at(c0, r1)) * tx;
    return near + (far - near) * tz;
}

} // namespace zeph
