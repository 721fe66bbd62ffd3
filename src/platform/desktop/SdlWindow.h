#pragma once
// The game's window: an SDL2 window (1280x720 and resizable by default, or the desktop's full screen) with
// an OpenGL ES 3.0 context made current on the calling thread. Frames are presented with vsync when the
// driver offers it, and a frame limiter holds the rate at 60 frames a second at most either way (a
// driver that accepts vsync may still not wait, as off-screen ones do). An uncapped window has neither, and
// finishes each frame's drawing before it shows it, so that the time between frames is what each one costs.
#include <string>

struct SDL_Window;

namespace zeph {

class SdlWindow {
public:
    static constexpr int defaultWidth = 1280;
    static constexpr int defaultHeight = 720;
    static constexpr double frameRateCap = 60.0;

    struct Settings {
        int width = defaultWidth;
        int height = defaultHeight;
        bool fullscreen = false;
        bool uncapped = false; // no vsync, no frame rate cap
        std::string title = "Zephrallo";
    };

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Starts SDL's video, opens the window and its context; false with the reason in error() when there is
    // no display or no OpenGL ES 3.0 context.
    bool open(const Settings& settings);
    bool isOpen() const { return window_ != nullptr; }
    const std::string& error() const { return error_; }

    // Window size in screen units and the drawable size in pixels (larger on high-density screens).
    int width() const;
    int height() const;
    int pixelWidth() const;
    int pixelHeight() const;
    bool vsync() const { return vsync_; }
    // "OpenGL ES 3.2 Mesa ..., llvmpipe ..." as the driver reports it.
    const std::string& glVersion() const { return glVersion_; }

    // Shows the drawn frame, then waits out the rest of the frame rate cap's interval.
    void present();

    SDL_Window* handle() const { return window_; }

    // Puts `text` on the desktop's clipboard; false when SDL refused it (the reason is logged).
    bool setClipboardText(const std::string& text);

private:
    void close();
    void applyKeepScreenOn();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
    bool vsync_ = false;
    bool uncapped_ = false;
    double lastPresent_ = -1.0; // seconds on SDL's performance counter
    int screenKeptOn_ = -1;     // the keep-screen-on state last applied; -1 before the first frame
    std::string error_;
    std::string glVersion_;
};

} // namespace zeph
