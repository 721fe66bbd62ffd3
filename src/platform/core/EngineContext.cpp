#include "platform/core/EngineContext.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>

namespace zeph {

EngineContext::~EngineContext() {
    // The last one put in place may use those before it, so it goes first. A service that asks for another
    // while it ends no longer finds itself; one made on the way ends too.
    for (;;) {
        auto last = std::max_element(slots_.begin(), slots_.end(),
                                     [](const Held& a, const Held& b) { return a.placed < b.placed; });
        if (last == slots_.end() || !last->service) break;
        const Held h = *last;
        *last = Held{};
        h.end(h.service);
    }
}

EngineContext& EngineContext::current() {
    return Engine::get().context();
}

std::size_t EngineContext::nextSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

std::size_t EngineContext::size() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Held& h) { return h.service != nullptr; }));
}

void EngineContext::replace(std::size_t slot, void* service, void (*end)(void*)) {
    if (slot >= slots_.size()) slots_.resize(slot + 1);
    const Held old = slots_[slot];
    slots_[slot] = service ? Held{service, end, ++lastPlaced_} : Held{};
    if (old.service) old.end(old.service);
}

} // namespace zeph
