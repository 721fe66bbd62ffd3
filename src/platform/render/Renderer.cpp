/*
 * Manages a renderer's material slots, presenting the separate first material and the extra ones
 * as one list. Slot n above 0 lives at index n - 1 of the extras, so slot 2 is extraMaterials[1].
 */
#include "platform/render/Renderer.h"

#include <cassert>

namespace zeph {

Renderer::Renderer(std::shared_ptr<const Material> shared) {
    setSharedMaterial(std::move(shared));
}

void Renderer::setSharedMaterial(std::shared_ptr<const Material> shared) {
    // The copy must come before the move below, which empties the pointer.
    if (shared) material = *shared;
    sharedMaterial = std::move(shared);
}

Material& Renderer::materialAt(int slot) {
    assert(slot >= 0 && slot < materialCount());
    return slot == 0 ? material : extraMaterials[static_cast<std::size_t>(slot - 1)];
}

const Material& Renderer::materialAt(int slot) const {
    assert(slot >= 0 && slot < materialCount());
    return slot == 0 ? material : extraMaterials[static_cast<std::size_t>(slot - 1)];
}

std::vector<Material> Renderer::materials() const {
    std::vector<Material> out{material};
    out.insert(out.end(), extraMaterials.begin(), extraMaterials.end());
    return out;
}

void Renderer::setMaterials(std::vector<Material> list) {
    // Returning here for an empty list keeps front() and begin() + 1 below valid. The shared asset
    // stays as it was either way.
    if (list.empty()) {
        material = Material{};
        extraMaterials.clear();
        return;
    }
    material = std::move(list.front());
    extraMaterials.assign(std::make_move_iterator(list.begin() + 1), std::make_move_iterator(list.end()));
}

} // namespace zeph
