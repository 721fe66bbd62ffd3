#pragma once
// Draws its object's mesh with its materials. Disabling it hides the mesh.
//
// Materials: slot 0 is `material`, further sub-meshes use `extraMaterials` in order. Both are this
// renderer's own values, so a template copy gets its own copies and changing one animal's shader never
// changes another's. `sharedMaterial` is the asset the renderer was made from (several renderers may point
// at the same one); it is kept for reference and is not drawn over `material`.
#include "platform/core/Engine.h"
#include "platform/render/Material.h"

#include <memory>
#include <string>
#include <vector>

namespace zeph {

class Renderer : public BehaviourOf<Renderer> {
public:
    std::string mesh;                     // name of the mesh drawn; empty draws nothing
    Material material;                    // slot 0, this renderer's own
    std::vector<Material> extraMaterials; // slots 1 and up, this renderer's own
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
