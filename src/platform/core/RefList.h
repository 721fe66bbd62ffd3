#pragma once
// The references a behaviour keeps, listed once.
//
// A behaviour that holds Refs overrides Behaviour::references and names every one of them there: single
// Refs, vectors and arrays of them alike, and those of its base class through the base's list.
//     void references(RefList& refs) override {
//         Selectable::references(refs);
//         refs.remap(fillRect, handleRect, allColliders);
//         refs.clear(alertImg); // made by this behaviour at run time: a copy starts without it
//     }
// remap: a copy of the behaviour's template points the Ref at the copy's counterpart when its target is
//        part of the template, and leaves it on the same target when it is not.
// clear: the reference belongs to the original's run (a pool, an icon, a cache); in a copy a Ref reads
//        empty and a vector of them is emptied.
//
// One list serves every walk over a behaviour's references: the template copy walks it to remap, and
// checked builds (without NDEBUG) walk it to prove it whole each time a behaviour is made or copied.
// That check, RefCensus, notes every Ref made meanwhile; a Ref the behaviour holds that its list does not
// name, or a listed Ref that is not its own, stops the program with the class and where the Ref sits. So
// a field added later and left out fails the first test that builds the behaviour, instead of silently
// pointing a copy at its template. A vector empty when made is checked when a copy carries elements.
// Refs do not register themselves with their behaviour: a Ref does not know its owner, and most Refs
// are locals and temporaries that would pay for it at run time; the list and the census cost nothing in
// release builds.
//
// Behaviours keep Refs, never raw pointers, to the objects and behaviours they use across frames, so the
// list is all a copy has to fix in its references; other run-time state is reset in onCopied().
#include "platform/core/Trackable.h"

#include <array>
#include <cstddef>
#include <vector>

namespace zeph {

class RefList {
public:
    enum class OnCopy { remap, clear };

    template <class... R> void remap(R&... refs) { (add(refs, OnCopy::remap), ...); }
    template <class... R> void clear(R&... refs) { (add(refs, OnCopy::clear), ...); }

    // One listed Ref, its type erased so that a walk needs no template per type.
    class Entry {
    public:
        template <class T>
        Entry(Ref<T>& ref, OnCopy use)
            : ref_(&ref), use_(use), target_(&targetOf<T>), retarget_(&retarget<T>) {}

        const void* address() const { return ref_; }
        OnCopy use() const { return use_; }
        // What the Ref points at, or nullptr when it reads empty.
        Trackable* target() const { return target_(ref_); }
        // Points the Ref at `target`, which must be of the Ref's type (a copy of its target is), or empties
        // it.
        void retarget(Trackable* target) const { retarget_(ref_, target); }

    private:
        template <class T> static Trackable* targetOf(void* ref) { return static_cast<Ref<T>*>(ref)->get(); }
        template <class T> static void retarget(void* ref, Trackable* target) {
            static_cast<Ref<T>*>(ref)->reset(static_cast<T*>(target));
        }

        void* ref_;
        OnCopy use_;
        Trackable* (*target_)(void*);
        void (*retarget_)(void*, Trackable*);
    };

protected:
    ~RefList() = default;
    virtual void visit(const Entry& entry) = 0;
    // Whether clear() empties the vectors it is given: true for a copy, false for a walk that only looks.
    virtual bool emptiesClearedLists() const { return false; }

private:
    template <class T> void add(Ref<T>& ref, OnCopy use) { visit(Entry(ref, use)); }
    template <class E, class A> void add(std::vector<E, A>& refs, OnCopy use) {
        for (auto& r : refs)
            add(r, use);
        if (use == OnCopy::clear && emptiesClearedLists()) refs.clear();
    }
    template <class E, std::size_t N> void add(std::array<E, N>& refs, OnCopy use) {
        for (auto& r : refs)
            add(r, use);
    }
    template <class E, std::size_t N> void add(E (&refs)[N], OnCopy use) {
        for (auto& r : refs)
            add(r, use);
    }
};

} // namespace zeph
