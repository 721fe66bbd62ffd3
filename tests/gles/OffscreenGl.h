#pragma once
// An OpenGL ES 3.0 context on SDL's offscreen driver for the renderer tests: a hidden window, opened once per
// test suite and closed after it. `window` and `context` stay null when no context can be made (the tests
// then fail with SDL's reason).
#include <SDL2/SDL.h>

namespace zeph::test {

// The interface font the renderer tests draw with: Debian's DejaVu Sans (fonts-dejavu-core), where the
// package puts it. The game finds its font at run time; these tests only need one that loads.
inline const char* testFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

struct OffscreenGl {
    static inline SDL_Window* window = nullptr;
    static inline SDL_GLContext context = nullptr;

    static void open(int width, int height, const char* title) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
    }

    static void close() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        context = nullptr;
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

} // namespace zeph::test
