#pragma once
// The desktop's input backend: SDL's events as the game's raw input.
// - The mouse: its position and buttons (the input system makes the held left button a finger).
// - Touch screens: each SDL finger is a touch while it is down. Its id is the lowest id from 0 that no
//   other finger down holds (SDL's own ids can be any 64-bit number); positions, which SDL gives as
//   fractions of the window from the top-left, become pixels from the bottom-left.
// - Keys the game knows (see KeyCode.h); key repeats are not new presses. Escape is the back key.
// - Window size changes, in drawable pixels. The first frame reports the size the window opened with.
// - Closing the window (or the desktop's quit) sets quitRequested().
// Mouse positions are scaled from window units to drawable pixels, so a high-density screen hits what it
// shows.
#include "platform/input/InputBackend.h"
#include "platform/input/KeyCode.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

union SDL_Event;

namespace zeph {

class SdlInput : public InputBackend {
public:
    // The window's size in window units and in drawable pixels.
    SdlInput(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    // Polls every waiting SDL event into `events`.
    void beginFrame(InputEvents& events) override;
    // The same, for a caller that drives the game's input otherwise and only keeps the window alive.
    void poll(InputEvents& events);
    // One SDL event as the game's raw events.
    void translate(const SDL_Event& event, InputEvents& events);

    bool quitRequested() const { return quit_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // Fingers down now.
    std::size_t fingersDown() const { return fingers_.size(); }

    // The game's key for an SDL key code; empty for keys the game does not use.
    static std::optional<KeyCode> keyFromSdl(std::int32_t sdlKey);

private:
    Vec2 mousePixels(int x, int y) const;
    Vec2 touchPixels(float x, float y) const;
    // The game id of an SDL finger; a new one takes the lowest free id.
    int fingerId(std::int64_t touch, std::int64_t finger, bool allocate);

    int windowWidth_;
    int windowHeight_;
    int pixelWidth_;
    int pixelHeight_;
    bool sizeReported_ = false;
    bool quit_ = false;
    std::map<std::pair<std::int64_t, std::int64_t>, int> fingers_; // (device, finger) -> game id
};

} // namespace zeph
