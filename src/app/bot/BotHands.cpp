/*
 * Turns the bot's wishes into raw touches for three fingers and remembers which are down and
 * where, because a lift has to be sent at the finger's last position. The button finger gets at
 * most one tap or press per frame. Look drags give way to the other two, and using the stick lifts
 * the look finger first.
 */
#include "app/bot/BotHands.h"

#include "platform/input/ScriptedInput.h"
#include "platform/input/Touch.h"

#include <cmath>

namespace zeph {

void BotHands::beginFrame() {
    buttonEventNow_ = false;
    if (tapUp_) {
        input_.touch(buttonFinger, TouchPhase::ended, buttonAt_);
        tapUp_ = false;
        buttonDown_ = false;
        // The lift counts as this frame's button event, so a tap in frame 1 comes up in frame 2
        // and the next can start in frame 3.
        buttonEventNow_ = true;
    }
}

bool BotHands::tap(Vec2 at) {
    if (!press(at)) return false;
    tapUp_ = true;
    return true;
}

bool BotHands::press(Vec2 at) {
    if (buttonDown_ || buttonEventNow_) return false;
    input_.touch(buttonFinger, TouchPhase::began, at);
    buttonDown_ = true;
    buttonEventNow_ = true;
    buttonAt_ = at;
    return true;
}

void BotHands::release() {
    // A tap's lift belongs to beginFrame().
    if (!buttonDown_ || tapUp_) return;
    input_.touch(buttonFinger, TouchPhase::ended, buttonAt_);
    buttonDown_ = false;
    buttonEventNow_ = true;
}

Vec2 BotHands::look(Vec2 pixels) {
    if (buttonDown_ || buttonEventNow_ || stickDown_) return Vec2(0.0f);
    const Vec2 anchor = lookAnchor();
    if (!lookDown_) {
        input_.touch(lookFinger, TouchPhase::began, anchor);
        lookDown_ = true;
        lookAt_ = anchor;
        return Vec2(0.0f);
    }
    const Vec2 next = lookAt_ + pixels;
    // Near the edge of its room the finger is lifted; it goes down at the anchor again next time.
    if (std::abs(next.x - anchor.x) > screen_.x * 0.3f || std::abs(next.y - anchor.y) > screen_.y * 0.35f) {
        liftLook();
        return Vec2(0.0f);
    }
    input_.touch(lookFinger, TouchPhase::moved, next);
    lookAt_ = next;
    return pixels;
}

void BotHands::liftLook() {
    if (!lookDown_) return;
    input_.touch(lookFinger, TouchPhase::ended, lookAt_);
    lookDown_ = false;
}

void BotHands::stick(Vec2 centre, Vec2 push) {
    liftLook();
    const Vec2 at = centre + push;
    if (!stickDown_) {
        // The first call only lands on the centre; `push` takes effect from the next call.
        input_.touch(stickFinger, TouchPhase::began, centre);
        stickDown_ = true;
        stickAt_ = centre;
        return;
    }
    if (at != stickAt_) input_.touch(stickFinger, TouchPhase::moved, at);
    stickAt_ = at;
}

void BotHands::liftStick() {
    if (!stickDown_) return;
    input_.touch(stickFinger, TouchPhase::ended, stickAt_);
    stickDown_ = false;
}

} // namespace zeph
