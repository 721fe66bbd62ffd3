#pragma once
// The meshes a renderer can show, by id. The game registers a recipe under each id it sets on its
// renderers (Renderer::mesh) when it starts; the GPU renderer asks here what to draw and never looks at what
// an object is.
//
// A static recipe is made once per distinct look and cached by key(): the id, the renderer's mesh settings
// (meshSize, meshCenter, meshSource) and its colour, the only things a static recipe may read. A per-frame
// recipe is made again every frame from the renderer's object, for a mesh that moves on its own (an animal
// posed by its animator).
//
// Two plain primitives come registered: "Box" (meshSize the full extents, round meshCenter) and "Sphere"
// (radius meshSize.x round meshCenter).
#include "platform/render/MeshData.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace zeph {

class Renderer;

// How a mesh is drawn, beside its triangles.
struct MeshStyle {
    bool unlit = false;      // the sun does not shade it (flashes, particles, weather)
    bool seeThrough = false; // always blended, back to front, whatever its colour's alpha
    bool mergeable = false;  // scenery: merged with the others of its layer into one mesh
    // Small mergeable scenery (grass, shrubs): drawn only near the eyes of a camera in the world, never by a
    // map camera looking straight down (orthographic), and casting no shadow.
    bool detail = false;
    // Each triangle takes its normal and colour from its last vertex alone, so that a faceted surface (the
    // ground) can share its vertices between neighbouring triangles and cost fewer of them.
    bool faceted = false;
    float fallSpeed =
        0.0f; // metres per second its flakes sink (each vertex's normal holds its flake's centre)
};

class MeshRegistry {
public:
    using Build = std::function<MeshData(const Renderer&)>;

    struct Recipe {
        Build build;
        MeshStyle style;
        bool perFrame = false;
        // A cheaper form of a static mesh (the ground with fewer triangles) that a map camera looking
        // down from far (orthographic) draws instead; empty when there is none.
        Build coarse;
    };

    MeshRegistry();

    // Registers (or replaces) the recipe of `id`.
    void addStatic(const std::string& id, Build build, MeshStyle style = {});
    void addPerFrame(const std::string& id, Build build, MeshStyle style = {});
    // Gives the static recipe of `id` its cheaper form for map cameras (see Recipe::coarse).
    void setCoarse(const std::string& id, Build coarse);
    // The recipe of the renderer's mesh id; nullptr for an empty or unknown id.
    const Recipe* find(const std::string& id) const;

    // What a static mesh of `renderer` is cached under.
    static std::string key(const Renderer& renderer);

private:
    std::unordered_map<std::string, Recipe> recipes_;
};

} // namespace zeph
