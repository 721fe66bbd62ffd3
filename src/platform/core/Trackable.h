#pragma once
// Tracked references. A scene object or behaviour that another keeps across frames is held through a
// Ref, which reads as empty once its target has been destroyed. Copies of a trackable are new targets.
// A behaviour names the Refs it holds in its reference list (RefList.h); in checked builds every Ref
// reports its making and its end to the census that checks those lists (RefCensus.h).
#include "platform/core/RefCensus.h"

#include <memory>

namespace zeph {

class Trackable {
public:
    Trackable() : token_(std::make_shared<char>(0)) {}
    Trackable(const Trackable&) : token_(std::make_shared<char>(0)) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() = default;

    std::weak_ptr<char> lifeToken() const { return token_; }
    bool isAlive() const { return token_ != nullptr; }

protected:
    // Every Ref to this target reads empty from now on.
    void invalidate() { token_.reset(); }

private:
    std::shared_ptr<char> token_;
};

template <class T> class Ref {
public:
    Ref() { born(); }
    Ref(std::nullptr_t) { born(); }
    Ref(T* target) {
        born();
        reset(target);
    }
    Ref(T& target) {
        born();
        reset(&target);
    }
    template <class U> Ref(const Ref<U>& other) {
        born();
        reset(other.get());
    }
    Ref(const Ref& other) : ptr_(other.ptr_), token_(other.token_) { born(); }
    // The source reads empty afterwards.
    Ref(Ref&& other) noexcept : ptr_(other.ptr_), token_(std::move(other.token_)) { born(); }
    Ref& operator=(const Ref&) = default;
    Ref& operator=(Ref&&) noexcept = default;
    ~Ref() {
        if constexpr (RefCensus::enabled) RefCensus::gone(this);
    }

    void reset(T* target = nullptr) {
        ptr_ = target;
        token_ = target ? static_cast<const Trackable*>(target)->lifeToken() : std::weak_ptr<char>();
    }
    Ref& operator=(T* target) {
        reset(target);
        return *this;
    }

    T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    void born() {
        if constexpr (RefCensus::enabled) RefCensus::born(this);
    }

    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

} // namespace zeph
