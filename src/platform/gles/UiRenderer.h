#pragma once
// Draws the interface of the running scene over the world: every active canvas in sort order, its images
// (sprite, colour, fill amount, alpha of the canvas groups above them) and texts (DejaVu Sans through
// stb_truetype), batched into few draw calls. An image's sprite is drawn as the shape its sprite registry
// gives it; a picture sprite is uploaded into a texture of its own once per version and that texture is freed
// when the id stops being a picture or the renderer goes. Needs a current OpenGL ES 3.0 context.
#include <memory>
#include <string>

namespace zeph {

class SpriteRegistry;

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Compiles the programs and builds the font atlas from the TrueType file `fontPath`; false (with a log
    // line) when that fails.
    bool init(const std::string& fontPath);
    // The interface for a screen of `width` x `height` pixels (origin bottom-left).
    // Draws into the bound framebuffer and sets the viewport to it; depth test and face culling are off
    // while it draws and are left as they were.
    void draw(int width, int height);
    // The sprites it can draw, by the images' sprite ids; the game registers their shapes here.
    SpriteRegistry& sprites();
    // Draw calls the last draw() made: one per run of elements that share a texture.
    int drawCalls() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace zeph
