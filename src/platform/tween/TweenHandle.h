#pragma once
// What starting a tween returns: its id and the settings, chained right after the start:
//     Tween::scaleFrom(panel, Vec3(0.0f), 1.0f).ease(Ease::easeOutBack).delay(2.0f).ignoreTimeScale();
// A setting applies at once, also to a tween that is already running; on a tween that has ended (or a
// default handle) it does nothing. A handle is a plain value: keep it, copy it, or drop it.
#include "platform/tween/Easing.h"
#include "platform/tween/TweenState.h"

#include <functional>
#include <string_view>

namespace zeph {

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : id_(id) {}

    TweenId id() const { return id_; }

    TweenHandle& ease(Ease ease);
    // A curve by name from scene data ("easeOutBack", "ease-out-back"); an unknown name is logged and the
    // curve stays linear.
    TweenHandle& ease(std::string_view name);
    // Seconds before it begins, in the tween's own time (game or real).
    TweenHandle& delay(float seconds);
    // Real time: runs on while the world time scale is 0 or low. Off by default (game time).
    TweenHandle& ignoreTimeScale(bool realTime = true);
    // There and back again, `cycles` times (for ever when 0 or less); a finite one ends at its start.
    TweenHandle& loopPingPong(int cycles = 0);
    // From the start again, `cycles` times (for ever when 0 or less); a finite one ends at its end.
    TweenHandle& loopRepeat(int cycles = 0);
    // Runs once when the tween reaches its end; never when it is cancelled or its object is destroyed.
    TweenHandle& onComplete(std::function<void()> callback);

    // Not ended yet (waiting, running or looping).
    bool isActive() const;
    // Ends it where it is.
    void cancel() const;

private:
    TweenState* state() const;
    TweenId id_ = 0;
};

} // namespace zeph
