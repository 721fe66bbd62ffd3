#pragma once
// The check that keeps reference lists whole (see RefList.h). In checked builds (without NDEBUG) every
// copy of a behaviour runs under a census: each Ref made or destroyed on this thread meanwhile is noted,
// so the Refs still alive afterwards are exactly the copy's own, held directly, in its structs or in
// its containers. Each of them must be in the copy's reference list, and the list must name nothing else.
#include <cstddef>
#include <string>
#include <vector>

namespace zeph {

class Behaviour;

class RefCensus {
public:
#ifdef NDEBUG
    static constexpr bool enabled = false;
#else
    static constexpr bool enabled = true;
#endif

    // Notes the Refs made and destroyed on this thread from now until audit, or until the census ends.
    RefCensus();
    ~RefCensus();
    RefCensus(const RefCensus&) = delete;
    RefCensus& operator=(const RefCensus&) = delete;

    // Stops noting and compares the Refs made with `copy`'s reference list; `self` and `size` are the
    // copy's whole object, to tell where a Ref sits. One line per fault; empty when the list is whole.
    std::vector<std::string> audit(Behaviour& copy, const void* self, std::size_t size);
    // audit, and on a fault prints the lines and stops the program: a list left short is our own mistake.
    void expectWhole(Behaviour& copy, const void* self, std::size_t size);

    // While one lives, Refs made on this thread are not counted: for Refs a behaviour carries that are not
    // its references, such as those captured by interface listeners, which a copy takes over as they are.
    class Aside {
    public:
        Aside() {
            if (active_) ++active_->aside_;
        }
        ~Aside() {
            if (active_) --active_->aside_;
        }
        Aside(const Aside&) = delete;
        Aside& operator=(const Aside&) = delete;
    };

    // Called by every Ref as it is made and destroyed.
    static void born(const void* ref) {
        if (active_ && active_->aside_ == 0) active_->alive_.push_back(ref);
    }
    static void gone(const void* ref) {
        if (active_) active_->forget(ref);
    }

private:
    void forget(const void* ref);
    void stop();

    static inline thread_local RefCensus* active_ = nullptr;
    RefCensus* outer_ = nullptr;
    bool noting_ = true;
    int aside_ = 0;
    std::vector<const void*> alive_;
};

} // namespace zeph
