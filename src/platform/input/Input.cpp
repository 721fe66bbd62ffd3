/*
 * Turns a queue of raw input events into one consistent state per frame. The event methods only
 * append to pending_, and nothing the read-outs return changes until readInput() runs. That call
 * saves the previous state, lets the backend queue its events, applies what it can, and then
 * derives touches, mouse, and axes and buttons in that order, because each step reads the one
 * before. An event that would change the same thing twice in a frame goes back to pending_. The
 * down and up read-outs compare the current arrays with the copies saved at the start of the
 * frame.
 */
#include "platform/input/Input.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cassert>

namespace zeph {

Input::~Input() = default;

Input& Input::get() {
    return Engine::get().system<Input>();
}

// ---- read-outs ----

int Input::touchCount() {
    return static_cast<int>(get().touches_.size());
}

Touch Input::touch(int index) {
    const auto& list = get().touches_;
    assert(index >= 0 && index < static_cast<int>(list.size()) && "touch index out of range");
    // With NDEBUG the assert vanishes, and a bad index then yields a default Touch instead of a
    // read past the list.
    if (index < 0 || index >= static_cast<int>(list.size())) return Touch{};
    return list[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    return get().touches_;
}

bool Input::key(KeyCode k) {
    return get().keys_[static_cast<std::size_t>(k)];
}

bool Input::keyDown(KeyCode k) {
    const Input& in = get();
    auto i = static_cast<std::size_t>(k);
    // True for one frame only: beginFrame() copies keys_ to keysBefore_, so a key still held next
    // frame is set in both.
    return in.keys_[i] && !in.keysBefore_[i];
}

bool Input::keyUp(KeyCode k) {
    const Input& in = get();
    auto i = static_cast<std::size_t>(k);
    return !in.keys_[i] && in.keysBefore_[i];
}

bool Input::backKey() {
    return keyDown(KeyCode::escape);
}

Vec2 Input::mousePosition() {
    return get().mousePosition_;
}

bool Input::mouseButton(int button) {
    if (button < 0 || button >= mouseButtonCount) return false;
    return get().mouse_[static_cast<std::size_t>(button)];
}

bool Input::mouseButtonDown(int button) {
    if (button < 0 || button >= mouseButtonCount) return false;
    const Input& in = get();
    auto b = static_cast<std::size_t>(button);
    return in.mouse_[b] && !in.mouseBefore_[b];
}

bool Input::mouseButtonUp(int button) {
    if (button < 0 || button >= mouseButtonCount) return false;
    const Input& in = get();
    auto b = static_cast<std::size_t>(button);
    return !in.mouse_[b] && in.mouseBefore_[b];
}

int Input::axisIndex(std::string_view name) {
    if (name == "Horizontal") return horizontal;
    if (name == "Vertical") return vertical;
    return -1;
}

int Input::buttonIndex(std::string_view name) {
    if (name == "Fire1") return fire1;
    if (name == "Jump") return jump;
    return -1;
}

void Input::reportUnknown(std::string_view what, std::string_view name) {
    // Axes and buttons share this set, so a name asked for as both is logged only the first time.
    // Without it a read-out polled each frame would flood the log.
    if (reported_.find(name) != reported_.end()) return;
    reported_.emplace(name);
    Log::error("Input: no " + std::string(what) + " named \"" + std::string(name) + "\"");
}

int Input::knownAxis(std::string_view name) {
    int a = axisIndex(name);
    if (a < 0) reportUnknown("axis", name);
    return a;
}

int Input::knownButton(std::string_view name) {
    int b = buttonIndex(name);
    if (b < 0) reportUnknown("button", name);
    return b;
}

float Input::getAxis(std::string_view name) {
    Input& in = get();
    int a = in.knownAxis(name);
    return a < 0 ? 0.0f : in.axes_[static_cast<std::size_t>(a)];
}

float Input::getAxisRaw(std::string_view name) {
    Input& in = get();
    int a = in.knownAxis(name);
    // Computed from keys_ on the spot, so neither the smoothing nor the elapsed time affects it.
    return a < 0 ? 0.0f : in.axisRaw(static_cast<Axis>(a));
}

bool Input::getButton(std::string_view name) {
    Input& in = get();
    int b = in.knownButton(name);
    return b >= 0 && in.buttons_[static_cast<std::size_t>(b)];
}

bool Input::getButtonDown(std::string_view name) {
    Input& in = get();
    int b = in.knownButton(name);
    if (b < 0) return false;
    auto i = static_cast<std::size_t>(b);
    return in.buttons_[i] && !in.buttonsBefore_[i];
}

bool Input::getButtonUp(std::string_view name) {
    Input& in = get();
    int b = in.knownButton(name);
    if (b < 0) return false;
    auto i = static_cast<std::size_t>(b);
    return !in.buttons_[i] && in.buttonsBefore_[i];
}

int Input::screenWidth() {
    return get().screenWidth_;
}

int Input::screenHeight() {
    return get().screenHeight_;
}

Vec2 Input::screenSize() {
    const Input& in = get();
    return {static_cast<float>(in.screenWidth_), static_cast<float>(in.screenHeight_)};
}

// ---- settings ----

InputBackend* Input::setBackend(std::unique_ptr<InputBackend> backend) {
    // The previous backend is destroyed here, so pointers to it from an earlier call become
    // invalid.
    backend_ = std::move(backend);
    return backend_.get();
}

// ---- raw events ----

void Input::fingerDown(int id, Vec2 position) {
    pending_.push_back({EventKind::fingerDown, id, true, position});
}

void Input::fingerMoved(int id, Vec2 position) {
    pending_.push_back({EventKind::fingerMoved, id, false, position});
}

void Input::fingerUp(int id, Vec2 position) {
    pending_.push_back({EventKind::fingerUp, id, false, position});
}

void Input::fingerCancelled(int id) {
    pending_.push_back({EventKind::fingerCancelled, id, false, {}});
}

void Input::keyEvent(KeyCode key, bool down) {
    pending_.push_back({EventKind::key, static_cast<int>(key), down, {}});
}

void Input::mouseMoved(Vec2 position) {
    pending_.push_back({EventKind::mouseMoved, 0, false, position});
}

void Input::mouseButtonEvent(int button, bool down) {
    // Dropped before queuing, because applyMouseButton() indexes its arrays with the button
    // unchecked.
    if (button < 0 || button >= mouseButtonCount) return;
    pending_.push_back({EventKind::mouseButton, button, down, {}});
}

void Input::screenResized(int width, int height) {
    // The width travels in the id field; apply() reads it back from there.
    pending_.push_back({EventKind::screen, width, false, {}, height});
}

// ---- the frame ----

void Input::readInput() {
    beginFrame();
    // The backend appends behind the events held over from the last frame, so older events are
    // still applied first.
    if (backend_) backend_->beginFrame(*this);
    if (recorder_) {
        // Skips the held-over events, which the recorder heard in the frame they arrived: with 2
        // held over and 3 new, it gets the last 3. This must run before applyEvents() empties the
        // queue.
        const auto fresh =
            pending_.begin() + static_cast<std::ptrdiff_t>(std::min(heldOver_, pending_.size()));
        recorder_->frameRead(std::vector<RawEvent>(fresh, pending_.end()), Engine::get().unscaledDeltaTime());
    }
    applyEvents();
    // Only refused events are left in pending_ now, so its size is the number to skip next frame.
    heldOver_ = pending_.size();
    buildTouches();
    updateMouse();
    updateAxesAndButtons(Engine::get().unscaledDeltaTime());
}

void Input::beginFrame() {
    // Lifted fingers stay through the frame they lift in, so that buildTouches() can report them,
    // and are removed at the start of the next.
    std::erase_if(fingers_, [](const Finger& f) { return f.ended || f.cancelled; });
    for (auto& f : fingers_) {
        f.previous = f.position;
        f.began = false;
    }
    keysBefore_ = keys_;
    keyChanged_ = {};
    mouseChanged_ = {};
    // Copies the derived mouse_, not rawMouse_, so a press that comes from a touch also gives
    // button down and up.
    mouseBefore_ = mouse_;
    buttonsBefore_ = buttons_;
    // The switch was turned off while the mouse was a finger: that touch ends as cancelled.
    if (!mouseAsFinger_)
        if (Finger* f = finger(mouseFingerId)) f->cancelled = true;
}

// Gives events that must keep their order among themselves the same number. Finger ids take the
// low 32 bits, keys start at 1 << 32 (key 5 gives 4294967301), and the mouse has one channel above
// both.
long long Input::channelOf(const RawEvent& e) {
    switch (e.kind) {
    case EventKind::fingerDown:
    case EventKind::fingerMoved:
    case EventKind::fingerUp:
    case EventKind::fingerCancelled:
        // Going through unsigned keeps a negative id from becoming a negative channel, which
        // applyEvents() treats as one that never waits.
        return static_cast<long long>(static_cast<unsigned int>(e.id));
    case EventKind::key:
        return (1LL << 32) + e.id;
    case EventKind::mouseMoved:
    case EventKind::mouseButton:
        // Moves and buttons share a channel because a button event has no position of its own: a
        // move that overtook a waiting press would shift where it lands.
        return 2LL << 32;
    case EventKind::screen:
        return -1;
    }
    return -1;
}

// Applies events in order and requeues those that must wait. If finger 0 goes down, up and down
// again within one frame, the first down applies and the other two wait. The next frame applies
// the up but refuses the second down, which begins a new touch in the third.
void Input::applyEvents() {
    std::vector<RawEvent> events;
    events.swap(pending_);
    std::vector<long long> held; // channels whose remaining events wait for the next frame
    for (const RawEvent& e : events) {
        long long channel = channelOf(e);
        // Once one event of a channel is refused, its later ones wait too, even if they could
        // apply now; otherwise they would overtake it.
        bool waiting = channel >= 0 && std::find(held.begin(), held.end(), channel) != held.end();
        if (waiting || !apply(e)) {
            if (!waiting) held.push_back(channel);
            pending_.push_back(e);
        }
    }
}

bool Input::apply(const RawEvent& e) {
    switch (e.kind) {
    case EventKind::fingerDown:
        return applyFingerDown(e.id, e.position);
    case EventKind::fingerMoved:
        applyFingerMove(e.id, e.position);
        return true;
    case EventKind::fingerUp:
        return applyFingerUp(e.id, e.position, false);
    case EventKind::fingerCancelled:
        return applyFingerUp(e.id, {}, true);
    case EventKind::key: {
        auto k = static_cast<std::size_t>(e.id);
        if (keys_[k] == e.down) return true; // a repeat
        // Refusing the second change leaves it queued; beginFrame() clears the flag, so it applies
        // next frame.
        if (keyChanged_[k]) return false;
        keys_[k] = e.down;
        keyChanged_[k] = true;
        return true;
    }
    case EventKind::mouseMoved:
        rawMousePosition_ = e.position;
        if (mouseAsFinger_ && rawMouse_[0]) applyFingerMove(mouseFingerId, e.position);
        return true;
    case EventKind::mouseButton:
        return applyMouseButton(e.id, e.down);
    case EventKind::screen:
        // A zero or negative size is consumed without effect, and the last valid size stays.
        if (e.id >= 1 && e.height >= 1) {
            screenWidth_ = e.id;
            screenHeight_ = e.height;
        }
        return true;
    }
    return true;
}

Input::Finger* Input::finger(int id) {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

bool Input::applyFingerDown(int id, Vec2 position) {
    if (Finger* f = finger(id)) {
        if (f->ended || f->cancelled) return false; // lifted this frame: it goes down again next frame
        f->position = position;                     // already down: take it as a move
        return true;
    }
    // The ignored finger gets no entry, so its later moves and lift find nothing and are consumed
    // harmlessly.
    if (!multiTouch_)
        for (const auto& f : fingers_)
            if (!f.ended && !f.cancelled) return true; // ignored
    // Appending keeps fingers_ in the order they went down, which updateMouse() relies on to pick
    // the first one.
    fingers_.push_back({id, position, position, true});
    return true;
}

void Input::applyFingerMove(int id, Vec2 position) {
    Finger* f = finger(id);
    if (f && !f->ended && !f->cancelled) f->position = position;
}

bool Input::applyFingerUp(int id, Vec2 position, bool cancelled) {
    Finger* f = finger(id);
    if (!f || f->ended || f->cancelled) return true; // not down: nothing to lift
    if (f->began) return false;                      // down this frame: it lifts next frame
    // A cancel event carries no position, so the finger keeps its last known one.
    if (cancelled)
        f->cancelled = true;
    else {
        f->position = position;
        f->ended = true;
    }
    return true;
}

bool Input::applyMouseButton(int button, bool down) {
    auto b = static_cast<std::size_t>(button);
    if (rawMouse_[b] == down) return true;
    if (mouseChanged_[b]) return false;
    if (button == 0 && mouseAsFinger_) {
        bool applied = down ? applyFingerDown(mouseFingerId, rawMousePosition_)
                            : applyFingerUp(mouseFingerId, rawMousePosition_, false);
        // Returning before rawMouse_ is written keeps button and touch in step: the whole event is
        // tried again next frame.
        if (!applied) return false;
    }
    rawMouse_[b] = down;
    mouseChanged_[b] = true;
    return true;
}

void Input::buildTouches() {
    touches_.clear();
    for (const auto& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        // A finger that lands at x 100 and slides to 110 in the same frame is reported as began at
        // 110 with no delta, though previous still holds 100.
        t.deltaPosition = f.began ? Vec2(0.0f) : f.position - f.previous;
        // The order of these tests matters: a finger that moved and lifted in one frame reports
        // ended, and its last movement shows only in deltaPosition.
        if (f.began)
            t.phase = TouchPhase::began;
        else if (f.cancelled)
            t.phase = TouchPhase::cancelled;
        else if (f.ended)
            t.phase = TouchPhase::ended;
        else if (f.position != f.previous)
            t.phase = TouchPhase::moved;
        else
            t.phase = TouchPhase::stationary;
        touches_.push_back(t);
    }
}

void Input::updateMouse() {
    const Touch* primary = nullptr;
    for (const auto& t : touches_)
        if (t.fingerId != mouseFingerId) {
            primary = &t;
            break;
        }
    // Tests rawMouse_ because mouse_ may still hold last frame's press made from a touch, which
    // would look like a real button.
    bool realHeld = std::any_of(rawMouse_.begin(), rawMouse_.end(), [](bool b) { return b; });
    if (touchesAsMouse_ && primary && !realHeld) {
        // The mouse stays where the finger was when it lifts.
        rawMousePosition_ = primary->position;
        mousePosition_ = primary->position;
        mouse_ = {};
        // Released in the same frame the touch ends or is cancelled, so mouseButtonUp() is true in
        // that frame.
        mouse_[0] = primary->phase != TouchPhase::ended && primary->phase != TouchPhase::cancelled;
    } else {
        mousePosition_ = rawMousePosition_;
        mouse_ = rawMouse_;
    }
}

float Input::axisRaw(Axis axis) const {
    auto held = [this](KeyCode k) { return keys_[static_cast<std::size_t>(k)]; };
    float positive = 0.0f, negative = 0.0f;
    if (axis == horizontal) {
        positive = held(KeyCode::rightArrow) || held(KeyCode::d) ? 1.0f : 0.0f;
        negative = held(KeyCode::leftArrow) || held(KeyCode::a) ? 1.0f : 0.0f;
    } else {
        positive = held(KeyCode::upArrow) || held(KeyCode::w) ? 1.0f : 0.0f;
        negative = held(KeyCode::downArrow) || held(KeyCode::s) ? 1.0f : 0.0f;
    }
    // Opposite keys held together cancel out to 0.
    return positive - negative;
}

void Input::updateAxesAndButtons(float realDt) {
    for (int a = 0; a < axisCount; ++a) {
        float target = axisRaw(static_cast<Axis>(a));
        float& value = axes_[static_cast<std::size_t>(a)];
        // With value at 0.4 and the target now -1, the product is negative, so value restarts at 0
        // and a 1/60 s frame takes it to -0.05. Releasing the keys gives a target of 0 and a
        // product of 0, so the axis eases back instead of snapping.
        if (target * value < 0.0f) value = 0.0f; // reversing: start again from the centre
        value = math::moveTowards(value, target, axisSensitivity * realDt);
    }
    // Reads the mouse_ that updateMouse() has just built, so a touch acting as the mouse presses
    // this button too.
    buttons_[fire1] = mouse_[0] || keys_[static_cast<std::size_t>(KeyCode::leftCtrl)];
    buttons_[jump] = keys_[static_cast<std::size_t>(KeyCode::space)];
}

} // namespace zeph
