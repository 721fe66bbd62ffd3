#pragma once
// A list of listeners on an interface element (a button's onClick, a slider's onValueChanged).
// Listeners are copied with a template copy, as wiring made in a scene is; a listener that must reach
// the copy itself is added to the copy. Refs a listener captures are part of the wiring, not references
// of the element that a copy remaps, so the reference check leaves them out.
#include "platform/core/Notifier.h"
#include "platform/core/RefCensus.h"

#include <functional>

namespace zeph {

template <class... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Token = typename Notifier<Args...>::Token;

    UiEvent() = default;
    UiEvent(const UiEvent& other) : listeners_(wiringOf(other)) {}
    UiEvent& operator=(const UiEvent& other) {
        listeners_ = wiringOf(other);
        return *this;
    }

    Token addListener(Listener listener) { return listeners_.subscribe(std::move(listener)); }
    void removeListener(Token token) { listeners_.unsubscribe(token); }
    void removeAllListeners() { listeners_.clear(); }
    int listenerCount() const { return listeners_.size(); }
    // Listeners added or removed by a listener take effect from the next invoke.
    void invoke(Args... args) { listeners_.raise(args...); }

private:
    static Notifier<Args...> wiringOf(const UiEvent& event) {
        RefCensus::Aside aside;
        return event.listeners_;
    }

    Notifier<Args...> listeners_;
};

} // namespace zeph
