#pragma once
// A small event: handlers subscribe and are told when it is raised.
//
// A subscription may be bound to an owner (a behaviour, a scene object, any tracked object): it ends by
// itself when the owner goes, so a handler never runs for a destroyed owner. During a raise, a handler that
// is removed (by an earlier handler, or because its owner went) is not called; handlers added take effect
// from the next raise. Main thread only.
#include "platform/core/Trackable.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace zeph {

template <class... Args> class Notifier {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;

    Notifier() = default;
    // A copy (a template copy of an interface element) has the subscriptions in force, sharing their
    // handlers, and is not being raised whatever the original is doing.
    Notifier(const Notifier& other) : last_(other.last_) { copyLive(other); }
    Notifier& operator=(const Notifier& other) {
        if (this == &other) return *this;
        for (auto& e : handlers_)
            e.removed = true;
        compact();
        copyLive(other);
        last_ = std::max(last_, other.last_);
        return *this;
    }

    Token subscribe(Handler h) { return add(std::move(h), {}, false); }
    // Ends when `owner` is destroyed.
    Token subscribe(const Trackable& owner, Handler h) { return add(std::move(h), owner.lifeToken(), true); }
    void unsubscribe(Token t) {
        for (auto& e : handlers_)
            if (e.token == t) e.removed = true;
        compact();
    }
    void clear() {
        for (auto& e : handlers_)
            e.removed = true;
        compact();
    }
    bool empty() const { return size() == 0; }
    // Subscriptions in force.
    int size() const {
        int n = 0;
        for (auto& e : handlers_)
            n += e.live() ? 1 : 0;
        return n;
    }

    void raise(Args... args) {
        {
            Raising walk(raising_);
            // Only the handlers present now; each is tested again just before its call.
            const std::size_t n = handlers_.size();
            for (std::size_t i = 0; i < n; ++i) {
                if (!handlers_[i].live()) continue;
                // Held here: the list may grow (and move) while the handler runs.
                std::shared_ptr<Handler> h = handlers_[i].handler;
                (*h)(args...);
            }
        }
        compact();
    }

private:
    struct Entry {
        Token token;
        std::shared_ptr<Handler> handler;
        std::weak_ptr<char> owner;
        bool bound;
        bool removed = false;
        bool live() const { return !removed && !(bound && owner.expired()); }
    };

    struct Raising {
        int& depth;
        explicit Raising(int& d) : depth(d) { ++depth; }
        ~Raising() { --depth; }
    };

    void copyLive(const Notifier& other) {
        for (auto& e : other.handlers_)
            if (e.live()) handlers_.push_back(e);
    }

    Token add(Handler h, std::weak_ptr<char> owner, bool bound) {
        compact();
        handlers_.push_back({++last_, std::make_shared<Handler>(std::move(h)), std::move(owner), bound});
        return last_;
    }
    // Removed and orphaned entries leave the list, but never while a raise walks it.
    void compact() {
        if (raising_ == 0) std::erase_if(handlers_, [](const Entry& e) { return !e.live(); });
    }

    std::vector<Entry> handlers_;
    Token last_ = 0;
    int raising_ = 0;
};

} // namespace zeph
