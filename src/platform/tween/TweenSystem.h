#pragma once
// Runs the tweens, in phase 4 of the frame after delayed calls and routines (afterCalls). See Tween.h for
// what a tween does; this is the list that advances them.
//
// A tween started during a frame (or between frames) first advances in the next frame, so a tween started
// in update() moves its object from the next frame on, whatever the order of the scripts. Tweens started
// from a tween's callback join in the same way. The lists are kept between frames: in steady state a frame
// allocates nothing.
#include "platform/core/EngineSystem.h"
#include "platform/tween/TweenState.h"

#include <cstddef>
#include <vector>

namespace zeph {

class TweenSystem : public EngineSystem {
public:
    static constexpr SystemOrder order = SystemOrder::tweens;
    TweenSystem();

    // The engine's tween system, made on first use.
    static TweenSystem& get();

    // Takes a tween in (its id is set here) and returns its id.
    TweenId add(TweenState state);
    // The tween with this id while it has not ended (waiting, running or looping); nullptr after.
    TweenState* find(TweenId id);
    // Ends tweens where they are; no complete callback runs.
    void cancel(TweenId id);
    void cancel(const SceneObject& object);
    // Whether a tween that has not ended (including one still in its delay) drives this object.
    bool isTweening(const SceneObject& object) const;
    // Tweens that have not ended.
    std::size_t activeCount() const;

    void afterCalls(float dt, float realDt) override;

private:
    void advance(TweenState& s, double seconds);
    void begin(TweenState& s, SceneObject& object);
    // Writes the tween's value at the fraction `r` (0..1) of a leg, before the ease.
    void write(TweenState& s, SceneObject& object, float r);
    void finish(TweenState& s);

    std::vector<TweenState> running_;
    std::vector<TweenState> added_; // started since the last advance
    TweenId lastId_ = 0;
};

} // namespace zeph
