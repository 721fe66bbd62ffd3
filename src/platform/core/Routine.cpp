#include "platform/core/Routine.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <exception>

namespace zeph {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::error("routine stopped by an unknown exception");
    }
}

WaitAwaiter wait(float seconds) {
    RoutineWait w;
    w.kind = WaitKind::gameSeconds;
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
