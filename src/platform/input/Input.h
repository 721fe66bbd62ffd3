#pragma once
// Input: this frame's touches, keys, mouse, axes and screen size, read by game code through the static
// read-outs (Input::touchCount(), Input::keyDown(KeyCode::space), Input::getAxis("Horizontal")).
//
// A backend (InputBackend) feeds raw events; the system applies them in phase 1 of the frame and turns
// them into the frame's state:
// - A finger that went down is `began` in that frame, then `moved` in each frame its position changed,
//   `stationary` otherwise, and `ended` (or `cancelled`) in the frame it lifts; it is gone the frame after.
//   deltaPosition is the change since the previous frame (zero when it began). Touches are listed in the
//   order their fingers went down.
// - Each finger, key and the mouse changes state at most once a frame, so that no press is lost: a finger
//   that goes down and up between two frames is `began` in one frame and `ended` in the next, and a key
//   pressed and released between two frames is down in one frame and up in the next. The later events
//   wait for the next frame, in order.
// - Mouse as finger (on by default): while the left button is held the mouse is also a touch with
//   finger id `mouseFingerId`, so the interface reacts to the mouse as it does to a finger.
// - Touches as mouse (on by default): while no mouse button is held, the first real finger drives the
//   mouse position and left button, as phones report them; a finger made from the mouse never does.
// - Axes "Horizontal" (right/left arrows, D/A) and "Vertical" (up/down arrows, W/S) move toward their raw
//   value (-1, 0 or 1) at 3 units per real second, snapping to 0 first when the direction reverses;
//   getAxisRaw has no smoothing. They use real time, so keys still respond while the game is paused.
// - Buttons: "Fire1" (left mouse button or left ctrl), "Jump" (space).
// - The screen is 1280x720 pixels until the backend reports another size.
#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/input/InputBackend.h"
#include "platform/input/InputEvents.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/KeyCode.h"
#include "platform/input/RawInputEvent.h"
#include "platform/input/Touch.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zeph {

class Input : public EngineSystem, public InputEvents {
public:
    static constexpr SystemOrder order = SystemOrder::input;
    // Finger id of the touch made from the mouse; real fingers have ids of 0 and up.
    static constexpr int mouseFingerId = -1;
    static constexpr int mouseButtonCount = 3;
    // Axis smoothing, units per second toward the raw value and back to 0.
    static constexpr float axisSensitivity = 3.0f;
    static constexpr int defaultScreenWidth = 1280;
    static constexpr int defaultScreenHeight = 720;

    Input() = default;
    ~Input() override;

    // The engine's input system, made on first use.
    static Input& get();

    // ---- read-outs of this frame ----
    static int touchCount();
    // The touch at `index` (0 .. touchCount() - 1) in this frame's list.
    static Touch touch(int index);
    static const std::vector<Touch>& touches();

    static bool key(KeyCode key);     // held
    static bool keyDown(KeyCode key); // went down this frame
    static bool keyUp(KeyCode key);   // went up this frame
    // The device's back key (Escape on a desktop) went down this frame.
    static bool backKey();

    static Vec2 mousePosition();
    static bool mouseButton(int button);
    static bool mouseButtonDown(int button);
    static bool mouseButtonUp(int button);

    // "Horizontal" or "Vertical", -1..1; 0 (and a logged error, once) for any other name.
    static float getAxis(std::string_view name);
    static float getAxisRaw(std::string_view name);
    // "Fire1" or "Jump"; false (and a logged error, once) for any other name.
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);

    static int screenWidth();
    static int screenHeight();
    static Vec2 screenSize();

    // ---- settings ----
    // The backend that feeds events each frame; the system owns it. nullptr removes it.
    InputBackend* setBackend(std::unique_ptr<InputBackend> backend);
    InputBackend* backend() const { return backend_.get(); }
    // Hears every frame's new raw events (see InputRecorder); nullptr for none. Not owned.
    void setRecorder(InputRecorder* recorder) { recorder_ = recorder; }
    void setMouseAsFinger(bool on) { mouseAsFinger_ = on; }
    bool mouseAsFinger() const { return mouseAsFinger_; }
    void setTouchesAsMouse(bool on) { touchesAsMouse_ = on; }
    bool touchesAsMouse() const { return touchesAsMouse_; }
    // With multi-touch off, a finger that goes down while another is down is ignored.
    void setMultiTouchEnabled(bool on) { multiTouch_ = on; }
    bool multiTouchEnabled() const { return multiTouch_; }

    // ---- raw events (InputEvents), applied at the next readInput ----
    void fingerDown(int id, Vec2 position) override;
    void fingerMoved(int id, Vec2 position) override;
    void fingerUp(int id, Vec2 position) override;
    void fingerCancelled(int id) override;
    void keyEvent(KeyCode key, bool down) override;
    void mouseMoved(Vec2 position) override;
    void mouseButtonEvent(int button, bool down) override;
    void screenResized(int width, int height) override;

    // Phase 1: takes the backend's events and builds this frame's state.
    void readInput() override;

private:
    using EventKind = RawInputEvent::Kind;
    using RawEvent = RawInputEvent;
    struct Finger {
        int id;
        Vec2 position;
        Vec2 previous; // position at the end of the previous frame
        bool began = false;
        bool ended = false;
        bool cancelled = false;
    };
    enum Axis { horizontal, vertical, axisCount };
    enum Button { fire1, jump, buttonCount };

    void beginFrame();
    void applyEvents();
    // False when the event would change its finger, key or button a second time this frame.
    bool apply(const RawEvent& e);
    bool applyFingerDown(int id, Vec2 position);
    void applyFingerMove(int id, Vec2 position);
    bool applyFingerUp(int id, Vec2 position, bool cancelled);
    bool applyMouseButton(int button, bool down);
    void buildTouches();
    void updateMouse();
    void updateAxesAndButtons(float realDt);
    Finger* finger(int id);
    float axisRaw(Axis axis) const;
    static long long channelOf(const RawEvent& e);
    static int axisIndex(std::string_view name);
    static int buttonIndex(std::string_view name);
    void reportUnknown(std::string_view what, std::string_view name);
    // The index of a named axis or button; -1 (and a report) when there is none.
    int knownAxis(std::string_view name);
    int knownButton(std::string_view name);

    std::unique_ptr<InputBackend> backend_;
    InputRecorder* recorder_ = nullptr;
    std::size_t heldOver_ = 0; // leading events of pending_ kept from the frame before (already recorded)
    bool mouseAsFinger_ = true;
    bool touchesAsMouse_ = true;
    bool multiTouch_ = true;

    std::vector<RawEvent> pending_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;

    std::array<bool, keyCodeCount> keys_{};
    std::array<bool, keyCodeCount> keysBefore_{};
    std::array<bool, keyCodeCount> keyChanged_{};

    Vec2 rawMousePosition_{0.0f};
    std::array<bool, mouseButtonCount> rawMouse_{};
    std::array<bool, mouseButtonCount> mouseChanged_{};
    Vec2 mousePosition_{0.0f};
    std::array<bool, mouseButtonCount> mouse_{};
    std::array<bool, mouseButtonCount> mouseBefore_{};

    std::array<float, axisCount> axes_{};
    std::array<bool, buttonCount> buttons_{};
    std::array<bool, buttonCount> buttonsBefore_{};

    int screenWidth_ = defaultScreenWidth;
    int screenHeight_ = defaultScreenHeight;

    std::set<std::string, std::less<>> reported_; // unknown axis and button names already logged
};

} // namespace zeph
