#pragma once
// The scripted backend: a test or a scenario queues raw events, and each frame takes the events queued
// for it. Events queued before the first nextFrame() go to the next frame read; each nextFrame() starts
// the queue of the frame after.
//
//   auto& script = ScriptedInput::install();
//   script.touch(0, TouchPhase::began, {100, 200}).nextFrame().touch(0, TouchPhase::ended, {100, 200});
//   engine.runFrames(2);
#include "platform/core/Math.h"
#include "platform/input/InputBackend.h"
#include "platform/input/KeyCode.h"
#include "platform/input/RawInputEvent.h"
#include "platform/input/Touch.h"

#include <cstddef>

#include <deque>
#include <string_view>
#include <vector>

namespace zeph {

class ScriptedInput : public InputBackend {
public:
    // Makes a new scripted backend the source of the engine's input system and returns it. It replaces
    // (and destroys) the backend that was there.
    static ScriptedInput& install();

    // A finger: began puts it down, moved moves it, ended lifts it, cancelled cancels it; stationary
    // queues nothing (a finger that does not move is stationary by itself).
    ScriptedInput& touch(int fingerId, TouchPhase phase, Vec2 position);
    // A finger down now and up in the frame after, at the same place.
    ScriptedInput& tap(int fingerId, Vec2 position);
    ScriptedInput& key(KeyCode key, bool down);
    // A key by script name (see KeyCode.h); false, logged and nothing queued for an unknown name.
    bool key(std::string_view name, bool down);
    ScriptedInput& mouseMove(Vec2 position);
    ScriptedInput& mouseButton(int button, bool down);
    ScriptedInput& screenSize(int width, int height);
    // Later events go to the frame after.
    ScriptedInput& nextFrame();

    // No event waits.
    bool idle() const;
    void clear() { frames_.clear(); }

    void beginFrame(InputEvents& events) override;

private:
    using Kind = RawInputEvent::Kind;
    using Event = RawInputEvent;
    std::vector<Event>& last();

    std::deque<std::vector<Event>> frames_;
};

} // namespace zeph
