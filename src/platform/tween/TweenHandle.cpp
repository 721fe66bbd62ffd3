/*
 * Applies chained settings to a tween by looking up its state by id at each call, so a handle
 * holds no pointer that could go stale. If the lookup gives null, a setter changes nothing and
 * still returns the handle, which keeps the chain going.
 */
#include "platform/tween/TweenHandle.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenSystem.h"

#include <string>

namespace zeph {

TweenState* TweenHandle::state() const {
    if (id_ == 0 || !Engine::exists()) return nullptr;
    // Uses findSystem() and checks for null, so a missing system simply means no state.
    TweenSystem* system = Engine::get().findSystem<TweenSystem>();
    return system ? system->find(id_) : nullptr;
}

TweenHandle& TweenHandle::ease(Ease ease) {
    if (TweenState* s = state()) s->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::ease(std::string_view name) {
    if (auto e = easing::fromName(name)) return ease(*e);
    Log::warning("[Tween] unknown ease \"" + std::string(name) + "\", using linear");
    return ease(Ease::linear);
}

TweenHandle& TweenHandle::delay(float seconds) {
    // Negative values become 0, and so does NaN, because its comparison is false.
    if (TweenState* s = state()) s->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

TweenHandle& TweenHandle::ignoreTimeScale(bool realTime) {
    if (TweenState* s = state()) s->ignoreTimeScale = realTime;
    return *this;
}

TweenHandle& TweenHandle::loopPingPong(int cycles) {
    if (TweenState* s = state()) {
        s->loop = TweenLoop::pingPong;
        s->cycles = cycles;
    }
    return *this;
}

TweenHandle& TweenHandle::loopRepeat(int cycles) {
    if (TweenState* s = state()) {
        s->loop = TweenLoop::repeat;
        s->cycles = cycles;
    }
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> callback) {
    if (TweenState* s = state()) s->onComplete = std::move(callback);
    return *this;
}

bool TweenHandle::isActive() const {
    TweenState* s = state();
    // A state that has lost its target no longer counts as active.
    return s && s->target;
}

void TweenHandle::cancel() const {
    // Sets only the flag; the state is not removed and onComplete is not called here.
    if (TweenState* s = state()) s->ended = true;
}

} // namespace zeph
