#pragma once
// The game's textures, made in code: tileable detail maps for the ground of each theme, fur, bark, foliage
// and rock. registerAll() puts each under the name a material gives as its mainTexture:
//   "Ground_Grass"  blades and clumps over soft patches
//   "Ground_Snow"   wind-smoothed drifts with a little sparkle
//   "Ground_Sand"   ripples the wind combed across the dunes
//   "Fur", "Fur_Dark"  strands along the body (v), the dark one with more contrast
//   "Bark"          furrows running up the trunk (v)
//   "Foliage"       leaf clusters with dark gaps between them
//   "Rock"          grain with a few cracks
// As every texture of the renderer they multiply the mesh's colours, mid grey meaning unchanged (see
// TextureRegistry), and tile: one tile per metre times the material's mainTextureScale.
#include "platform/render/TextureRegistry.h"

#include <string>
#include <vector>

namespace zeph {

class GameTextures {
public:
    static constexpr int size = 128; // texels along each side

    static void registerAll(TextureRegistry& registry);
    // The names registerAll() registers.
    static std::vector<std::string> names();
    // One texture by name; an empty one for a name that is not the game's.
    static TextureData make(const std::string& name);
};

} // namespace zeph
