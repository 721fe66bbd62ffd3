/*
 * Turns SDL events into the game's raw input calls. poll drains SDL's queue and passes each event
 * to translate, which looks up keys, scales positions and keeps the table of fingers that are
 * down. Positions are scaled with the stored window and drawable sizes, which a size event
 * replaces, so events have to be translated in the order they arrived. A quit or window close only
 * sets a flag; the caller has to read it and stop.
 */
#include "platform/desktop/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <set>

namespace zeph {

// No size may be below 1: mousePixels and the resize code divide by the window's size.
SdlInput::SdlInput(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight)
    : windowWidth_(std::max(windowWidth, 1)), windowHeight_(std::max(windowHeight, 1)),
      pixelWidth_(std::max(pixelWidth, 1)), pixelHeight_(std::max(pixelHeight, 1)) {}

void SdlInput::beginFrame(InputEvents& events) {
    poll(events);
}

void SdlInput::poll(InputEvents& events) {
    // Comes before the check for SDL's event system, so the size is reported once even when no
    // event can be polled.
    if (!sizeReported_) {
        events.screenResized(pixelWidth_, pixelHeight_);
        sizeReported_ = true;
    }
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        translate(e, events);
}

// Letters and digits are mapped by their distance from the first one, so 'd' becomes KeyCode::a +
// 3; this needs KeyCode to list them without gaps and in SDL's order.
std::optional<KeyCode> SdlInput::keyFromSdl(std::int32_t key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::a) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::alpha0) + (key - SDLK_0));
    switch (key) {
    case SDLK_UP:
        return KeyCode::upArrow;
    case SDLK_DOWN:
        return KeyCode::downArrow;
    case SDLK_LEFT:
        return KeyCode::leftArrow;
    case SDLK_RIGHT:
        return KeyCode::rightArrow;
    case SDLK_SPACE:
        return KeyCode::space;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: // a phone's back key, as SDL reports it
        return KeyCode::escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::returnKey;
    case SDLK_LSHIFT:
        return KeyCode::leftShift;
    case SDLK_LCTRL:
        return KeyCode::leftCtrl;
    default:
        return std::nullopt;
    }
}

// SDL counts y from the top, the game from the bottom. With a 1280x720 window and 2560x1440
// pixels, (100, 50) scales to (200, 100) and comes out as (200, 1340).
Vec2 SdlInput::mousePixels(int x, int y) const {
    float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
    float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
    return {static_cast<float>(x) * sx, static_cast<float>(pixelHeight_) - static_cast<float>(y) * sy};
}

Vec2 SdlInput::touchPixels(float x, float y) const {
    return {x * static_cast<float>(pixelWidth_), (1.0f - y) * static_cast<float>(pixelHeight_)};
}

// Answers -1 for an unknown finger unless `allocate` is set, which only a finger going down does.
// If 0, 1 and 2 are held and 1 lifts, the next finger gets 1.
int SdlInput::fingerId(std::int64_t touch, std::int64_t finger, bool allocate) {
    auto key = std::make_pair(touch, finger);
    if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    std::set<int> used;
    for (const auto& [k, id] : fingers_)
        used.insert(id);
    int id = 0;
    while (used.count(id))
        ++id;
    fingers_[key] = id;
    return id;
}

void SdlInput::translate(const SDL_Event& e, InputEvents& events) {
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            quit_ = true;
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.data1 > 0 &&
                   e.window.data2 > 0) {
            // Keep the density the window had: pixels per window unit do not change with its size.
            float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
            // Both ratios must be taken before the sizes below are overwritten. 2560 pixels over
            // 1280 units give 2, so a new width of 1000 units is first estimated at 2000 pixels.
            float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
            windowWidth_ = e.window.data1;
            windowHeight_ = e.window.data2;
            pixelWidth_ = std::max(1, static_cast<int>(static_cast<float>(windowWidth_) * sx + 0.5f));
            pixelHeight_ = std::max(1, static_cast<int>(static_cast<float>(windowHeight_) * sy + 0.5f));
            // SDL's own drawable size replaces the estimate, which stands when the window is not
            // found or reports no size.
            if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID)) {
                int pw = 0, ph = 0;
                SDL_GL_GetDrawableSize(w, &pw, &ph);
                if (pw > 0 && ph > 0) {
                    pixelWidth_ = pw;
                    pixelHeight_ = ph;
                }
            }
            events.screenResized(pixelWidth_, pixelHeight_);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat) break;
        if (auto key = keyFromSdl(e.key.keysym.sym)) events.keyEvent(*key, e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break; // a finger, which arrives as a touch
        events.mouseMoved(mousePixels(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                     : e.button.button == SDL_BUTTON_RIGHT  ? 1
                     : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                            : -1;
        if (button < 0) break;
        // The press lands where the button went down, even when no motion event came first.
        events.mouseMoved(mousePixels(e.button.x, e.button.y));
        events.mouseButtonEvent(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_FINGERDOWN: {
        if (fingerId(e.tfinger.touchId, e.tfinger.fingerId, false) >= 0) break; // already down
        int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, true);
        events.fingerDown(id, touchPixels(e.tfinger.x, e.tfinger.y));
        break;
    }
    case SDL_FINGERMOTION: {
        int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, false);
        // A finger whose press was not seen has no id, and its motion is dropped.
        if (id >= 0) events.fingerMoved(id, touchPixels(e.tfinger.x, e.tfinger.y));
        break;
    }
    case SDL_FINGERUP: {
        int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, false);
        if (id < 0) break;
        events.fingerUp(id, touchPixels(e.tfinger.x, e.tfinger.y));
        // Erased only after the lift is reported; from here on the id is free for the next finger.
        fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
        break;
    }
    default:
        break;
    }
}

} // namespace zeph
