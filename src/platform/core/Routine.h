#pragma once
// Timed routines: a behaviour's steps separated by waits, written as a C++20 coroutine.
//
//   Routine Tutorial::steps() {
//       co_await wait(1.0f);        // game seconds (scaled; stops at time scale 0)
//       co_await waitReal(0.5f);    // real seconds
//       co_await nextFrame();
//       co_await until([this] { return done; });
//   }
//   ... startRoutine(steps());
//
// A routine runs at once up to its first wait; the frame loop resumes it on the main thread when its
// wait is over. It ends when its object is deactivated or destroyed.
#include <coroutine>
#include <cstddef>
#include <functional>
#include <utility>

namespace zeph {

enum class WaitKind { none, gameSeconds, realSeconds, nextFrame, condition };

struct RoutineWait {
    WaitKind kind = WaitKind::none;
    double until = 0.0; // game or real time at which the wait ends
    long frame = 0;     // frame in which a next-frame wait was made
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Routine frames come from a small recycling pool: some behaviours start a routine every frame, and
        // a frame must not go to the heap in steady state.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time.
WaitAwaiter wait(float seconds);
// Waits `seconds` of real time, unaffected by the time scale.
WaitAwaiter waitReal(float seconds);
// Waits for the next frame.
WaitAwaiter nextFrame();
// Waits until `condition` holds; it is tested once a frame.
WaitAwaiter until(std::function<bool()> condition);

} // namespace zeph
