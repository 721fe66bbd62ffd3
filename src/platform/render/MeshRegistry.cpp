/*
 * Keeps mesh recipes in a map by id and builds the text that tells one static look from another.
 * Registering an id again replaces its whole recipe, coarse form included, so setCoarse has to
 * follow addStatic.
 */
#include "platform/render/MeshRegistry.h"

#include "platform/render/Renderer.h"

#include <cstdio>
#include <utility>

namespace zeph {

MeshRegistry::MeshRegistry() {
    addStatic("Box", [](const Renderer& r) {
        MeshData m;
        m.addBox(r.meshCenter, r.meshSize, r.material.color);
        return m;
    });
    addStatic("Sphere", [](const Renderer& r) {
        MeshData m;
        m.addSphere(r.meshSize.x, r.meshCenter, r.material.color);
        return m;
    });
}

void MeshRegistry::addStatic(const std::string& id, Build build, MeshStyle style) {
    recipes_[id] = Recipe{std::move(build), style, false, {}};
}

void MeshRegistry::addPerFrame(const std::string& id, Build build, MeshStyle style) {
    recipes_[id] = Recipe{std::move(build), style, true, {}};
}

void MeshRegistry::setCoarse(const std::string& id, Build coarse) {
    const auto it = recipes_.find(id);
    // An unknown id or a per-frame recipe is left unchanged, and the coarse build is dropped.
    if (it != recipes_.end() && !it->second.perFrame) it->second.coarse = std::move(coarse);
}

const MeshRegistry::Recipe* MeshRegistry::find(const std::string& id) const {
    if (id.empty()) return nullptr;
    const auto it = recipes_.find(id);
    // An entry whose build function is empty counts as unknown, so a caller can invoke the build
    // of what it gets.
    return it == recipes_.end() || !it->second.build ? nullptr : &it->second;
}

std::string MeshRegistry::key(const Renderer& renderer) {
    const glm::vec4& c = renderer.material.color;
    const Vec3& s = renderer.meshSize;
    const Vec3& o = renderer.meshCenter;
    char buf[256];
    // Three decimals decide what counts as the same look: sizes 1.0001 and 1.0004 both print as
    // 1.000 and share a key. The source counts by its address, not its contents.
    std::snprintf(buf, sizeof buf, "|%.3f,%.3f,%.3f,%.3f|%.3f,%.3f,%.3f|%.3f,%.3f,%.3f|%p", c.r, c.g, c.b,
                  c.a, s.x, s.y, s.z, o.x, o.y, o.z, renderer.meshSource.get());
    return renderer.mesh + buf;
}

} // namespace zeph
