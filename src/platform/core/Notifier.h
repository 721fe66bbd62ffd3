#pragma once
// A small event: handlers subscribe and are told when it is raised.
#include <functional>
#include <vector>

namespace zeph {

template <class... Args> class Notifier {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;

    Token subscribe(Handler h) {
        handlers_.push_back({++last_, std::move(h)});
        return last_;
    }
    void unsubscribe(Token t) {
        std::erase_if(handlers_, [t](const Entry& e) { return e.token == t; });
    }
    void clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }
    int size() const { return static_cast<int>(handlers_.size()); }

    // Handlers added or removed while raising take effect from the next raise.
    void raise(Args... args) {
        auto copy = handlers_;
        for (auto& e : copy)
            e.handler(args...);
    }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    Token last_ = 0;
};

} // namespace zeph
