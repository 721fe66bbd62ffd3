#include "platform/tween/TweenSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace zeph {

namespace {

// Frame times are summed in double; this absorbs the rounding of 1/60-second steps.
constexpr double timeEpsilon = 1e-6;

// The turn from `a` to `b` the short way round, in (-180, 180].
float shortestTurn(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// Tween callbacks go through the engine's one guard: an exception is logged with the tween's object.
template <class F> bool guardedCall(const TweenState& s, const char* what, F&& f) {
    return Engine::get().guarded("Tween", what, s.target.get(), f);
}

Vec3 mix(const Vec3& a, const Vec3& b, float t) {
    // a(1 - t) + bt lands exactly on a at 0 and on b at 1.
    return a * (1.0f - t) + b * t;
}

} // namespace

TweenSystem::TweenSystem() {
    running_.reserve(64);
    added_.reserve(32);
}

TweenSystem& TweenSystem::get() {
    return Engine::get().system<TweenSystem>();
}

TweenId TweenSystem::add(TweenState state) {
    state.id = ++lastId_;
    state.startFrame = Engine::get().frameCount();
    state.delay = std::max(state.delay, 0.0f);
    state.duration = std::max(state.duration, 0.0f);
    added_.push_back(std::move(state));
    return lastId_;
}

TweenState* TweenSystem::find(TweenId id) {
    if (id == 0) return nullptr;
    for (auto* list : {&added_, &running_})
        for (auto& s : *list)
            if (s.id == id && !s.ended) return &s;
    return nullptr;
}

void TweenSystem::cancel(TweenId id) {
    if (TweenState* s = find(id)) s->ended = true;
}

void TweenSystem::cancel(const SceneObject& object) {
    for (auto* list : {&added_, &running_})
        for (auto& s : *list)
            if (s.target.get() == &object) s.ended = true;
}

bool TweenSystem::isTweening(const SceneObject& object) const {
    for (const auto* list : {&added_, &running_})
        for (const auto& s : *list)
            if (!s.ended && s.target.get() == &object) return true;
    return false;
}

std::size_t TweenSystem::activeCount() const {
    std::size_t n = 0;
    for (const auto* list : {&added_, &running_})
        for (const auto& s : *list)
            if (!s.ended && s.target) ++n;
    return n;
}

void TweenSystem::afterCalls(float dt, float realDt) {
    for (auto& s : added_)
        running_.push_back(std::move(s));
    added_.clear();
    const long frame = Engine::get().frameCount();
    // Callbacks may start tweens (they go to added_) or end them (a flag): running_ keeps its shape here.
    for (std::size_t i = 0; i < running_.size(); ++i) {
        TweenState& s = running_[i];
        if (s.ended || s.startFrame >= frame) continue;
        advance(s, s.ignoreTimeScale ? realDt : dt);
    }
    std::erase_if(running_, [](const TweenState& s) { return s.ended; });
}

void TweenSystem::advance(TweenState& s, double seconds) {
    SceneObject* object = s.target.get();
    if (!object) {
        s.ended = true; // its object was destroyed: end without a word
        return;
    }
    if (!s.begun) {
        s.waited += seconds;
        if (s.waited + timeEpsilon < s.delay) return;
        seconds = std::max(0.0, s.waited - s.delay);
        begin(s, *object);
    }
    if (s.duration <= 0.0f) {
        // Nothing to loop over: a zero-length tween jumps to its end.
        write(s, *object, 1.0f);
        finish(s);
        return;
    }
    s.elapsed += seconds;
    const double duration = s.duration;
    if (s.elapsed + timeEpsilon < duration) {
        const float r = static_cast<float>(s.elapsed / duration);
        write(s, *object, s.forward ? r : 1.0f - r);
        return;
    }
    if (s.loop == TweenLoop::once) {
        write(s, *object, 1.0f);
        finish(s);
        return;
    }
    // One or more legs ended this step (more than one when a leg is shorter than the frame).
    const long legs = static_cast<long>(std::floor((s.elapsed + timeEpsilon) / duration));
    s.elapsed = std::max(0.0, s.elapsed - static_cast<double>(legs) * duration);
    s.legs += legs;
    const bool pingPong = s.loop == TweenLoop::pingPong;
    if (pingPong && legs % 2 != 0) s.forward = !s.forward;
    if (s.cycles > 0 && s.legs >= (pingPong ? 2L * s.cycles : static_cast<long>(s.cycles))) {
        write(s, *object, pingPong ? 0.0f : 1.0f);
        finish(s);
        return;
    }
    const float r = static_cast<float>(s.elapsed / duration);
    write(s, *object, s.forward ? r : 1.0f - r);
}

void TweenSystem::begin(TweenState& s, SceneObject& object) {
    s.begun = true;
    if (s.fromGiven) return;
    Transform& t = object.transform();
    switch (s.kind) {
    case TweenKind::move:
        s.from = s.space == Space::world ? t.position() : t.localPosition();
        break;
    case TweenKind::scale:
        s.from = t.localScale();
        if (s.relative) s.to = s.from * s.to;
        break;
    case TweenKind::punchScale:
        s.from = t.localScale();
        break;
    case TweenKind::rotate: {
        // Each angle turns the short way; the start is restated so that the end is exactly the target.
        const Vec3 now = s.space == Space::world ? t.eulerAngles() : t.localEulerAngles();
        for (int i = 0; i < 3; ++i)
            s.from[i] = s.to[i] - shortestTurn(now[i], s.to[i]);
        break;
    }
    case TweenKind::value:
        break;
    }
}

void TweenSystem::write(TweenState& s, SceneObject& object, float r) {
    const float e = easing::evaluate(s.ease, r);
    Transform& t = object.transform();
    switch (s.kind) {
    case TweenKind::move:
        if (s.space == Space::world)
            t.setPosition(mix(s.from, s.to, e));
        else
            t.setLocalPosition(mix(s.from, s.to, e));
        break;
    case TweenKind::scale:
        t.setLocalScale(mix(s.from, s.to, e));
        break;
    case TweenKind::punchScale:
        t.setLocalScale(s.from + s.to * easing::punch(e, s.vibrato, s.elasticity));
        break;
    case TweenKind::rotate:
        if (s.space == Space::world)
            t.setEulerAngles(mix(s.from, s.to, e));
        else
            t.setLocalEulerAngles(mix(s.from, s.to, e));
        break;
    case TweenKind::value:
        if (s.onUpdate) {
            const float v = s.from.x * (1.0f - e) + s.to.x * e;
            if (!guardedCall(s, "onUpdate", [&] { s.onUpdate(v); })) s.ended = true;
        }
        break;
    }
}

void TweenSystem::finish(TweenState& s) {
    if (s.ended) return; // an update callback failed or cancelled it
    s.ended = true;
    if (!s.onComplete) return;
    // Moved out first: the callback may start tweens or touch this one's handle.
    auto done = std::move(s.onComplete);
    s.onComplete = nullptr;
    guardedCall(s, "onComplete", done);
}

} // namespace zeph
