#pragma once
// Draws its object's mesh with its materials. Disabling it hides the mesh.
//
// Materials: slot 0 is `material`, further sub-meshes use `extraMaterials` in order. Both are this
// renderer's own values, so a template copy gets its own copies and changing one animal's shader never
// changes another's. `sharedMaterial` is the asset the renderer was made from (several renderers may point
// at the same one); it is kept for reference and is not drawn over `material`.
//
// The mesh is the one registered under `mesh` (see MeshRegistry), made to the renderer's mesh settings and
// the colour of `material`; the scene that makes the renderer sets them.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

#include <memory>
#include <string>
#include <vector>

namespace zeph {

class Renderer : public BehaviourOf<Renderer> {
public:
    std::string mesh;                       // id of the mesh drawn; empty (or unknown) draws nothing
    Vec3 meshSize{1.0f};                    // what the recipe reads: extents, or radius and height
    Vec3 meshCenter{0.0f};                  // where the mesh sits in its object
    std::shared_ptr<const void> meshSource; // data it is made from (a height grid); its mesh goes with it
    Material material;                      // slot 0, this renderer's own
    std::vector<Material> extraMaterials;   // slots 1 and up, this renderer's own
    std::shared_ptr<const Material> sharedMaterial;

    Renderer() = default;
    explicit Renderer(Material m) : material(std::move(m)) {}
    // Starts from a shared asset: `material` becomes a copy of it.
    explicit Renderer(std::shared_ptr<const Material> shared);

    // Points at a shared asset and takes a fresh copy of it as `material` (nullptr only forgets the asset).
    void setSharedMaterial(std::shared_ptr<const Material> shared);

    int materialCount() const { return 1 + static_cast<int>(extraMaterials.size()); }
    // Slot 0 .. materialCount() - 1.
    Material& materialAt(int slot);
    const Material& materialAt(int slot) const;
    // Every slot in order; setMaterials replaces them all (an empty list leaves a default slot 0).
    std::vector<Material> materials() const;
    void setMaterials(std::vector<Material> list);
};

} // namespace zeph
