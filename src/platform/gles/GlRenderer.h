#pragma once
// Draws a frame of the running scene with OpenGL ES 3.0 (GLSL ES 3.00) on the current context: every
// enabled camera by depth (its field of view, clear mode, culling mask and layer cull distances, the scene's
// fog and sky, its image filters; cameras with a target texture draw into it first), the meshes of the
// scene's renderers from the recipes of its mesh registry, then the interface through UiRenderer with the
// shapes of its sprite registry.
#include <memory>
#include <string>

namespace zeph {

class MeshRegistry;
class SpriteRegistry;

class GlRenderer {
public:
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
    // The interface's sprites, by the images' sprite ids; the game registers their shapes here.
    SpriteRegistry& sprites();

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace zeph
