#include "platform/core/DelayedCalls.h"

#include "platform/core/Engine.h"

#include <algorithm>

namespace zeph {

void DelayedCalls::schedule(Behaviour& b, int method, double due, float period) {
    Behaviour::CallSlot& slot = b.slot(method);
    ++slot.pending;
    heap_.push_back({due, ++seq_, &b, b.lifeToken(), method, slot.generation, period});
    std::push_heap(heap_.begin(), heap_.end(), later);
}

void DelayedCalls::runDue(double now) {
    // Calls scheduled from here on carry a later sequence number and wait for the next frame.
    const std::uint64_t limit = seq_;
    while (!heap_.empty() && heap_.front().due <= now) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        Entry e = std::move(heap_.back());
        heap_.pop_back();
        if (e.seq > limit) {
            // Put it back after the old ones have run.
            deferred_.push_back(std::move(e));
            continue;
        }
        if (e.alive.expired()) continue;
        Behaviour& b = *e.target;
        Behaviour::CallSlot& slot = b.slot(e.method);
        if (slot.generation != e.generation) continue; // cancelled
        if (e.period >= 0.0f) {
            // A repeating call stays pending: schedule the next one before running this one, so that the
            // method may cancel itself.
            e.due += std::max(e.period, 1e-4f);
            e.seq = ++seq_;
            deferred_.push_back(e);
        } else {
            --slot.pending;
        }
        Engine::get().guarded(b, b.methods_[e.method].name.c_str(), [&] { b.methods_[e.method].call(b); });
    }
    for (auto& e : deferred_) {
        heap_.push_back(std::move(e));
        std::push_heap(heap_.begin(), heap_.end(), later);
    }
    deferred_.clear();
}

void DelayedCalls::clear() {
    heap_.clear();
    deferred_.clear();
}

} // namespace zeph
