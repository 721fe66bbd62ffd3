#pragma once
// Draws a frame of the running scene with OpenGL ES 3.0 (GLSL ES 3.00) on the current context: the sun's
// shadow map round the main camera, then every enabled camera by depth (its field of view, clear mode,
// culling mask and layer cull distances, the scene's fog, horizon and sky, its image filters and thermal
// view; cameras with a target texture draw into it first), the meshes of the scene's renderers from the
// recipes of its mesh registry with the textures of its texture registry, then the interface through
// UiRenderer with the shapes of its sprite registry.
#include <array>
#include <memory>
#include <string>

namespace zeph {

class MeshRegistry;
class SpriteRegistry;
class TextureRegistry;

class GlRenderer {
public:
    // What the last frame cost, for tests and the frame statistics. Counts are summed over the cameras.
    struct Stats {
        int drawCalls = 0;       // the cameras' draw calls (world, sky, filters); not the interface's
        int shadowDrawCalls = 0; // the sun's shadow map
        int objectsDrawn = 0;    // renderers (and cells of merged scenery) a camera drew
        int objectsCulled = 0;   // ... that it left out: outside its view, beyond its distance or the horizon
        long triangles = 0;      // the world's triangles the cameras drew (not the sky's or the filters')
        long shadowTriangles = 0; // ... and the shadow map
        int interfaceDrawCalls = 0;
    };

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the programs and builds the meshes; false (with a log line) when that fails. The interface's
    // texts are drawn with the TrueType font `fontPath`; when that does not load, the interface is left out.
    bool init(const std::string& fontPath);
    // One frame into the default framebuffer of `width` x `height` pixels.
    void drawFrame(int width, int height);
    // The meshes it can draw, by the renderers' mesh ids; the game registers its recipes here.
    MeshRegistry& meshes();
    // The textures materials name; the game registers their recipes here.
    TextureRegistry& textures();
    // The interface's sprites, by the images' sprite ids; the game registers their shapes here.
    SpriteRegistry& sprites();
    const Stats& stats() const;
    // The world's resolution against the window's, 0.5 to 1 (the default): below 1 the world is drawn
    // smaller and stretched to the window, the interface always at the window's own.
    void setResolutionScale(float scale);
    float resolutionScale() const;
    // Towards the sun, unit (x, y, z of the world).
    static std::array<float, 3> sunDirection();

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace zeph
