#pragma once
// Delayed calls of behaviour methods by name, on game time. A call is never merged with another:
// scheduling the same name every frame queues one call per frame. Calls scheduled during a frame's
// call phase run in a later frame at the earliest.
#include "platform/core/Behaviour.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zeph {

class DelayedCalls {
public:
    void schedule(Behaviour& b, int method, double due, float period);
    // Runs every call due at `now`, in due order (ties in scheduling order).
    void runDue(double now);
    void clear();
    std::size_t pendingCount() const { return heap_.size(); }

private:
    struct Entry {
        double due;
        std::uint64_t seq;
        Behaviour* target;
        std::weak_ptr<char> alive;
        int method;
        std::uint32_t generation;
        float period; // < 0: once
    };
    static bool later(const Entry& a, const Entry& b) {
        return a.due > b.due || (a.due == b.due && a.seq > b.seq);
    }
    std::vector<Entry> heap_;
    std::vector<Entry> deferred_; // due, but made during this run: they join the heap afterwards
    std::uint64_t seq_ = 0;
};

} // namespace zeph
