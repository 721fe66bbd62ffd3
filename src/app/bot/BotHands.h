#pragma once
// The bot's fingers on the touch screen, fed to the engine's input backend as raw touches: one finger for
// buttons (a tap is down in one frame and up in the next), one for the look drags on the right part of the
// screen, one for the movement stick. Everything asked for during a frame is queued for the next frame
// the engine runs.
//
// The look camera turns by every finger's movement scaled by how many fingers are down, so a look drag
// moves only in frames where the look finger is the only one on the glass; look() says how far it really
// moved.
#include "platform/core/Math.h"

namespace zeph {

class ScriptedInput;

class BotHands {
public:
    static constexpr int buttonFinger = 0;
    static constexpr int lookFinger = 1;
    static constexpr int stickFinger = 2;

    BotHands(ScriptedInput& input, Vec2 screen) : input_(input), screen_(screen) {}

    // Call once at the start of each bot frame: lifts the finger of last frame's tap.
    void beginFrame();

    // A tap at `at` (pixels): down now, up the next frame. False while the button finger is busy.
    bool tap(Vec2 at);
    bool press(Vec2 at);
    void release();
    bool buttonDown() const { return buttonDown_; }

    // Drags the look finger by `pixels` (x right, y up) this frame; returns the movement made, zero when it
    // cannot move now (another finger is on the glass, or the finger is being put down again).
    Vec2 look(Vec2 pixels);
    void liftLook();

    // Holds the stick finger on the stick at `centre`, pushed by `push` pixels (y up is forward).
    void stick(Vec2 centre, Vec2 push);
    void liftStick();
    bool stickDown() const { return stickDown_; }

    // The point where look drags start: right of the middle, clear of every button.
    Vec2 lookAnchor() const { return {screen_.x * 0.6f, screen_.y * 0.55f}; }

private:
    ScriptedInput& input_;
    Vec2 screen_;
    bool buttonDown_ = false, tapUp_ = false, buttonEventNow_ = false;
    Vec2 buttonAt_{0.0f};
    bool lookDown_ = false;
    Vec2 lookAt_{0.0f};
    bool stickDown_ = false;
    Vec2 stickAt_{0.0f};
};

} // namespace zeph
