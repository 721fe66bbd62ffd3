#pragma once
// Colliders on scene objects, on Bullet. A collider carries its object's tag and layer; disabling the
// behaviour takes it out of the world. Shapes are in the object's local space (scaled by its world scale),
// offset by `center`. A trigger collider reports enter and exit instead of blocking.
//
// A collider without a rigid body is static: it follows its object wherever the object is moved. A solid
// collider whose object or an ancestor carries an enabled RigidBody becomes part of that body's compound
// shape (the nearest body wins); triggers and the static-only shapes (mesh, height field) never join a
// body's shape: they keep following their objects, and their own body ignores them. `center` and
// `isTrigger` are followed at every step; the shape settings (size, radius, height, direction, mesh,
// grid) are read when the collider is enabled, so change them while it is disabled. A change of the
// object's scale rebuilds the shape.
#include "platform/core/Engine.h"

#include <memory>
#include <vector>

class btCollisionShape;

namespace zeph {

class RigidBody;
class PhysicsWorld;
struct ColliderHandle; // the Bullet objects, owned by the collider while it is in the world

class Collider : public Behaviour {
public:
    Vec3 center{0.0f};
    bool isTrigger = false;

    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    // The rigid body this collider belongs to (on this object or an ancestor), if any.
    RigidBody* attachedRigidBody() const;
    // The object a ray hit reports: the body's object when the collider belongs to a body, else its own.
    SceneObject& hitObject() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    friend class PhysicsWorld;
    friend class RigidBody;
    // Makes the Bullet shape for this collider at the given world scale.
    // Null (with a logged reason) when the settings make no shape; the collider then stays out of the world.
    virtual std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const = 0;
    // Where the Bullet shape's own origin sits from `center`, in metres at the given scale.
    virtual Vec3 shapeOffset(const Vec3& /*scale*/) const { return Vec3(0.0f); }
    virtual bool isStaticOnly() const { return false; }

    std::unique_ptr<ColliderHandle> handle_;
};

class BoxCollider : public BehaviourOf<BoxCollider, Collider> {
public:
    Vec3 size{1.0f}; // full extents, metres
    BoxCollider() = default;
    explicit BoxCollider(const Vec3& s, const Vec3& c = Vec3(0.0f)) : size(s) { center = c; }

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
};

class SphereCollider : public BehaviourOf<SphereCollider, Collider> {
public:
    float radius = 0.5f;
    SphereCollider() = default;
    explicit SphereCollider(float r, const Vec3& c = Vec3(0.0f)) : radius(r) { center = c; }

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
};

// A capsule along an own axis (0 x, 1 y, 2 z); `height` includes the two caps.
class CapsuleCollider : public BehaviourOf<CapsuleCollider, Collider> {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    CapsuleCollider() = default;
    CapsuleCollider(float r, float h, const Vec3& c = Vec3(0.0f), int dir = 1)
        : radius(r), height(h), direction(dir) {
        center = c;
    }

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
};

// A static triangle mesh (terrain pieces, rocks). Shared between copies, and so is the Bullet tree built
// from it. Ray hits report either face.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<unsigned> indices; // three per triangle
};

class MeshCollider : public BehaviourOf<MeshCollider, Collider> {
public:
    std::shared_ptr<const TriangleMesh> mesh;
    MeshCollider() = default;
    explicit MeshCollider(std::shared_ptr<const TriangleMesh> m) : mesh(std::move(m)) {}

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    bool isStaticOnly() const override { return true; }
};

// A height field: `columns` × `rows` samples `spacing` metres apart in x and z, starting at the object's
// origin; heights[row * columns + column] in metres.
struct HeightGrid {
    int columns = 0;
    int rows = 0;
    float spacing = 1.0f;
    std::vector<float> heights;
    float heightAt(float x, float z) const; // bilinear, local coordinates; clamped to the grid
};

class HeightFieldCollider : public BehaviourOf<HeightFieldCollider, Collider> {
public:
    std::shared_ptr<const HeightGrid> grid;
    HeightFieldCollider() = default;
    explicit HeightFieldCollider(std::shared_ptr<const HeightGrid> g) : grid(std::move(g)) {}

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    Vec3 shapeOffset(const Vec3& scale) const override;
    bool isStaticOnly() const override { return true; }
};

} // namespace zeph
