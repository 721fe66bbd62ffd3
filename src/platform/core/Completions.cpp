/*
 * Carries callbacks from any thread to the main one. A Poster locks its weak queue pointer and
 * pushes an entry under the mutex; takeAll() hands the whole batch over by swapping lists. close()
 * empties the list and makes every later push a no-op.
 */
#include "platform/core/Completions.h"

#include <utility>

namespace zeph {

void Completions::Poster::post(std::function<void()> completion) const {
    if (!completion || token_.expired()) return;
    auto queue = queue_.lock();
    if (!queue) return;
    queue->push({owner_, token_, std::move(completion)});
}

Completions::Poster Completions::posterFor(const Trackable& owner) {
    Poster p;
    p.queue_ = weak_from_this();
    p.owner_ = &owner;
    p.token_ = owner.lifeToken();
    return p;
}

void Completions::push(Entry entry) {
    if (!entry.run) return;
    std::lock_guard lock(mutex_);
    if (closed_) return;
    entries_.push_back(std::move(entry));
    waiting_.store(true, std::memory_order_release);
}

void Completions::takeAll(std::vector<Entry>& out) {
    // The flag spares the lock when nothing waits. A push that races with this read is not lost:
    // its entry is taken by the next call.
    if (!waiting_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(mutex_);
    // Swapping keeps both lists' storage: a steady stream of completions allocates nothing.
    out.swap(entries_);
    waiting_.store(false, std::memory_order_relaxed);
}

std::size_t Completions::pendingCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void Completions::close() {
    std::vector<Entry> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(entries_);
        waiting_.store(false, std::memory_order_relaxed);
    }
    // The completions' captures go outside the lock.
}

} // namespace zeph
