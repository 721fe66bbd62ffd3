#pragma once
// The game's meshes, made in code: terrain from a height grid, low-poly trees, rocks and markers, animals
// posed from their animation state, the rifle and hands, and the small effects (muzzle flash, cases, bullet
// holes, blood, dust, weather, the final bullet).
//
// registerAll() puts each under the mesh id the scenes set on their renderers:
//   "Terrain"        the height grid in the renderer's meshSource (a HeightGrid)
//   "Tree"           meshSize (trunk radius, height, kind), standing on meshCenter; kind 0 a pine, 1 a pine
//                    under snow, 2 a leafy tree
//   "Rock"           meshSize the full extents, meshCenter the middle of its box
//   "Marker"         a post with a diamond on a disc
//   "Deer", "Moose", "Boar", "Wolf", "Bear", "Bird" (the eagle), "Animal" (no species)
//                    posed every frame from the animator of the renderer's object or its parent (and its
//                    stride, when it carries a StrideCycle), built round the body box and head sphere
//                    below that object (see AnimalMeshes)
//   "GrassTuft"      blades in a clump, meshSize.y tall; "Shrub" a leafy bush of meshSize's extents;
//   "Cactus"         meshSize (trunk radius, height, -); "DryBush" a tangle of twigs of meshSize's extents
//   "Barrel", "Stock", "Magazine", "Rifle", "Hands"
//   "MuzzleFlash", "BulletHole", "DustPuff", "BloodSpray", "Bullet"
//   "CartridgeCase"  meshSize the case's box, round meshCenter
//   "LeafFall", "SnowFall", "DustFall"   flakes in a box round the eyes, sinking as they are drawn
//   "SniperRifle", "AssaultRifle"        the gun shop's display guns, about 1.2 m long along z, centred
//                                        on the grip; meshSize.x picks the model (0, 1, 2...)
//   "GunStand"       the display's plinth, its top at y = 0.25, and the prongs holding a gun at 0.55
//   "MenuGround"     a flat round clearing of meshSize.x metres across
// Each takes its colour from the renderer's material.
#include "content/AnimalMeshes.h"
#include "platform/render/MeshData.h"

#include <cstdint>
#include <string>

namespace zeph {

class MeshRegistry;
class Renderer;
class SceneObject;
struct HeightGrid;

class GameMeshes {
public:
    // Registers every recipe above.
    static void registerAll(MeshRegistry& registry);

    // The build of the animal whose mesh `model` shows, from the colliders below the object that carries
    // its animator (`model` or its parent); false when there is none or it has no body box.
    static bool animalShape(const SceneObject& model, AnimalShape& shape);
    // The pose of that animator now ("Idle" without one), with the stride of a StrideCycle beside it.
    static AnimalPose animalPose(const SceneObject& model);

    // Faceted (drawn with MeshStyle::faceted: a triangle's normal and tone are on its last vertex), two
    // triangles a cell. With a `step`, every step-th row and column of the grid (the last ones always), for
    // the ground seen from far.
    static MeshData terrain(const HeightGrid& grid, const glm::vec4& color, int step = 1);
    // A pine; `snowy` caps its boughs with snow.
    static MeshData tree(float height, float trunkRadius, const glm::vec4& color, bool snowy = false);
    // A leafy tree: a forked trunk and a crown of clumps, `height` tall.
    static MeshData broadleaf(float height, float trunkRadius, const glm::vec4& color);
    static MeshData rock(const Vec3& size, const glm::vec4& color, std::uint32_t seed);
    static MeshData marker(const glm::vec4& color);
    static MeshData animal(const AnimalShape& shape, const AnimalPose& pose, const glm::vec4& color);
    static MeshData grassTuft(float height, const glm::vec4& color, std::uint32_t seed);
    static MeshData shrub(const Vec3& size, const glm::vec4& color, std::uint32_t seed);
    static MeshData cactus(float height, float radius, const glm::vec4& color, std::uint32_t seed);
    static MeshData dryBush(const Vec3& size, const glm::vec4& color, std::uint32_t seed);
    static MeshData barrel(const glm::vec4& color);
    static MeshData stock(const glm::vec4& color);
    static MeshData magazine(const glm::vec4& color);
    static MeshData rifle(const glm::vec4& color);
    static MeshData hands(const glm::vec4& color);
    static MeshData muzzleFlash(const glm::vec4& color);
    static MeshData cartridgeCase(const Vec3& size, const glm::vec4& color);
    static MeshData bulletHole(const glm::vec4& color);
    static MeshData puffs(const glm::vec4& color, int count, float spread, std::uint32_t seed);
    // Flakes in a box round the eyes; each vertex's normal holds its flake's centre (they are drawn unlit).
    // `variant`: "Leaves", "Snow" or "Dust".
    static MeshData weather(const std::string& variant, const glm::vec4& color);
    static MeshData bullet(const glm::vec4& color);
    // A scoped bolt-action rifle; `model` changes the barrel, stock and scope (the last ones are heavy
    // rifles with a muzzle brake and a bipod).
    static MeshData sniperRifle(int model, const glm::vec4& color);
    // An assault rifle with a curved magazine, pistol grip, handguard and a red-dot sight.
    static MeshData assaultRifle(int model, const glm::vec4& color);
    static MeshData gunStand(const glm::vec4& color);
    static MeshData menuGround(float diameter, const glm::vec4& color);
    static MeshData sphere(float radius, const Vec3& center, const glm::vec4& color);
};

} // namespace zeph
