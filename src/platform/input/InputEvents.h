#pragma once
// The raw events a backend feeds into the input system. Events are queued in order and take effect
// when the frame's input is read; positions are screen pixels with the origin at the bottom-left.
#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

namespace zeph {

class InputEvents {
public:
    virtual ~InputEvents() = default;

    // Fingers by id. A finger is down from fingerDown to fingerUp (or fingerCancelled).
    virtual void fingerDown(int id, Vec2 position) = 0;
    virtual void fingerMoved(int id, Vec2 position) = 0;
    virtual void fingerUp(int id, Vec2 position) = 0;
    virtual void fingerCancelled(int id) = 0;
    virtual void keyEvent(KeyCode key, bool down) = 0;
    virtual void mouseMoved(Vec2 position) = 0;
    // Button 0 left, 1 right, 2 middle.
    virtual void mouseButtonEvent(int button, bool down) = 0;
    // Pixels; sizes below 1 are ignored.
    virtual void screenResized(int width, int height) = 0;
};

} // namespace zeph
