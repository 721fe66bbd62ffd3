#pragma once
// Draws its object's mesh with a material. Disabling it hides the mesh.
#include "platform/core/Engine.h"
#include "platform/render/Material.h"

namespace zeph {

class Renderer : public BehaviourOf<Renderer> {
public:
    Material material;

    Renderer() = default;
    explicit Renderer(Material m) : material(std::move(m)) {}
};

} // namespace zeph
