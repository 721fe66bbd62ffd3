/*
 * Supplies coroutine frames from recycled blocks, logs exceptions that escape a routine, and
 * builds the waits a routine suspends on. Each wait function fills a RoutineWait, which the
 * awaiter moves into the routine's promise when it suspends.
 */
#include "platform/core/Routine.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <exception>

namespace zeph {

// Rethrows the active exception to reach its message. Nothing is passed on, so the coroutine goes
// to its final suspend point and counts as done.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::error("routine stopped by an unknown exception");
    }
}

namespace {

// Free lists of routine frames by size class (64-byte steps up to 2 KiB). Main thread only, like every
// routine. Under AddressSanitizer the pool is bypassed so that a use after free is still caught.
constexpr std::size_t frameStep = 64;
constexpr std::size_t frameClasses = 32;

// Overlays a freed block, so the list needs no memory of its own.
struct FreeFrame {
    FreeFrame* next;
};

FreeFrame*& freeList(std::size_t sizeClass) {
    static FreeFrame* lists[frameClasses] = {};
    return lists[sizeClass];
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool pooled = false;
#else
constexpr bool pooled = true;
#endif

} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    // Rounds up: 200 bytes give class 4, a 256-byte block. Class 31 is the last one pooled, so
    // frames above 1984 bytes use the heap directly.
    const std::size_t sizeClass = (size + frameStep - 1) / frameStep;
    if (!pooled || sizeClass >= frameClasses) return ::operator new(size);
    FreeFrame*& head = freeList(sizeClass);
    if (head) {
        FreeFrame* f = head;
        head = f->next;
        return f;
    }
    return ::operator new(sizeClass* frameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) {
    // Must match the sum in operator new, or a block would join a list of another size.
    const std::size_t sizeClass = (size + frameStep - 1) / frameStep;
    if (!pooled || sizeClass >= frameClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = freeList(sizeClass);
    freeList(sizeClass) = f;
}

WaitAwaiter wait(float seconds) {
    RoutineWait w;
    w.kind = WaitKind::gameSeconds;
    // An absolute deadline: at time 10, a wait of 1.5 ends at 11.5.
    w.until = Engine::get().time() + seconds;
    return {std::move(w)};
}

WaitAwaiter waitReal(float seconds) {
    RoutineWait w;
    w.kind = WaitKind::realSeconds;
    w.until = Engine::get().realTime() + seconds;
    return {std::move(w)};
}

WaitAwaiter nextFrame() {
    RoutineWait w;
    w.kind = WaitKind::nextFrame;
    w.frame = Engine::get().frameCount();
    return {std::move(w)};
}

WaitAwaiter until(std::function<bool()> condition) {
    RoutineWait w;
    w.kind = WaitKind::condition;
    w.condition = std::move(condition);
    return {std::move(w)};
}

} // namespace zeph
