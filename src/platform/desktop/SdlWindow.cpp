#include "platform/desktop/SdlWindow.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/gles/LeakCheckedLibraries.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace zeph {

namespace {
double nowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}
} // namespace

SdlWindow::~SdlWindow() {
    close();
}

bool SdlWindow::open(const Settings& settings) {
    close();
    error_.clear();
    // Touches arrive as touches; SDL's own mouse events made from them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!(asked && *asked) && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        error_ = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("no display: ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    // With no display SDL falls back on its offscreen driver by itself: a window nobody sees. That counts as
    // no display, unless the offscreen driver was asked for (tests, screenshots).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        error_ = "no display: only SDL's " + driver + " video driver is available";
        close();
        return false;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings.width > 0 ? settings.width : defaultWidth,
                               settings.height > 0 ? settings.height : defaultHeight, flags);
    if (!window_) {
        error_ = std::string("no window: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error_ = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        close();
        return false;
    }
    LeakCheckedLibraries::keepLoaded();
    if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
        error_ = std::string("the OpenGL ES context cannot be made current: ") + SDL_GetError();
        close();
        return false;
    }
    // A context that is not ES 3.0 or later cannot run the game's shaders.
    if (!epoxy_is_desktop_gl() && epoxy_gl_version() >= 30) {
        if (const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION))) glVersion_ = v;
        if (const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
            glVersion_ += std::string(", ") + r;
    } else {
        error_ =
            "no OpenGL ES 3.0 context (the driver gave version " + std::to_string(epoxy_gl_version()) + ")";
        close();
        return false;
    }
    uncapped_ = settings.uncapped;
    if (uncapped_)
        SDL_GL_SetSwapInterval(0);
    else
        vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    lastPresent_ = -1.0;
    return true;
}

void SdlWindow::close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted_ = false;
    vsync_ = false;
}

int SdlWindow::width() const {
    int w = 0;
    if (window_) SDL_GetWindowSize(window_, &w, nullptr);
    return w;
}

int SdlWindow::height() const {
    int h = 0;
    if (window_) SDL_GetWindowSize(window_, nullptr, &h);
    return h;
}

int SdlWindow::pixelWidth() const {
    int w = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, nullptr);
    return w;
}

int SdlWindow::pixelHeight() const {
    int h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, nullptr, &h);
    return h;
}

void SdlWindow::present() {
    if (!window_) return;
    // A software rasterizer may queue several frames' drawing and do it at once, so that some frames seem
    // free and others cost three; measured frames are finished here, each its own cost.
    if (uncapped_) glFinish();
    SDL_GL_SwapWindow(window_);
    applyKeepScreenOn();
    if (uncapped_) return;
    const double interval = 1.0 / frameRateCap;
    double now = nowSeconds();
    if (lastPresent_ >= 0.0) {
        double wait = lastPresent_ + interval - now;
        // SDL_Delay sleeps whole milliseconds and may overshoot by one; spin out the last one.
        if (wait > 0.002) SDL_Delay(static_cast<Uint32>((wait - 0.001) * 1000.0));
        while (nowSeconds() < lastPresent_ + interval) {
        }
        now = nowSeconds();
    }
    lastPresent_ = now;
}

// The device's keep-screen-on flag decides whether the desktop's screen saver may start while we run.
void SdlWindow::applyKeepScreenOn() {
    if (!Engine::exists()) return;
    const int wanted = Device::keepScreenOn() ? 1 : 0;
    if (wanted == screenKeptOn_) return;
    screenKeptOn_ = wanted;
    if (wanted)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

bool SdlWindow::setClipboardText(const std::string& text) {
    if (!window_) return false;
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    Log::warning(std::string("[SdlWindow] the clipboard took no text: ") + SDL_GetError());
    return false;
}

} // namespace zeph
