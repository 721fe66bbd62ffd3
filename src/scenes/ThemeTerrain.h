#pragma once
// The ground of a theme: a height field over the theme's square shaped by its seed (rolling hills in the
// forest, drifts in the snow, dunes in the desert), trees (cacti in the desert) and rocks as navigation
// obstacles, and grass and shrubs that only dress it. The scenery keeps away from every point the theme's
// levels name and off the lines along which the player sees or meets the animals, so a level laid out on the
// flat map plays the same on the built one.
#include "platform/core/Engine.h"
#include "scenes/LevelData.h"

#include <string>
#include <vector>

namespace zeph {

struct TerrainRig {
    SceneObject* ground = nullptr; // "Ground", tagged "Ground"
    SceneObject* trees = nullptr;  // "Trees", one child per tree
    SceneObject* rocks = nullptr;  // "Rocks", one child per rock
    SceneObject* plants =
        nullptr; // "Plants": grass tufts and shrubs (dry bushes in the desert), for the look
};

// Metres above zero of the theme's ground at (x, z); between 0 and theme.hills. Points outside the square
// take the height of its nearest edge.
float groundHeight(const ThemeData& theme, float x, float z);
// A data point on the ground, `above` metres up.
Vec3 onGround(const ThemeData& theme, const GroundPoint& p, float above = 0.0f);

// Where scenery must not stand for these levels: points (with the clearance they need) and segments.
struct ClearZones {
    struct Point {
        float x, z, radius;
    };
    struct Segment {
        float ax, az, bx, bz, radius;
    };
    std::vector<Point> points;
    std::vector<Segment> segments;

    bool blocks(float x, float z) const;
};
ClearZones clearZonesOf(const std::vector<const LevelData*>& levels);

// Builds the theme's ground, trees, rocks and plants. Call inside an engine build; the caller bakes the
// navigation mesh (a scene load does). Throws std::invalid_argument, before building anything, for a theme
// outside DataLimits (the catalogue refuses those when it reads them).
TerrainRig buildThemeTerrain(Engine& engine, const ThemeData& theme,
                             const std::vector<const LevelData*>& levels);

// For every theme: builds its terrain in an engine of its own, bakes the navigation mesh and reports each
// level point that an animal or the player could not stand on, one line each:
//   "<file>: level <n>: <field>: off the navigation mesh"
// Needs that no engine is running; says so and checks nothing otherwise.
std::vector<std::string> checkLevelsOnTerrain(const GameCatalog& catalog);

} // namespace zeph
