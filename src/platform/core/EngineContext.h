#pragma once
// The platform services an engine owns besides its frame systems: the preference store, the audio
// listener, the device and haptics. Each area reaches its own through the current engine's context
// (PreferenceStore::global(), AudioListener::volume(), Device::dataDir(), Haptics::play() are read-outs of
// it), so a new engine starts with fresh services and nothing is left over from the one before.
//
// The context holds one service per type. The areas above the core put theirs in place with set() or have
// it made on first use with get(); the core knows none of their types. A service that is replaced, or the
// context's end, ends it; at the end the last one put in place goes first. Main thread only, like the
// engine.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace zeph {

class EngineContext {
public:
    EngineContext() = default;
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The context of the engine that runs now (Engine::get().context()).
    static EngineContext& current();

    // The service of type T, or nullptr when none is in place.
    template <class T> T* find() const {
        const std::size_t slot = slotOf<T>();
        return slot < slots_.size() ? static_cast<T*>(slots_[slot].service) : nullptr;
    }
    // The service of type T; when none is in place, `make()` (returning std::unique_ptr<T>) makes it.
    template <class T, class Make> T& get(Make&& make) {
        if (T* service = find<T>()) return *service;
        std::unique_ptr<T> made = std::forward<Make>(make)();
        T& ref = *made;
        set(std::move(made));
        return ref;
    }
    // Puts `service` in place of the one of its type, which ends after the new one is in place; nullptr
    // leaves none (the next get() makes a fresh one).
    template <class T> T* set(std::unique_ptr<T> service) {
        void (*end)(void*) = [](void* p) { delete static_cast<T*>(p); };
        T* raw = service.release();
        replace(slotOf<T>(), raw, end);
        return raw;
    }
    // Number of services in place.
    std::size_t size() const;

private:
    struct Held {
        void* service = nullptr;
        void (*end)(void*) = nullptr;
        std::uint64_t placed = 0; // when it was put in place, for the order of the end
    };

    // Each service type has one slot, numbered on its first use.
    static std::size_t nextSlot();
    template <class T> static std::size_t slotOf() {
        static const std::size_t slot = nextSlot();
        return slot;
    }
    void replace(std::size_t slot, void* service, void (*end)(void*));

    std::vector<Held> slots_;
    std::uint64_t lastPlaced_ = 0;
};

} // namespace zeph
