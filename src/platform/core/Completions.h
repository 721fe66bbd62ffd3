#pragma once
// Completions: work handed back to the main thread, by worker threads and by answers that come frames
// later (web requests, ads, cloud operations). Each completion is bound to an owner, a behaviour or any
// other tracked object; the engine runs it on the main thread in the completions phase of a frame, guarded
// like every callback, or drops it quietly when its owner has gone by then.
//
// A worker never touches the owner or the engine: it posts through a Poster made on the main thread, which
// holds only weak references to the queue and to the owner's life token.
#include "platform/core/Trackable.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zeph {

class Completions : public std::enable_shared_from_this<Completions> {
public:
    struct Entry {
        const Trackable* owner = nullptr; // read on the main thread only, once `token` shows it alive
        std::weak_ptr<char> token;
        std::function<void()> run;
    };

    // Posts to one owner from any thread. It may outlive the owner and the engine: posts are then dropped.
    class Poster {
    public:
        Poster() = default;
        // Safe from any thread.
        void post(std::function<void()> completion) const;
        // Whether the owner and the queue still exist (an answer may still go stale before it is run).
        bool alive() const { return !token_.expired() && !queue_.expired(); }

    private:
        friend class Completions;
        std::weak_ptr<Completions> queue_;
        const Trackable* owner_ = nullptr;
        std::weak_ptr<char> token_;
    };

    // Main thread: a poster for `owner`.
    Poster posterFor(const Trackable& owner);
    // Any thread.
    void push(Entry entry);
    // Main thread: moves everything posted so far into `out`, which must be empty; what is posted meanwhile
    // waits for the next call.
    void takeAll(std::vector<Entry>& out);
    std::size_t pendingCount() const;
    // Posts are dropped from now on, and what waits is discarded.
    void close();

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::atomic<bool> waiting_{false};
    bool closed_ = false;
};

} // namespace zeph
