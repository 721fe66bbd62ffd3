/*
 * Resolves bound method names to indices into methods_, and uses those indices to schedule,
 * cancel, query or run calls. Scheduling, guarded running and routines are handed to the engine
 * reached through owner_, so those calls need the behaviour attached to an object first.
 * Per-method call state sits in slots_, parallel to methods_.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include "platform/core/TypeName.h"

#include <typeinfo>

namespace zeph {

// The copy starts without owner, lifecycle flags or call slots, so it inherits no pending calls.
// Copied bindings still work because each takes its target as an argument.
Behaviour::Behaviour(const Behaviour& other)
    : Trackable(other), enabled_(other.enabled_), methods_(other.methods_) {}

Behaviour::~Behaviour() = default;

Transform& Behaviour::transform() const {
    return owner_->transform();
}

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // While detached or under an object that isn't live, only the flag changes; the engine isn't
    // told.
    if (!owner_ || !owner_->live_) return;
    owner_->engine().enabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->live_;
}

std::string Behaviour::className() const {
    return readableTypeName(typeid(*this));
}

int Behaviour::methodIndex(std::string_view name) const {
    for (std::size_t i = 0; i < methods_.size(); ++i)
        if (methods_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Grows slots_ on demand, which can invalidate references from earlier calls; `method` must be a
// valid index.
Behaviour::CallSlot& Behaviour::slot(int method) {
    if (slots_.size() < methods_.size()) slots_.resize(methods_.size());
    return slots_[static_cast<std::size_t>(method)];
}

void Behaviour::callLater(std::string_view method, float delay) {
    int m = methodIndex(method);
    if (m < 0) {
        Log::error(className() + " has no method " + std::string(method) + " to call later");
        return;
    }
    Engine& e = owner_->engine();
    e.delayedCalls().schedule(*this, m, e.time() + delay, -1.0f);
}

void Behaviour::callRepeating(std::string_view method, float delay, float period) {
    int m = methodIndex(method);
    if (m < 0) {
        Log::error(className() + " has no method " + std::string(method) + " to call repeating");
        return;
    }
    Engine& e = owner_->engine();
    // A negative period marks a one-shot call, as callLater passes -1, so -2 becomes 0 here and
    // still repeats.
    e.delayedCalls().schedule(*this, m, e.time() + delay, period < 0.0f ? 0.0f : period);
}

void Behaviour::cancelCalls(std::string_view method) {
    int m = methodIndex(method);
    if (m < 0) return;
    CallSlot& s = slot(m);
    ++s.generation;
    s.pending = 0;
}

void Behaviour::cancelAllCalls() {
    for (std::size_t i = 0; i < methods_.size(); ++i)
        cancelCalls(methods_[i].name);
}

bool Behaviour::hasPendingCall(std::string_view method) const {
    int m = methodIndex(method);
    // An index past slots_ has never had a slot, so nothing is pending.
    if (m < 0 || static_cast<std::size_t>(m) >= slots_.size()) return false;
    return slots_[static_cast<std::size_t>(m)].pending > 0;
}

bool Behaviour::invoke(std::string_view method) {
    int m = methodIndex(method);
    if (m < 0) return false;
    owner_->engine().guarded(*this, methods_[m].name.c_str(), [&] { methods_[m].call(*this); });
    // True means the name was found, not that the method succeeded.
    return true;
}

void Behaviour::startRoutine(Routine routine) {
    owner_->engine().startRoutine(*this, std::move(routine));
}

void Behaviour::stopAllRoutines() {
    owner_->engine().stopRoutines(*this);
}

} // namespace zeph
