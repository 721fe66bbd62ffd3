#pragma once
// Geometry that the navigation mesh is baked from when a scene loads. Walkable sources (terrain) give the
// ground; obstacle sources (trees, rocks) are cut out of it, with the agent radius around them. Either a
// triangle mesh in the object's local space, a height grid, or a box of `size` around the object's origin
// offset by `center`. Changing sources after the bake takes effect at the next bake.
//
// Walkable mesh triangles face up when their corners run clockwise seen from above (x right, z forward).
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

#include <memory>

namespace zeph {

class NavMeshSource : public BehaviourOf<NavMeshSource> {
public:
    bool walkable = true;
    std::shared_ptr<const TriangleMesh> mesh; // used when set
    std::shared_ptr<const HeightGrid> grid;   // else a height grid
    Vec3 size{1.0f};                          // else a box
    Vec3 center{0.0f};

    NavMeshSource() = default;

    // Makes sure the scene's navigation mesh exists, so that it bakes when the scene has loaded.
    void onEnable() override;
};

} // namespace zeph
