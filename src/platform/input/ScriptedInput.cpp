/*
 * Keeps a queue of frames, each a list of raw events, that a script fills at the back and the
 * input system drains from the front. The queueing calls append to the newest list, and
 * nextFrame() opens another behind it. Each beginFrame() removes one list and replays it in order,
 * so an empty list stands for a frame without input.
 */
#include "platform/input/ScriptedInput.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <memory>
#include <string>

namespace zeph {

ScriptedInput& ScriptedInput::install() {
    auto backend = std::make_unique<ScriptedInput>();
    // Taken before the move, which leaves the unique_ptr null; the object itself stays where it is
    // on the heap.
    ScriptedInput& ref = *backend;
    Input::get().setBackend(std::move(backend));
    return ref;
}

std::vector<ScriptedInput::Event>& ScriptedInput::last() {
    if (frames_.empty()) frames_.emplace_back();
    return frames_.back();
}

ScriptedInput& ScriptedInput::touch(int fingerId, TouchPhase phase, Vec2 position) {
    switch (phase) {
    case TouchPhase::began:
        last().push_back({Kind::fingerDown, fingerId, true, position});
        break;
    case TouchPhase::moved:
        last().push_back({Kind::fingerMoved, fingerId, false, position});
        break;
    case TouchPhase::stationary:
        break;
    case TouchPhase::ended:
        last().push_back({Kind::fingerUp, fingerId, false, position});
        break;
    case TouchPhase::cancelled:
        last().push_back({Kind::fingerCancelled, fingerId, false, position});
        break;
    }
    return *this;
}

ScriptedInput& ScriptedInput::tap(int fingerId, Vec2 position) {
    return touch(fingerId, TouchPhase::began, position)
        .nextFrame()
        .touch(fingerId, TouchPhase::ended, position);
}

ScriptedInput& ScriptedInput::key(KeyCode key, bool down) {
    last().push_back({Kind::key, static_cast<int>(key), down});
    return *this;
}

bool ScriptedInput::key(std::string_view name, bool down) {
    auto code = keyCodeFromName(name);
    if (!code) {
        Log::error("ScriptedInput: unknown key \"" + std::string(name) + "\"");
        return false;
    }
    key(*code, down);
    return true;
}

ScriptedInput& ScriptedInput::mouseMove(Vec2 position) {
    last().push_back({Kind::mouseMoved, 0, false, position});
    return *this;
}

ScriptedInput& ScriptedInput::mouseButton(int button, bool down) {
    last().push_back({Kind::mouseButton, button, down});
    return *this;
}

ScriptedInput& ScriptedInput::screenSize(int width, int height) {
    last().push_back({Kind::screen, width, false, {}, height});
    return *this;
}

ScriptedInput& ScriptedInput::nextFrame() {
    // Makes sure the current frame exists before the next is added. On an empty queue,
    // emplace_back alone would leave one list, and later events would arrive a frame too early.
    last();
    frames_.emplace_back();
    return *this;
}

bool ScriptedInput::idle() const {
    // Empty frames may still be queued; they do not count as waiting.
    return std::all_of(frames_.begin(), frames_.end(), [](const auto& f) { return f.empty(); });
}

void ScriptedInput::beginFrame(InputEvents& events) {
    if (frames_.empty()) return;
    // Taken off the queue before delivery, so the loop does not depend on frames_ staying
    // unchanged.
    std::vector<Event> now = std::move(frames_.front());
    frames_.pop_front();
    for (const Event& e : now)
        e.deliverTo(events);
}

} // namespace zeph
